#pragma once

#include <QString>
#include <QStringList>

namespace devires {

class Database;
class Messages;

// Rebuilds medldata.mdb from the template TOM.MDB: the template is copied to
// TEMP.MDB, the user's rows are copied into it table by table, and the copy
// replaces medldata.mdb only when every table was copied. The member database
// must be closed by the caller, who reopens and upgrades it afterwards.
// Tells the user through messages: "Opgradering færdig." at the end, or the
// error's description. Returns true when medldata.mdb was replaced.
bool UpgradeByTemplate(const QString &appFolder, Messages &messages);

// The tables whose rows the rebuild carries over, in copy order.
QStringList TemplateRebuildTables();

// Copies every row of `table` of the database attached to `target` as
// "source" into the same table of `target`, field by field by name: a field
// the target lacks is left out, and a Null where the target allows none is
// left at the target's default. A table that the source lacks has no rows to
// copy. Shows the error's description and answers false on any other error.
bool CopyTableRows(Database &target, const QString &table, Messages &messages);

} // namespace devires
