#pragma once

#include <QStringList>
#include <QTextStream>

namespace devires {

// The command-line companion: devires [--folder DIR] [--yes|--no] COMMAND ...
// Returns the exit code: 0 on success, 1 when the procedure reports an error
// or a refusal (its message on err), 2 on wrong usage.
// `installedFolder` is the program folder of the installation, used when
// --folder is not given and as the source of the template.
int runCli(const QStringList &args, const QString &installedFolder, QTextStream &out, QTextStream &err);

} // namespace devires
