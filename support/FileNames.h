#pragma once

#include <QString>

namespace devires {

// The files of the program folder that the database procedures work on,
// named here once.
namespace FileNames {

// The loft's database.
inline const QString MemberDb = QStringLiteral("medldata.mdb");
// The empty database at the current schema, the source of a new database and
// of a rebuild.
inline const QString Template = QStringLiteral("TOM.MDB");
// Work files: the compacted or salvaged copy of a repair, the new file of a
// rebuild. Each run gives its own a unique suffix ("tempdata-<n>.mdb") and
// clears those of runs that were cut short; the patterns find them.
inline const QString RepairWork = QStringLiteral("tempdata");
inline const QString RebuildWork = QStringLiteral("TEMP");
// Kept originals: "medldata-beskadiget-<date>-<time>.mdb" for a damaged file
// that was salvaged, "medldata-ukendt-<date>-<time>.mdb" for a file of
// another format that was put aside.
inline const QString DamagedTag = QStringLiteral("beskadiget");
inline const QString UnknownTag = QStringLiteral("ukendt");
// The database as it was before the last restore, put back by "restore
// --previous".
inline const QString BeforeRestore = QStringLiteral("medldata-før-gendannelse.mdb");
// The database as it was before the last import from the club program, put
// back by "Fortryd sidste import".
inline const QString BeforeImport = QStringLiteral("medldata-før-import.mdb");

} // namespace FileNames
} // namespace devires
