#pragma once

#include "database/DbError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace devires {

class Database;

// Writes and deletes the rows of Deltagere, one per pigeon entered in a race.
// A new row gets its week, colour code and ring number; every game takes the
// table's default.

// What entering came to: the rows added, and why the rest were not.
struct EntryInsert {
    enum class Refusal {
        None,
        Limit,          // the race would pass MaxAntDuer: nothing was entered
        AlreadyEntered, // `ring` is entered in race `enteredIn` of the week
        NotActive,      // `ring` is not an active pigeon of the loft, or it is gone
        Failed,         // a database error, in `error`
    };
    int added = 0;
    Refusal refusal = Refusal::None;
    int week = 0;
    int maxAntDuer = 0;
    QString ring, enteredIn;
    DbError error;

    // The message for the user; empty when nothing was refused.
    QString message() const;
};

// "Der kan kun anmeldes … duer på den valgte flyvning."
QString EntryLimitMessage(int maxAntDuer);
// A write that found no row of the entry: another program deleted it.
DbError EntryGoneError();

// Adds one row per ring in one write transaction, so that fifty pigeons cost
// one write of the file. The rules are checked against what the file holds
// inside that transaction, whatever the window showed: the race's entries
// and the new ones together may not pass the race's MaxAntDuer as the file
// holds it then (else nothing is added); each pigeon must be active and not gone, and not
// entered in this race, nor, in a race from "90" up to "97", in any such
// race of the week. A pigeon refused, or a row the database refuses, ends
// the work; the rows before it are kept.
EntryInsert InsertEntries(Database &db, int week, const QString &colourCode, const QStringList &rings);

// Deletes the entry of that ring from the race; its games go with the row.
// An entry that is not there (another program deleted it) is an error of
// its own (ItemNotFound, with the message for the user).
bool DeleteEntry(Database &db, int week, const QString &colourCode, const QString &ring, DbError *error);

} // namespace devires
