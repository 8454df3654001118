#pragma once

#include "database/DbError.h"
#include "database/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace devires {

class Database;

// One race a pigeon is entered in, as the history window lists it.
struct HistoryRow {
    Value week;
    Value colourCode;
    QString station;  // number, " - " and name; " - " for a race no longer in the programme
    QString distance; // the station's distance as shown, empty when unknown
};

// Every entry of the pigeon, by week and colour code. `ring` may be a list
// item: what follows its first space (the sex) is not part of the ring.
std::vector<HistoryRow> PigeonHistory(Database &db, const QString &ring, DbError *error);

// Every ring number of the loft, in order, for the history's ring combo.
QStringList AllRingNumbers(Database &db, DbError *error);

// A distance in kilometres as a Danish reader writes it: "312", "312,5".
QString DistanceText(const Value &distance);

} // namespace devires
