#pragma once

#include <QString>
#include <QStringList>

namespace devires {

class Messages;

// What a repair did with medldata.mdb.
struct RepairReport {
    bool compacted = false;    // the file was sound and was compacted
    bool salvaged = false;     // the file was damaged; its readable rows were saved
    QString damagedCopy;       // where the damaged original was kept
    QStringList lostRows;      // "Deltagere: 12 rækker" for each table that lost rows
};

// Repairs and compacts medldata.mdb in the program folder, which the caller
// has closed and reopens afterwards. A sound file is compacted into
// tempdata.mdb (a leftover one is deleted first), which then takes its place.
// A damaged file whose rows cannot all be read is salvaged instead: every row
// that can still be read is copied into a fresh copy of the template, the
// user is told which tables lost rows, and the damaged original is kept
// beside the database under a name that says so; it is never deleted.
// On failure shows "Fejl ved reparation af database." and returns false;
// medldata.mdb is then as it was.
bool RepairDatabase(const QString &appFolder, Messages &messages, RepairReport *report = nullptr);

} // namespace devires
