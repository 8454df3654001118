#pragma once

#include "support/Outcome.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace devires {

class Messages;

// What a repair did with medldata.mdb.
struct RepairReport {
    bool compacted = false;    // the file was sound and was compacted
    bool salvaged = false;     // the file was damaged; its readable rows were saved
    bool putAside = false;     // the file was not a member database; it was put aside
    QString keptCopy;          // where the damaged or foreign original was kept
    QStringList lostRows;      // "Deltagere: 12 rækker" for each table that lost rows
};

// Repairs and compacts medldata.mdb in the program folder, which the caller
// has closed and reopens afterwards. The file is held exclusively from the
// first read to the rename of its replacement.
//
// - A sound file is compacted into a work file of this run's own, which
//   then takes its place.
// - A damaged file is salvaged: every row that can still be read is copied
//   into a fresh copy of the template, and the damaged original is kept
//   beside it as "medldata-beskadiget-<date>-<time>.mdb", never deleted.
//   The outcome's text tells which tables lost rows.
// - A file that is not a member database (another format, an SQLite file of
//   another program): the user is asked whether to put it aside as
//   "medldata-ukendt-<date>-<time>.mdb" and start from the template; No
//   leaves it untouched (Refused). A file so damaged that its tables cannot
//   be found is offered the same way, as "medldata-beskadiget-…".
//
// Failed with "Fejl ved reparation af database." and medldata.mdb as it was
// on any error; Refused when another program keeps the file busy or the
// template is broken.
//
// `whileChecking`, when given, is called on a thread of its own with the
// finished compacted copy while the full check may still be running; it only
// reads the copy. The copy is sound, and becomes medldata.mdb, only when the
// outcome is done and the report says `compacted`.
using CompactedCopy = std::function<void(const QString &copyPath)>;
Outcome RepairDatabase(const QString &appFolder, Messages &messages, RepairReport *report = nullptr,
                       const CompactedCopy &whileChecking = {});

} // namespace devires
