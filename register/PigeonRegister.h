#pragma once

#include "database/DbError.h"

#include <QString>

#include <optional>
#include <vector>

namespace devires {

class Database;
class Messages;
struct Session;

enum class SetGoneResult { Saved, NotFound, Failed };

// Marks a pigeon as gone from the loft ("Udgået") or back; a gone pigeon is
// no longer offered for entering.
SetGoneResult SetPigeonGone(Database &db, const QString &ring, bool gone, DbError *error);

// The loft's active pigeons as the register "Duebestand" lists them: by
// serial number (the ring's last four characters), then by ring number. A
// pigeon marked gone stays in the list; only Aktiv limits it.
class PigeonRegister {
public:
    struct Pigeon {
        QString ring;
        QString sex;
        bool gone = false;
    };
    // The keys of the "Udgået" column.
    enum class GoneKey {
        Toggle, // space
        Set,    // X
        Clear,  // backspace
    };

    PigeonRegister(Session &session, Messages &messages);

    // Reads the list; an error is shown and the list is then empty.
    bool load();
    int size() const { return int(m_pigeons.size()); }
    bool isEmpty() const { return m_pigeons.empty(); }
    const Pigeon &pigeon(int row) const { return m_pigeons[size_t(row)]; }
    // The row of that ring number, or -1.
    int rowOf(const QString &ring) const;

    // Saves the key's effect on the pigeon of that row at once and tells the
    // entry windows. Returns the row to go to next: the next one, or the
    // last; nothing when the pigeon could not be saved (shown). A pigeon
    // that another program deleted meanwhile is told, and the list is read
    // again.
    std::optional<int> pressGoneKey(int row, GoneKey key);

    // True while this register sends its change notice.
    bool isNotifying() const { return m_notifying; }

private:
    Session &m_session;
    Messages &m_messages;
    std::vector<Pigeon> m_pigeons;
    bool m_notifying = false;
};

} // namespace devires
