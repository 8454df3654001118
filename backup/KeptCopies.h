#pragma once

#include <QString>
#include <QStringList>

namespace devires {

class Database;
class Messages;

// The copies of the database kept beside medldata.mdb
// ("medldata-før-gendannelse.mdb", "medldata-før-import.mdb") are written
// first under a name of their run's own, "<kept>-<pid>-<n>.ny", and take the
// kept name only after the database took its new place (a restore, its undo,
// the undo of an import) or after the import committed. A run cut short in
// between leaves that file, and it may then be the only copy of the database
// it replaced: it is never deleted for a leftover.
namespace KeptCopies {

// What the next run may do with such a file of a run that is gone.
enum class Completion {
    // It may take the kept name when that is free, or when the kept copy
    // there is the very database now in place (it has been put back, so
    // nothing is lost when it gives way).
    Allowed,
    // The run is about to replace the kept copy itself: the file stays.
    ReportOnly,
};

struct Settled {
    QStringList completed; // kept names that a leftover now holds
    QStringList reported;  // leftovers that stay where they are
};

// Goes through the "<keptName>-<pid>-<n>.ny" files in the folder whose run
// is gone (files of a run still going are never touched). One that is no
// whole database, or that holds the very bytes of the database in place, is
// a copy made before anything was replaced and is removed; one that may
// complete (see Completion) is renamed to the kept name; every other one
// stays and is told to the user, as a warning through `messages`, with the
// file's name. `member` has medldata.mdb open; hold it exclusively when
// completion is allowed, so that the comparison holds until the rename.
Settled settle(Database &member, const QString &folder, const QString &keptName, Completion completion,
               Messages &messages);

// The Danish text for a kept copy that could not take its name: where the
// database it holds is.
QString notKeptText(const QString &keptName, const QString &path);

} // namespace KeptCopies
} // namespace devires
