#pragma once

#include <QStringList>
#include <QTextStream>

namespace devires {

// The command-line companion: devires [--folder DIR] [--yes|--no] COMMAND ...
// Returns the exit code: 0 on success, 1 when the procedure reports an error
// or a refusal (its message on err), 2 on wrong usage.
// `installedFolder` is the program folder of the installation, used when
// --folder is not given and as the source of the template.
// True when the command of the arguments paints (pictures, later reports):
// it then needs a QGuiApplication, which the command line starts on the
// offscreen platform; the other commands need only a QCoreApplication.
bool cliCommandPaints(const QStringList &args);

int runCli(const QStringList &args, const QString &installedFolder, QTextStream &out, QTextStream &err);

} // namespace devires
