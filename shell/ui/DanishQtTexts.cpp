/*
 * Loads Qt's Danish base translation into a translator owned by the application object and
 * installs it. If the load or the install fails, it deletes the translator again, so nothing
 * changes.
 */
#include "shell/ui/DanishQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace devires {

bool InstallDanishQtTexts()
{
    auto *texts = new QTranslator(QCoreApplication::instance());
    // Tries qtbase_da_DK.qm, then qtbase_da.qm.
    if (!texts->load(QLocale(QLocale::Danish, QLocale::Denmark), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    return true;
}

} // namespace devires
