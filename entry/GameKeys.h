#pragma once

#include "entry/RaceEntries.h"

#include <QChar>
#include <QString>

#include <functional>

namespace devires {

class Database;
class Messages;
class Value;
struct EntryCounts;
struct RaceRules;
struct Settings;

// What a key did in a cell of the entry grid.
struct KeyResult {
    enum class Action {
        NotHandled, // not a key of this column: the grid's own moving and editing
        Discarded,  // swallowed; nothing changed
        Saved,      // the value was set and written: go on to `nextRow`, same column
        Refused,    // a limit or the code page said no and its message was shown; the grid keeps the focus
        Failed,     // a database error was shown
        Gone,       // the entry is no longer there (shown); the race's rows must be read again
        EditAs,     // club column: edit the cell as if `typed` had been typed
    };
    Action action = Action::NotHandled;
    int nextRow = -1;
    QChar typed;

    bool consumed() const { return action != Action::NotHandled && action != Action::EditAs; }
    // Nothing was written, and the reason has been shown.
    bool failed() const { return action == Action::Failed || action == Action::Gone; }

    static KeyResult of(Action action, int nextRow = -1, QChar typed = {}) { return {action, nextRow, typed}; }
};

// The key rules of the entry grid: a key in a game column sets the game
// within the race's locks, classes and limits, writes it and moves one row
// down, so that a column can be filled for all entries in one pass.
class GameKeys {
public:
    // `settings` give the sport-pigeon limit of a race that sets none.
    GameKeys(Database &db, RaceEntries &entries, const RaceRules &rules, const Settings &settings, EntryCounts &counts,
             Messages &messages, std::function<void()> written = {})
        : m_db(db), m_entries(entries), m_rules(rules), m_settings(settings), m_counts(counts), m_messages(messages),
          m_written(std::move(written))
    {
    }

    static constexpr QChar Backspace = QChar(8);

    // A typed character (Backspace as QChar(8)) in that cell.
    KeyResult keyPress(int row, int column, QChar key);
    // The Delete key without shift keys.
    KeyResult deleteKey(int row, int column);
    // The club cell completed with that text: upper case, at most ten
    // characters, and Null when empty. A text with a character that the
    // entries file cannot carry is refused with a message, nothing written.
    KeyResult finishClub(int row, const QString &text);

private:
    KeyResult countedGame(int row, int column, QChar key);
    KeyResult classGame(int row, int column, QChar key);
    KeyResult plainGame(int row, int column, QChar key);
    KeyResult clubKey(int row, QChar key);
    KeyResult set(int row, int column, const Value &value);
    KeyResult setCounted(int row, int column, bool on);
    KeyResult saved(int row);
    KeyResult notWritten(EntryWrite written);
    int &counterOf(int valueColumn);

    Database &m_db;
    RaceEntries &m_entries;
    const RaceRules &m_rules;
    const Settings &m_settings;
    EntryCounts &m_counts;
    Messages &m_messages;
    std::function<void()> m_written;
};

} // namespace devires
