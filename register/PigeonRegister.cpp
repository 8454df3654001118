/*
 * SetPigeonGone writes Udgået for one ring number. PigeonRegister loads the active pigeons into
 * m_pigeons. When a key is pressed in the Udgået column, it saves through SetPigeonGone, updates
 * its own copy only after a save, and emits pigeonGoneChanged with m_notifying raised around the
 * emit.
 */
#include "register/PigeonRegister.h"

#include "database/Database.h"
#include "shell/Session.h"
#include "support/Messages.h"

#include <algorithm>

namespace devires {

SetGoneResult SetPigeonGone(Database &db, const QString &ring, bool gone, DbError *error)
{
    *error = {};
    if (!db.execute(QStringLiteral("UPDATE Duer SET \"Udgået\" = ? WHERE Ringnummer = ?"), {gone, ring})) {
        *error = db.lastError();
        return SetGoneResult::Failed;
    }
    // Zero changed rows means no pigeon has that ring, which is told apart from a failed
    // statement.
    return db.changes() > 0 ? SetGoneResult::Saved : SetGoneResult::NotFound;
}

PigeonRegister::PigeonRegister(Session &session, Messages &messages) : m_session(session), m_messages(messages) {}

bool PigeonRegister::load()
{
    m_pigeons.clear();
    Statement st = m_session.memberDb.prepare(
        QStringLiteral("SELECT Ringnummer, \"Køn\", \"Udgået\" FROM Duer WHERE Aktiv <> 0"
                       " ORDER BY substr(Ringnummer, -4), Ringnummer"));
    while (st.next())
        m_pigeons.push_back({st.value(0).toText(), st.value(1).toText(), st.value(2).toBool()});
    // The error is checked after the loop to tell a failure from the end of the rows. A partly
    // read list is dropped.
    if (st.error()) {
        m_pigeons.clear();
        m_messages.error(st.error().description);
        return false;
    }
    return true;
}

int PigeonRegister::rowOf(const QString &ring) const
{
    const auto found = std::find_if(m_pigeons.begin(), m_pigeons.end(), [&ring](const Pigeon &p) {
        // Case is ignored here, so "dk-1" finds "DK-1".
        return p.ring.compare(ring, Qt::CaseInsensitive) == 0;
    });
    return found == m_pigeons.end() ? -1 : int(found - m_pigeons.begin());
}

std::optional<int> PigeonRegister::pressGoneKey(int row, GoneKey key)
{
    if (row < 0 || row >= size())
        return std::nullopt;
    Pigeon &pigeon = m_pigeons[size_t(row)];
    // Toggle flips the current mark, Set gives true and Clear gives false.
    const bool gone = key == GoneKey::Toggle ? !pigeon.gone : key == GoneKey::Set;
    DbError error;
    const SetGoneResult saved = SetPigeonGone(m_session.memberDb, pigeon.ring, gone, &error);
    if (saved == SetGoneResult::Failed) {
        m_messages.error(error.description);
        return std::nullopt;
    }
    // Another program deleted the pigeon meanwhile: nothing was saved.
    if (saved == SetGoneResult::NotFound) {
        m_messages.error(QStringLiteral("Duen findes ikke længere i duebestanden. Listen er opdateret."));
        // The list is read again and its rows may shift, so no next row is returned.
        load();
        return std::nullopt;
    }
    pigeon.gone = gone;
    // Raised only around the emit, so isNotifying is true while directly connected slots run.
    m_notifying = true;
    Q_EMIT m_session.notices.pigeonGoneChanged(pigeon.ring, gone);
    m_notifying = false;
    // On a list of ten, row 4 moves to 5, and the last row, 9, stays at 9.
    return std::min(row + 1, size() - 1);
}

} // namespace devires
