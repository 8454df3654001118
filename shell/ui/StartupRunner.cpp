#include "shell/ui/StartupRunner.h"

#include "support/AppFolder.h"
#include "support/Busy.h"
#include "support/Clock.h"
#include "support/Messages.h"
#include "support/Outcome.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/WeekRules.h"
#include "shell/ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace devires {

StartupRunner::StartupRunner(Session &session, Messages &messages, Main &main, Options options)
    : m_session(session), m_messages(messages), m_main(main), m_options(std::move(options))
{
    if (!m_options.clock)
        m_options.clock = SystemTicks();
}

StartupRunner::Options StartupRunner::defaultOptions()
{
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDate(), SystemTicks()};
}

bool StartupRunner::run()
{
    bool firstSeeding = false;
    QString failure;
    bool ok;
    {
        BusyScope busy;
        ok = start(firstSeeding, failure);
    }
    if (!ok) {
        closeSplash();
        // The start-up is the outermost work: whatever a failed step left open goes.
        ResetBusy();
        if (!failure.isEmpty())
            m_messages.error(failure);
    }
    m_main.refreshDatabaseActions();
    if (firstSeeding) {
        QString folder = m_session.appFolder;
        folder.chop(1);
        m_messages.info(QStringLiteral("Programmets data gemmes i mappen %1.").arg(QDir::toNativeSeparators(folder)));
    }
    return ok;
}

bool StartupRunner::start(bool &firstSeeding, QString &failure)
{
    m_session.appFolder = AppFolder::resolve(m_options.executableDir, m_options.userDataDir, &firstSeeding);
    if (m_session.appFolder.isEmpty()) {
        failure = QStringLiteral("Programmets filer blev ikke fundet: skabelonen TOM.MDB mangler.");
        return false;
    }

    m_session.countryCode = ReadCountryCode(m_session.appFolder);
    m_main.setWindowTitle(MainCaption(m_session.countryCode));
    m_session.currentWeek = IsoWeek(m_options.today.isValid() ? m_options.today : Clock::today());
    if (!QDir::setCurrent(m_session.appFolder)) {
        failure = QStringLiteral("Programmappen %1 kan ikke åbnes.").arg(QDir::toNativeSeparators(m_session.appFolder));
        return false;
    }

    m_splash = new Splash(m_session.countryCode, m_options.clock);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    // The first picture of the listing replaces the built-in one; one that
    // cannot be read leaves the built-in picture.
    const QStringList pictures = AppFolder::matching(m_session.appFolder, QStringLiteral("OPSTART.*"));
    if (!pictures.isEmpty())
        m_splash->loadPicture(pictures.first());
    m_splash->show();

    const TickSource clock = m_options.clock;
    const qint64 startTick = clock();
    qint64 waited = 0;
    const auto advance = [&] {
        if (m_splash) {
            waited = m_splash->AdvanceSplash(startTick);
        } else {
            // The user closed the splash: the start-up still takes its full time.
            waited = clock() - startTick;
            QCoreApplication::processEvents();
        }
    };
    advance();

    // The upgrade asks its questions on the way; what went wrong is shown
    // here. An upgrade that failed leaves the database open, and the program
    // goes on with it.
    const Outcome opened = OpenMemberDatabase(m_session, m_messages, advance);
    tell(m_messages, opened);
    if (!m_session.memberDb.isOpen())
        return false;
    advance();
    // The report engine is made here.
    advance();

    // The splash stays for its full time, repainting meanwhile.
    while (waited < Splash::SplashMilliseconds) {
        QThread::msleep(10);
        advance();
    }
    closeSplash();
    return true;
}

void StartupRunner::closeSplash()
{
    // Deleted at once, so that the splash is no longer a loaded window.
    delete m_splash.data();
}

} // namespace devires
