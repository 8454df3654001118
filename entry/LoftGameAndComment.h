#pragma once

#include "database/DbError.h"

#include <QString>

namespace devires {

class Database;

// The loft game of a race is the presence of its row in Slagspil; the race's
// comment is its row in Kapflyvninger_X. Each writes at most one row per race.

bool HasLoftGame(Database &db, int week, const QString &colourCode, DbError *error = nullptr);
// Adds the row when there is none, or removes the race's rows.
bool SetLoftGame(Database &db, int week, const QString &colourCode, bool on, DbError *error = nullptr);

// Creates, changes or (for an empty text) deletes the race's comment row.
// An empty text where there is no row writes nothing.
bool SaveRaceComment(Database &db, int week, const QString &colourCode, const QString &text,
                     DbError *error = nullptr);

} // namespace devires
