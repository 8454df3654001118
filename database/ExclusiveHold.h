#pragma once

#include "database/Database.h"
#include "support/Outcome.h"

#include <QString>

namespace devires {

// Holds the member database for one procedure alone, from its first read to
// the moment its replacement is in place. While held, no other connection of
// this or another program can write the file, and no other procedure can
// hold it: they wait a moment and are then refused ("Databasen bruges lige
// nu af et andet program"), so no commit can land between the procedure's
// read and its rename. Others may still read the old content meanwhile. A
// program that still has the old file open afterwards is refused its next
// commit and reopens the new file (see Database::fileReplaced).
//
// Read the held file only through db() or a Database::openReaderOf(db()):
// any other handle on it that this process opens and closes would drop the
// lock.
class ExclusiveHold {
public:
    ExclusiveHold() = default;
    ~ExclusiveHold() { release(); }
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    // Opens the file and takes it. Refused when another program keeps it
    // busy beyond the busy timeout; Failed when it cannot be opened (the
    // reason in the detail). Retries when another procedure replaced the
    // file while this one waited for it.
    Outcome acquire(const QString &path, int busyTimeout = Database::DefaultBusyTimeout);
    bool isHeld() const { return m_db.isOpen() && m_db.transactionDepth() > 0; }
    // Why the last acquire() could not open the file (SQLite's own code).
    const DbError &openError() const { return m_openError; }

    // The connection that holds the file.
    Database &db() { return m_db; }

    // Copies the held file, byte for byte as it is on disk, into the new
    // file `copyPath` (flushed), reading it through db() (the kept original
    // of a salvage). False, leaving nothing, when that fails or the file
    // exists.
    bool keepAs(const QString &copyPath, QString *error);

    // Puts `replacement`, a finished and closed database file beside the
    // held one, in its place (flushed, renamed, the folder flushed) and then
    // lets go. A rollback journal left beside the old file is set aside
    // first, so that it can never be played into the new one.
    bool replaceWith(const QString &replacement, QString *error);

    // Lets go of the file without changing it.
    void release();

private:
    Database m_db;
    QString m_path;
    DbError m_openError;
};

} // namespace devires
