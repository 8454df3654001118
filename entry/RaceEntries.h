#pragma once

#include "database/DbError.h"
#include "database/Value.h"
#include "entry/EntryColumns.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace devires {

class Database;

// What a write to one entry's row came to.
enum class EntryWrite {
    Saved,
    LimitReached, // a counted game is at its limit: nothing written
    RowGone,      // the row is no longer there (deleted by another program)
    Failed,       // a database error
};

// The entries of one race as the entry grid shows them: by serial number
// (the ring's last four characters), then by whole ring number, with the
// pigeon's sex from Duer. Values are read by grid column; a display column
// gives "X" or the empty text. A change is written to the database at once,
// field by field, so that two windows on the same race never write back each
// other's old values.
class RaceEntries {
public:
    // Reads the entries of that race; no week reads none (the no-race state).
    bool load(Database &db, std::optional<int> week, const QString &colourCode);
    void clear();

    int week() const { return m_week; }
    const QString &colourCode() const { return m_code; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    Value value(int row, int column) const;
    QString ring(int row) const { return value(row, EntryColumn::Ringnummer).toText(); }
    // The row of that ring number, or -1.
    int rowOf(const QString &ring) const;

    // Writes one game (a value column, a section or group column, the club
    // or the comment) of one entry. When it is not Saved the row keeps its
    // old value and the text for the user is in lastError().
    EntryWrite setValue(Database &db, int row, int column, const Value &value);
    // Sets or clears a counted game (Sportsdue or DueMarkering, or their
    // display columns) of one entry. It is set only while fewer other
    // entries of the race have it than the limit, both read from the file
    // inside the write transaction that writes it (`limitInFile` gives the
    // limit, or no value with the error). `count` gets the race's count as
    // stored afterwards (also when the limit was reached).
    using LimitInFile = std::function<std::optional<int>(DbError *error)>;
    EntryWrite setCounted(Database &db, int row, int column, bool on, const LimitInFile &limitInFile, int *count);
    // Sets Sportsdue on every entry of the race, in one statement, when the
    // race has no more entries than its sport-pigeon limit, both read from
    // the file inside the write transaction (else LimitReached, nothing
    // written). The rows kept here are not changed: read the race again
    // after Saved.
    EntryWrite setAllSportsduer(Database &db, const LimitInFile &limitInFile);

    const DbError &lastError() const { return m_error; }

private:
    // The stored fields of a row, by grid column; display columns unused.
    using Fields = std::array<Value, EntryColumn::Count>;
    std::vector<Fields> m_rows;
    int m_week = 0;
    QString m_code;
    DbError m_error;
};

} // namespace devires
