#pragma once

#include "cli/ConsoleMessages.h"
#include "database/DbError.h"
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

// After a write of the command that failed with `error` (told already):
// when the disk may have taken the change all the same, reads the database
// again, says whether the change is there, and returns true when it is.
// `probe` is a query whose one value is true when it is. False without
// reading for any other error.
bool changeSavedAfterError(Context &c, const DbError &error, const QString &probe, const std::vector<Value> &params);

} // namespace devires
