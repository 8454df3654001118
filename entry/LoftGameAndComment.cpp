/*
 * Reads and writes two per-race settings that are kept as rows: the loft game in Slagspil and the
 * comment in Kapflyvninger_X. Every function reports through done(), which fills the optional
 * DbError from the database's last error and passes the success flag on.
 */
#include "entry/LoftGameAndComment.h"

#include "database/Database.h"

namespace devires {

namespace {

// error may be null; on success it is cleared rather than left holding an older error.
bool done(Database &db, bool ok, DbError *error)
{
    if (error)
        *error = ok ? DbError{} : db.lastError();
    return ok;
}

} // namespace

bool HasLoftGame(Database &db, int week, const QString &colourCode, DbError *error)
{
    const Value found = db.scalar(QStringLiteral("SELECT count(*) FROM Slagspil WHERE Uge = ? AND Farvekode = ?"),
                                  {week, colourCode});
    done(db, !db.lastError(), error);
    return found.toInt() > 0;
}

bool SetLoftGame(Database &db, int week, const QString &colourCode, bool on, DbError *error)
{
    if (!on)
        return done(db, db.execute(QStringLiteral("DELETE FROM Slagspil WHERE Uge = ? AND Farvekode = ?"), {week, colourCode}),
                    error);
    // The NOT EXISTS guard makes switching on repeatable: a second call inserts nothing and still
    // succeeds. ?1 and ?2 are each used in both places.
    return done(db,
                db.execute(QStringLiteral("INSERT INTO Slagspil (Uge, Farvekode) SELECT ?1, ?2 WHERE NOT EXISTS"
                                          " (SELECT 1 FROM Slagspil WHERE Uge = ?1 AND Farvekode = ?2)"),
                           {week, colourCode}),
                error);
}

bool SaveRaceComment(Database &db, int week, const QString &colourCode, const QString &text, DbError *error)
{
    if (text.isEmpty())
        return done(db,
                    db.execute(QStringLiteral("DELETE FROM Kapflyvninger_X WHERE Uge = ? AND Farvekode = ?"),
                               {week, colourCode}),
                    error);
    Transaction tx(db);
    bool ok = tx.isActive()
        && db.execute(QStringLiteral("UPDATE Kapflyvninger_X SET Kommentarer = ?3 WHERE Uge = ?1 AND Farvekode = ?2"),
                      {week, colourCode, text});
    // An update that matched no row means the race has no comment yet, so one is inserted; both
    // steps share one transaction.
    if (ok && db.changes() == 0)
        ok = db.execute(QStringLiteral("INSERT INTO Kapflyvninger_X (Uge, Farvekode, Kommentarer) VALUES (?, ?, ?)"),
                        {week, colourCode, text});
    return done(db, ok && tx.commit(), error);
}

} // namespace devires
