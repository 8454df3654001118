#pragma once

#include "exchange/FixedColumnText.h"

#include <QString>

#include <optional>

namespace devires {

class Database;
class Messages;

// The club and the loft a database belongs to: the four identity fields of
// the Generelt row, written by the imports from the files' two header records.
struct LoftIdentity {
    QString clubNumber; // Foreningsnr
    QString clubName;   // Foreningsnavn
    QString loftNumber; // Slagnr
    QString loftName;   // Slagnavn

    bool operator==(const LoftIdentity &) const = default;

    // The club header record (line 1: tag "0", at least 9 characters) and the
    // loft header record (line 2: tag "1", at least 4 characters) of a file;
    // std::nullopt when either is missing or malformed.
    static std::optional<LoftIdentity> fromHeaders(const QList<FixedRecord> &records);
};

// What the Generelt row holds. A Null field reads as empty text; `unidentified`
// is true when all four are Null.
struct StoredIdentity {
    LoftIdentity identity;
    bool unidentified = true;
};

namespace LoftIdentityCheck {

// Reads the first Generelt row; std::nullopt with *error when there is none
// or it cannot be read.
std::optional<StoredIdentity> read(Database &db, QString *error);

// Asks whether the file's identity may be used, when the database has none
// or another; no question when it is the same. True to go on, false for No.
bool confirm(const StoredIdentity &stored, const LoftIdentity &file, Messages &messages);

// Writes the four fields to the first Generelt row, each empty one as Null.
bool write(Database &db, const LoftIdentity &file, QString *error);

} // namespace LoftIdentityCheck
} // namespace devires
