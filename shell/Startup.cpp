#include "shell/Startup.h"

#include "database/Schema.h"
#include "database/SchemaUpgrade.h"
#include "support/AppFolder.h"
#include "support/IniFile.h"
#include "support/Messages.h"
#include "shell/Session.h"

#include <QFile>
#include <QFileInfo>

namespace devires {

namespace {

const QString MemberDbName = QStringLiteral("medldata.mdb");
const QString TemplateName = QStringLiteral("TOM.MDB");

// Copies the template to a new member database, writing beside it and renaming
// so that a failed copy never leaves half a database behind.
bool createFromTemplate(const Session &session, const QString &target, Messages &messages)
{
    QString source = session.filePath(TemplateName);
    if (!QFile::exists(source) && !session.installedTemplate.isEmpty())
        source = session.installedTemplate;
    if (!QFile::exists(source)) {
        messages.error(QStringLiteral("Databasen %1 findes ikke, og skabelonen %2 mangler i programmappen %3.")
                           .arg(MemberDbName, TemplateName, session.appFolder));
        return false;
    }
    const QString partial = target + QStringLiteral(".ny");
    QFile::remove(partial);
    if (!QFile::copy(source, partial) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        messages.error(QStringLiteral("Databasen %1 kunne ikke oprettes ud fra skabelonen %2.").arg(target, source));
        return false;
    }
    // The template may be installed read-only; the copy must not be.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

bool openUpgradeLoad(Session &session, const QString &path, Messages &messages, const std::function<void()> &advance)
{
    if (!session.memberDb.open(path)) {
        const DbError &e = session.memberDb.lastError();
        if (e.number == DbError::NotADatabase)
            messages.error(QStringLiteral("Filen %1 er ikke en database, som dette program kan åbne. Den kan stamme fra "
                                          "en ældre version af programmet, der brugte et andet databaseformat. "
                                          "Filen er ikke ændret.")
                               .arg(QFileInfo(path).fileName()));
        else
            messages.error(e.description);
        return false;
    }
    switch (UpgradeSchema(session.memberDb, messages, advance)) {
    case UpgradeResult::Current:
    case UpgradeResult::Upgraded:
        break;
    case UpgradeResult::Cancelled:
        session.quitRequested = true;
        [[fallthrough]];
    case UpgradeResult::Failed:
        session.memberDb.close();
        return false;
    }
    // A failed load has told the user; the stakes then stay 0 and the program goes on.
    LoadSettings(session.memberDb, session.settings, messages);
    return true;
}

} // namespace

QString FederationName(const QString &countryCode)
{
    if (countryCode == QLatin1String("SE"))
        return QStringLiteral("Kestrova");
    if (countryCode == QLatin1String("NO"))
        return QStringLiteral("Halvoria");
    return QStringLiteral("Zefiria");
}

QString MainCaption(const QString &countryCode)
{
    return FederationName(countryCode) + QStringLiteral(" - ") + QString::fromUtf16(DesignCaption);
}

QString ReadCountryCode(const QString &appFolder)
{
    const QString config = AppFolder::filePath(appFolder, QStringLiteral("CONFIG.INI"));
    return IniFile::read(config, QStringLiteral("Generelt"), QStringLiteral("Land"), QStringLiteral("DK"), 100);
}

bool OpenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance)
{
    session.memberDb.close();
    const QString path = session.filePath(MemberDbName);
    if (!QFile::exists(path) && !createFromTemplate(session, path, messages))
        return false;
    return openUpgradeLoad(session, path, messages, advance);
}

bool ReopenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance)
{
    session.memberDb.close();
    return openUpgradeLoad(session, session.filePath(MemberDbName), messages, advance);
}

} // namespace devires
