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

// A new name for a work file in the folder, "<base>-<pid>-<n>.<suffix>", that
// no other run uses and that has no journal beside it. Nothing claims it:
// a work file that the clean-up must leave alone while it is used takes a
// WorkName instead.
QString newWorkPath(const QString &folder, const QString &base, const QString &suffix);
// Removes the work files "<base>-*.<suffix>" whose run is gone (see
// WorkName), and "<base>.<suffix>" of older versions.
void removeLeftoverWorkFiles(const QString &folder, const QString &base, const QString &suffix);

// "<folder>/medldata-<tag>-<yyyyMMdd>-<HHmmss>.mdb" from the clock, with a
// counter when that name is taken.
QString keptName(const QString &memberPath, const QString &tag);

} // namespace MemberFiles
} // namespace devires
