#pragma once

#include "exchange/FixedColumnText.h"
#include "exchange/ImportUndo.h"
#include "exchange/LoftIdentity.h"
#include "support/Outcome.h"

namespace devires {

class Messages;
struct Session;

// The start that the race-programme and results imports share.
namespace ClubFile {

// The refusal of a file that is not of the format.
inline const QString InvalidFormat = QStringLiteral("Ugyldigt filformat.");
// The refusal of an empty file name.
inline const QString NoFileName = QStringLiteral("Angiv placering og navn på importfil.");

// Reads the file (a drive letter through the [Drev] map of CONFIG.INI),
// checks its two header records and the loft identity, asking when it is new
// or another; then stages a copy of the database as it is in *undo, which the
// import keeps once it has committed.
// Done with the file's records in *records and its identity in *identity,
// which the import writes: with its body, and again after a body that was
// refused, so that a confirmed identity stays as it always has.
// Refused with InvalidFormat for a bad header and without a text when the
// user said No (nothing changed either way); Failed with the reason when the
// file cannot be read, a header field holds a control character (its line
// and field named, before any question), the database has no Generelt row
// or the copy cannot be made.
Outcome open(Session &session, Messages &messages, const QString &fileName, QList<FixedRecord> *records,
             LoftIdentity *identity, ImportUndo::UndoPoint *undo);

// The end of an import whose body has committed: its undo point takes the
// place of the last one. Done; Failed, saying where the database as it was
// before the import is, when the undo point could not take its name.
Outcome committed(ImportUndo::UndoPoint &undo);

} // namespace ClubFile
} // namespace devires
