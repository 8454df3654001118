#include "shell/Startup.h"

#include "support/FileNames.h"
#include "database/MemberFiles.h"
#include "database/Schema.h"
#include "database/SchemaUpgrade.h"
#include "support/AppFolder.h"
#include "support/FileReplace.h"
#include "support/IniFile.h"
#include "support/Messages.h"
#include "shell/Session.h"

#include <QFile>
#include <QFileInfo>

namespace devires {

namespace {

// Copies the template to a new member database, writing beside it and
// renaming, so that a failed copy never leaves half a database behind and a
// database another program made meanwhile is never overwritten.
Outcome createFromTemplate(const Session &session, const QString &target)
{
    const QString source = session.installedFilePath(FileNames::Template);
    if (!QFile::exists(source))
        return Outcome::failed(QStringLiteral("Databasen %1 findes ikke, og skabelonen %2 mangler i programmappen %3.")
                                   .arg(FileNames::MemberDb, FileNames::Template, session.appFolder));
    if (Outcome check = MemberFiles::checkTemplate(source); !check.ok())
        return check;
    QString error;
    if (!copyFileAsNew(source, target, &error) && !QFile::exists(target))
        return Outcome::failed(QStringLiteral("Databasen %1 kunne ikke oprettes ud fra skabelonen.").arg(FileNames::MemberDb),
                               error);
    return Outcome::done();
}

Outcome openUpgradeLoad(Session &session, const QString &path, Messages &messages, const std::function<void()> &advance)
{
    if (!session.memberDb.open(path)) {
        const DbError &e = session.memberDb.lastError();
        if (e.number == DbError::NotADatabase)
            return Outcome::refused(MemberFiles::foreignFileText(QFileInfo(path).fileName()));
        return Outcome::failed(QStringLiteral("Databasen %1 kunne ikke åbnes.").arg(QFileInfo(path).fileName()),
                               e.description);
    }
    if (!MemberFiles::isMemberDatabase(session.memberDb)) {
        session.memberDb.close();
        return Outcome::refused(MemberFiles::foreignFileText(QFileInfo(path).fileName()));
    }
    Outcome outcome;
    switch (UpgradeSchema(session.memberDb, messages, advance)) {
    case UpgradeResult::Current:
    case UpgradeResult::Upgraded:
        break;
    case UpgradeResult::Incomplete:
        // Every error was put to the user as it happened; the program goes
        // on and the next start repeats the steps.
        outcome = Outcome::failed(QString());
        break;
    case UpgradeResult::Cancelled:
        session.quitRequested = true;
        session.memberDb.close();
        return Outcome::failed(QString());
    case UpgradeResult::Failed:
        // Only the upgrade ends; the database stays open and the settings load.
        outcome = Outcome::failed(QStringLiteral("Databasens version kunne ikke læses, så databasen er ikke opgraderet."),
                                  session.memberDb.lastError().description);
        break;
    }
    // A failed load has told the user; the stakes then stay 0 and the program goes on.
    if (!LoadSettings(session.memberDb, session.settings, messages) && outcome.ok())
        outcome = Outcome::failed(QString());
    return outcome;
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

Outcome OpenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance)
{
    session.memberDb.close();
    const QString path = session.filePath(FileNames::MemberDb);
    if (!QFile::exists(path))
        if (Outcome created = createFromTemplate(session, path); !created.ok())
            return created;
    return openUpgradeLoad(session, path, messages, advance);
}

Outcome ReopenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance)
{
    session.memberDb.close();
    return openUpgradeLoad(session, session.filePath(FileNames::MemberDb), messages, advance);
}

} // namespace devires
