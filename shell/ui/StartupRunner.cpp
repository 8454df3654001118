#include "shell/ui/StartupRunner.h"

#include "support/AppFolder.h"
#include "support/Busy.h"
#include "support/Messages.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/WeekRules.h"
#include "shell/ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>
#include <QThread>

namespace devires {

StartupRunner::StartupRunner(Session &session, Messages &messages, Main &main, Options options)
    : m_session(session), m_messages(messages), m_main(main), m_options(std::move(options))
{
    if (!m_options.clock)
        m_options.clock = SystemTicks();
    if (!m_options.today.isValid())
        m_options.today = QDate::currentDate();
}

StartupRunner::Options StartupRunner::defaultOptions()
{
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDate::currentDate(), SystemTicks()};
}

bool StartupRunner::run()
{
    SetBusy(true);

    m_session.appFolder = AppFolder::resolve(m_options.executableDir, m_options.userDataDir);
    if (m_session.appFolder.isEmpty())
        return fail(QStringLiteral("Programmets filer blev ikke fundet: skabelonen TOM.MDB mangler."));

    m_session.countryCode = ReadCountryCode(m_session.appFolder);
    m_main.setWindowTitle(MainCaption(m_session.countryCode));
    m_session.currentWeek = IsoWeek(m_options.today);
    if (!QDir::setCurrent(m_session.appFolder))
        return fail(QStringLiteral("Programmappen %1 kan ikke åbnes.").arg(QDir::toNativeSeparators(m_session.appFolder)));

    m_splash = new Splash(m_session.countryCode, m_options.clock);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // The first picture of the listing replaces the built-in one; one that
    // cannot be read leaves the built-in picture.
    const QStringList pictures = AppFolder::matching(m_session.appFolder, QStringLiteral("OPSTART.*"));
    if (!pictures.isEmpty())
        m_splash->loadPicture(pictures.first());
    m_splash->show();

    const qint64 startTick = m_options.clock();
    const auto advance = [this, startTick] {
        if (m_splash)
            m_splash->AdvanceSplash(startTick);
    };
    advance();

    // Opening, upgrade and settings tell the user themselves what failed.
    if (!OpenMemberDatabase(m_session, m_messages, advance)) {
        closeSplash();
        ResetBusy();
        m_main.refreshDatabaseActions();
        return false;
    }
    advance();
    // The report engine is made here.
    advance();

    // The splash stays for its full time, repainting meanwhile.
    while (m_splash && !m_splash->finished()) {
        QThread::msleep(10);
        advance();
    }
    closeSplash();

    // LOGO.BMP is optional; it becomes the windows' icon.
    const QPixmap logo(AppFolder::filePath(m_session.appFolder, QStringLiteral("LOGO.BMP")));
    if (!logo.isNull())
        m_main.setWindowIcon(QIcon(logo));
    m_main.refreshDatabaseActions();
    ResetBusy();
    return true;
}

bool StartupRunner::fail(const QString &description)
{
    closeSplash();
    ResetBusy();
    m_main.refreshDatabaseActions();
    m_messages.error(description);
    return false;
}

void StartupRunner::closeSplash()
{
    // Deleted at once, so that the splash is no longer a loaded window.
    delete m_splash.data();
}

} // namespace devires
