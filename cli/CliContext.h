#pragma once

#include "cli/ConsoleMessages.h"
#include "database/Value.h"
#include "shell/Session.h"

#include <QStringList>
#include <QTextStream>

#include <vector>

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

// After a write of the command that failed (its error told already): reads
// the database again, says whether the change is there, and returns true
// when it is. `probe` is a query whose one value is true when it is.
bool changeSavedAfterError(Context &c, const QString &probe, const std::vector<Value> &params);

} // namespace devires
