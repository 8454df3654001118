#pragma once

#include "support/Outcome.h"

namespace devires {

class Database;
class Messages;
struct Session;

// The way back from an import of the wrong file: before an import changes
// anything, the database is copied beside itself, and once the import has
// committed that copy becomes medldata-før-import.mdb, which "Fortryd sidste
// import" puts back.
namespace ImportUndo {

// The database as it was before one import, under a name of this run's own
// until the import has committed. An import that changes nothing (a file
// refused in its body, a No to a question) leaves the undo point of the
// import before it; the staged copy goes with this object.
class UndoPoint {
public:
    UndoPoint() = default;
    ~UndoPoint() { discard(); }
    UndoPoint(const UndoPoint &) = delete;
    UndoPoint &operator=(const UndoPoint &) = delete;

    // Copies the open database, as committed, byte for byte beside the kept
    // copy in the program folder (flushed), after telling through
    // `messages` of the copies that runs cut short left there. Failed,
    // saying why, when the copy cannot be made; nothing is left behind then.
    Outcome stage(Database &db, const QString &appFolder, Messages &messages);
    // After the import's commit: the staged copy takes the place of
    // medldata-før-import.mdb (renamed). Failed when it cannot, saying
    // which file then holds the database as it was before the import (it
    // stays; the copy of the import before stays too).
    Outcome keep();
    // Removes the staged copy, if any.
    void discard();

private:
    QString m_staged;
    QString m_kept;
};

// After a Yes, puts the copy back in place of medldata.mdb and reopens,
// upgrades and reloads the database; every open window reloads through the
// everythingChanged notice. The database it replaces becomes the kept copy,
// so a second undo brings the import back.
Outcome undo(Session &session, Messages &messages);

} // namespace ImportUndo
} // namespace devires
