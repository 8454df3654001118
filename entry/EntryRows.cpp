#include "entry/EntryRows.h"

#include "database/Database.h"

namespace devires {

int InsertEntries(Database &db, int week, const QString &colourCode, const QStringList &rings, DbError *error)
{
    *error = {};
    if (rings.isEmpty())
        return 0;
    Transaction tx(db);
    if (!tx.isActive()) {
        *error = db.lastError();
        return 0;
    }
    Statement insert =
        db.prepare(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (?, ?, ?)"));
    int added = 0;
    for (const QString &ring : rings) {
        insert.reset();
        insert.bind(1, week);
        insert.bind(2, colourCode);
        insert.bind(3, ring);
        if (!insert.run()) {
            *error = insert.error();
            break;
        }
        ++added;
    }
    // A refused row leaves the transaction open; what came before it stays.
    if (!tx.commit()) {
        *error = db.lastError();
        return 0;
    }
    return added;
}

bool DeleteEntry(Database &db, int week, const QString &colourCode, const QString &ring, DbError *error)
{
    const bool ok = db.execute(QStringLiteral("DELETE FROM Deltagere WHERE Uge = ? AND Farvekode = ? AND Ringnummer = ?"),
                               {week, colourCode, ring});
    *error = ok ? DbError() : db.lastError();
    return ok;
}

} // namespace devires
