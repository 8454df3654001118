#pragma once

#include "database/DbError.h"

#include <QString>
#include <QStringList>

namespace devires {

class Database;

// Writes and deletes the rows of Deltagere, one per pigeon entered in a race.
// A new row gets its week, colour code and ring number; every game takes the
// table's default.

// Adds one row per ring in one transaction, so that fifty pigeons cost one
// write of the file. When a row is refused (say the pigeon was entered
// meanwhile from another window), the rows before it are kept and the error
// is in `error`. Returns the number of rows added and committed.
int InsertEntries(Database &db, int week, const QString &colourCode, const QStringList &rings, DbError *error);

// Deletes the entry of that ring from the race; its games go with the row.
bool DeleteEntry(Database &db, int week, const QString &colourCode, const QString &ring, DbError *error);

} // namespace devires
