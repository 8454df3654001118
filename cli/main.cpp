/*
 * Starts the command-line program: it converts argv to strings, picks a GUI or core application
 * object by whether the command paints, sets UTF-8 output streams, finds the installation folder
 * and returns runCli's exit code.
 */
#include "cli/Cli.h"
#include "support/AppFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>

#include <memory>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Painting needs the GUI application object but never a screen.
    std::unique_ptr<QCoreApplication> application;
    if (devires::cliCommandPaints(args)) {
        // A platform already chosen in the environment is kept; offscreen is set only when none
        // is.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("deviresprogram"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const QString installed = devires::AppFolder::resolve(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // The application object's arguments, less the program name, are passed on instead of the
    // converted argv list.
    return devires::runCli(app.arguments().mid(1), installed, out, err);
}
