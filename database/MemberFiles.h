#pragma once

#include "support/Outcome.h"

#include <QString>

namespace devires {

class Database;

// Checks and names around the member database and its template, shared by
// the start-up, the rebuild and the repair.
namespace MemberFiles {

// True when the database holds at least one table of the member database;
// an SQLite file of another program holds none and is never rebuilt or
// salvaged.
bool isMemberDatabase(Database &db);

// Done when the file is a usable template: an SQLite database with every
// table of the member database, at the current schema version. Refused, with
// a Danish text naming the file and the fault, otherwise.
Outcome checkTemplate(const QString &templatePath);

// The Danish text for a medldata.mdb that this program cannot open, saying
// that it is untouched and what to do.
QString foreignFileText(const QString &fileName);

// A new work file in the folder, "<base>-<n>.<suffix>", that no other run
// uses and that has no journal beside it; and the removal of those that runs cut short left behind (only call
// it while the member database is held exclusively, when no other run can be
// working on one). Also removes "<base>.<suffix>" of older versions.
QString newWorkPath(const QString &folder, const QString &base, const QString &suffix);
void removeLeftoverWorkFiles(const QString &folder, const QString &base, const QString &suffix);

// "<folder>/medldata-<tag>-<yyyyMMdd>-<HHmmss>.mdb" from the clock, with a
// counter when that name is taken.
QString keptName(const QString &memberPath, const QString &tag);

} // namespace MemberFiles
} // namespace devires
