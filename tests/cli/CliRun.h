#pragma once

#include "cli/Cli.h"
#include "tests/PrintQString.h"

#include <QStringList>
#include <QTextStream>

// One run of the command line in the process, with what it printed.
struct CliRun {
    int rc;
    QString out, err;
};

inline CliRun runCliCaptured(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = devires::runCli(args, QStringLiteral(DEVIRES_PROGRAM_DIR), o, e);
    return {rc, out, err};
}
