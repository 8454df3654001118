#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace devires {

// The program folder: where the database, the INI files, the template, the
// report layouts and the pictures live. Folders returned here end in "/".
namespace AppFolder {

// The folder of the executable when it holds the template TOM.MDB and can be
// written to (the portable layout). Otherwise the installed files are looked
// for in the executable's folder and in ../share/deviresprogram beside it, and
// the program folder is userDataDir, seeded with the installed data files that
// it does not have yet (never overwriting one): TOM.MDB, CONFIG.INI, LOGO.BMP,
// OPSTART.* and the report layouts *.RPT, names matched without regard to case.
// Nothing else of the installation is copied (executables, libraries, the
// installed medldata.mdb). Copied files are made writable for their owner.
// Returns an empty string when no installed template can be found, or when
// userDataDir cannot be created or a file cannot be copied into it (the files
// copied so far stay; the next start copies the rest).
// *firstSeeding, when given, becomes true when this call copied the template
// into the data folder, i.e. the user's data folder was set up now and the
// user has not been told yet where his data lives; false otherwise.
QString resolve(const QString &executableDir, const QString &userDataDir, bool *firstSeeding = nullptr);
// The same with the test for a writable folder supplied by the caller.
QString resolve(const QString &executableDir, const QString &userDataDir,
                const std::function<bool(const QString &folder)> &isWritable, bool *firstSeeding = nullptr);

// Whether a bare file name is one of the data files that seeding copies.
bool isSeededDataFile(const QString &name);

// Whether a bare file name is one of a program folder's own: the data files
// that seeding copies, ZEFMEDL.INI, the programs, and the database with its
// kept copies and work files (any "*.mdb").
bool isProgramFile(const QString &name);

// The name of the first file in the folder itself (its subfolders are not
// entered) that a program folder holds: one of its own by name, or a
// database under another name (an SQLite file that is not a volume of a
// backup set, "BKUP<mmdd>.<nnn>", which a diskette holds by design). Empty
// when there is none.
QString firstProgramFile(const QString &folder);

// Why the root of a drive ("A:") is not emptied: it holds `file`, one of the
// program's own. The caller adds what it did not do either.
QString notEmptiedText(const QString &drive, const QString &file);

// The path of a bare file name in the folder, matched without regard to case
// ("medldata.mdb" finds "MEDLDATA.MDB"), an entry of the exact spelling
// preferred; when none matches, or the name holds a '/', folder + name.
QString filePath(const QString &folder, const QString &name);

// The full paths of the files of the folder whose names match a wildcard
// pattern such as "OPSTART.*", without regard to case, sorted by name without
// regard to case.
QStringList matching(const QString &folder, const QString &pattern);

// Appends "/" when missing; an empty text stays empty (the current folder).
QString withSlash(const QString &folder);

} // namespace AppFolder
} // namespace devires
