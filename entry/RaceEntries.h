#pragma once

#include "database/DbError.h"
#include "database/Value.h"
#include "entry/EntryColumns.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace devires {

class Database;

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
    // or the comment) of one entry. On an error the row keeps its old value
    // and the database's text is in lastError().
    bool setValue(Database &db, int row, int column, const Value &value);
    // Sets Sportsdue on every entry of the race, in one statement.
    bool setAllSportsduer(Database &db);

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
