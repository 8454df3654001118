#pragma once

#include "database/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace devires {

class Database;

// The pigeons that may still be entered into the race, as the list of the
// entry window shows them: active pigeons that have not left the loft, not
// yet entered in this race (nor, for a race from "90" up to "97", in any such
// race of the week), by serial number. Items are the ring number, then a
// space and the sex when there is one.
struct PigeonFilter {
    bool young = true; // "Vis unger": Køn "X"
    bool old = true;   // "Vis gamle": every other sex
};

// `weekText` and `raceText` are the texts of the week and race combos; when
// either is empty the list is empty. A week that is not a number lists the
// pigeons as for a week without entries.
QStringList EligiblePigeons(Database &db, const QString &weekText, const QString &raceText, PigeonFilter filter,
                            DbError *error = nullptr);

// Where the list stands after a refill: the item to make current (-1: none)
// and the items to select again.
struct ListPosition {
    int current = -1;
    QList<int> selected;
};

// The ring number of a list item: its text up to the first space.
QString RingOfItem(const QString &item);

// The remembered current item (its ring number; empty when there was none)
// is found again, or when it is gone the pigeon after it in serial-number
// order, or else the last item. Selected items are found by their whole text.
ListPosition RestorePosition(const QStringList &items, const QString &rememberedRing,
                             const QStringList &rememberedSelection);

} // namespace devires
