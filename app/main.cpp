#include "shell/ProgramIcon.h"
#include "shell/Session.h"
#include "shell/ui/BusyCursor.h"
#include "shell/ui/DanishQtTexts.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtMessages.h"
#include "shell/ui/StartupRunner.h"

#include <QApplication>

using namespace devires;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The name chooses the data folder when the program folder is read-only.
    QCoreApplication::setApplicationName(QStringLiteral("deviresprogram"));
    QCoreApplication::setOrganizationName(QString());
    QApplication::setWindowIcon(ProgramIcon::icon());

    InstallDanishQtTexts();

    InstallBusyCursor();

    Session session;
    QtMessages messages; // boxes of the start-up sit on the splash window
    session.connectNotices(messages);
    Main main(session, messages);
    StartupRunner(session, messages, main, StartupRunner::defaultOptions()).run();
    if (session.quitRequested)
        return 0; // the user chose to end the program rather than go on
    messages.setParent(&main);
    main.placeOnScreen();
    main.show();
    return QApplication::exec();
}
