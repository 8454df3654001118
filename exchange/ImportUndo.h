#pragma once

#include "support/Outcome.h"

namespace devires {

class Database;
class Messages;
struct Session;

// The way back from an import of the wrong file: before an import changes
// anything, the database is copied beside itself as medldata-før-import.mdb,
// and "Fortryd sidste import" puts that copy back.
namespace ImportUndo {

// Copies the open database, as committed, to medldata-før-import.mdb in the
// program folder: written beside, flushed and renamed, so the copy of the
// last import stays until the new one is whole. Failed, saying why, when the
// copy cannot be made.
Outcome keepCopy(Database &db, const QString &appFolder);

// After a Yes, puts the copy back in place of medldata.mdb and reopens,
// upgrades and reloads the database; every open window reloads through the
// everythingChanged notice. The database it replaces becomes the kept copy,
// so a second undo brings the import back.
Outcome undo(Session &session, Messages &messages);

} // namespace ImportUndo
} // namespace devires
