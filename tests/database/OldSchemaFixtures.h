#pragma once

#include "database/Database.h"

#include <QString>

// Member databases in the shapes that older versions of the program left
// behind, built on an empty database. Each returns false on failure, with the
// reason in db.lastError().
namespace OldSchema {

// The base tables as the first version had them (Generelt without Sektion and
// E_anlæg, Kapflyvninger without GratisDuer, MaxAnt* and GebyrSlag, Duer
// without Udgået, Deltagere without DueMarkering and Kommentarer and with
// Forening as text(3)), the stored queries Q_DuerPrFlyvning and Q_Anmeld, and
// the sample rows. Version holds `version` (Null for a missing value).
bool buildVersion0(devires::Database &db, const devires::Value &version = 0);

// Version 4: the base tables plus Sektion, Dummy (rows 1 to 100), E_anlæg,
// Udgået and Statistik, and every stored query of that time.
bool buildVersion4(devires::Database &db);

// Version 6: version 4 plus GratisDuer (7 in every race, a value that step 5
// would clear), MaxAntDuer and MaxAntSport; Q_DuerPrFlyvning keeps a text that
// step 2 would replace.
bool buildVersion6(devires::Database &db);

// The current schema with the sample rows, whose Version has been lost.
bool buildCurrentWithVersion(devires::Database &db, const devires::Value &version);

// The sample rows, in the columns that every version has: two stations, three
// races (18/91 with the loft game, 18/95, 19/97), four pigeons, six entries
// with Forening values of mixed case, Danish letters and Null, the stake rows
// 'ZEF' and 'Sektion' and the marking limits.
bool insertSampleRows(devires::Database &db, const devires::Value &version);

// The text of the stored query that a version-6 database holds as
// Q_DuerPrFlyvning (the first pigeon by ring number alone).
QString oldDuerPrFlyvning();

} // namespace OldSchema
