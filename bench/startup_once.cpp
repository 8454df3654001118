// One whole start-up of the program, for timing as a process: the same steps
// as the program's own, on the program folder given as the argument, with a
// clock that lets the splash go as soon as the work is done (the splash's
// fixed minimum is left out). Ends when the main window is shown and the
// first race-entry window is open.
#include "shell/Session.h"
#include "support/ScriptedMessages.h"
#include "shell/ui/BusyCursor.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/StartupRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTextStream>
#include <QTimer>

using namespace devires;

int main(int argc, char *argv[])
{
    QElapsedTimer timer;
    timer.start();
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: startup_once <program folder>\n";
        return 2;
    }
    InstallBusyCursor();
    Session session;
    ScriptedMessages messages;
    Main main(session, messages);
    StartupRunner::Options options;
    options.executableDir = QString::fromLocal8Bit(argv[1]);
    options.userDataDir = options.executableDir;
    // Past the splash minimum from the first reading after the start.
    qint64 calls = 0;
    options.clock = [&calls] { return calls++ == 0 ? qint64(0) : qint64(1000000); };
    if (!StartupRunner(session, messages, main, options).run()) {
        QTextStream(stderr) << "start-up failed: " << messages.texts().join(QLatin1Char('\n')) << '\n';
        return 1;
    }
    main.show();
    // Wait for the first activation to open the entry window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!main.mdiArea()->subWindowList().isEmpty()) {
            QTextStream(stdout) << "usable after " << timer.elapsed() << " ms\n";
            app.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(10000, &app, [&] { app.exit(1); });
    return app.exec();
}
