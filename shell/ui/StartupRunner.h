#pragma once

#include "shell/ui/Splash.h"

#include <QDate>
#include <QPointer>
#include <QString>

namespace devires {

class Main;
class Messages;
struct Session;

// The start-up of the program, run before the main window is shown: finds
// the program folder, reads the country code, captions the main window,
// shows the splash window for at least Splash::SplashMilliseconds, opens the
// member database and loads the settings.
class StartupRunner {
public:
    struct Options {
        QString executableDir; // where the program's installed files may be
        QString userDataDir;   // the program folder when the above is not one
        QDate today;           // for the current week; invalid: Clock::today() when run
        TickSource clock;      // milliseconds; the system clock when empty
    };

    StartupRunner(Session &session, Messages &messages, Main &main, Options options);

    // The options of a real run: the executable's folder, the application's
    // data folder, the date of the Clock and the system ticks.
    static Options defaultOptions();

    // Runs the start-up, with the busy pointer on. On a failure the user is
    // told why, the splash window is closed, the busy pointer reset, and the
    // main window stays usable for what needs no database; the result is then
    // false. When the user chose to end the program instead,
    // session.quitRequested is set. When the program folder was set up in the
    // user's data folder just now, an "Info" box tells where it is.
    bool run();

    // The splash window while the start-up shows it.
    Splash *splash() const { return m_splash; }

private:
    // The steps of run(); false with a text for the user in `failure`, or
    // with an empty one when the step has told the user itself.
    bool start(bool &firstSeeding, QString &failure);
    void closeSplash();

    Session &m_session;
    Messages &m_messages;
    Main &m_main;
    Options m_options;
    QPointer<Splash> m_splash;
};

} // namespace devires
