#pragma once

#include "support/Outcome.h"

#include <QString>
#include <QStringList>

namespace devires {

class Database;
class Messages;

// Rebuilds medldata.mdb from the template TOM.MDB: the template is copied to
// a work file of this run's own, the user's rows are copied into it table by
// table, and the copy replaces medldata.mdb only when every table was
// copied. medldata.mdb is held exclusively from the first read to the
// rename, so no other program's commit can fall between them. The member
// database must be closed by the caller, who reopens and upgrades it
// afterwards.
//
// Done with "Opgradering færdig." when medldata.mdb was replaced. Refused,
// with the file untouched, when the template is missing or broken, when
// medldata.mdb is not a member database (another format, or an SQLite file
// of another program) or another program keeps it busy. Failed, with the
// file untouched, on any other error.
Outcome UpgradeByTemplate(const QString &appFolder, Messages &messages);

// The tables whose rows the rebuild carries over, in copy order.
QStringList TemplateRebuildTables();

// Copies every row of `table` of `source` into the same table of `target`,
// field by field by name: a field the target lacks is left out, one the
// source lacks keeps the target's default, and a Null where the target
// allows none takes the target's default. Rows the template put in the
// target (the Generelt row, the Dummy numbers) stay unless the source has
// rows of its own. A table the source lacks has no rows to copy. False with
// a Danish description in *error on any other failure.
bool CopyTableRows(Database &source, Database &target, const QString &table, QString *error);

} // namespace devires
