#pragma once

#include "cli/ConsoleMessages.h"
#include "shell/Session.h"

#include <QStringList>
#include <QTextStream>

namespace devires {

class Outcome;

// What a command of the command line works with.
struct Context {
    Session session;
    ConsoleMessages &messages;
    QTextStream &out;
    QTextStream &err;
    QStringList args; // the command's own arguments
};

// Prints the usage text; returns the exit code of wrong usage.
int usage(QTextStream &err);

// Prints what a procedure did: a completion note on standard output, a
// refusal or failure on standard error. The exit code follows from it.
int report(Context &c, const Outcome &outcome);

} // namespace devires
