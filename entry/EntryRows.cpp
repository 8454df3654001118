/*
 * Builds the user messages for refused entries, and writes or deletes entry rows. InsertEntries
 * works inside one write transaction. It first re-reads the race's limit and entry count. Then it
 * checks and inserts each ring in order with two prepared statements, stopping at the first
 * refusal or error. The outcome goes into an EntryInsert, whose refusal picks the text that
 * message() builds. DeleteEntry reports through its DbError out-parameter, and a delete that
 * touched no row becomes the ItemNotFound error of EntryGoneError.
 */
#include "entry/EntryRows.h"

#include "database/Database.h"
#include "entry/RaceRules.h"

namespace devires {

QString EntryLimitMessage(int maxAntDuer)
{
    return QStringLiteral("Der kan kun anmeldes %1 duer på den valgte flyvning.").arg(maxAntDuer);
}

DbError EntryGoneError()
{
    return DbError::make(DbError::ItemNotFound, QStringLiteral("Deltageren findes ikke længere. Listen er opdateret."));
}

QString EntryInsert::message() const
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::Limit:
        return EntryLimitMessage(maxAntDuer);
    case Refusal::AlreadyEntered:
        // The two-argument arg fills %1 and %2 with the ring and the colour code of the blocking
        // race in one pass; the second call then fills %3 with the week.
        return QStringLiteral("Duen %1 er allerede anmeldt til kapflyvning %2 i uge %3.").arg(ring, enteredIn).arg(week);
    case Refusal::NotActive:
        return QStringLiteral("Duen %1 er ikke længere blandt de aktive duer.").arg(ring);
    case Refusal::Failed:
        return error.description;
    }
    return {};
}

namespace {

// Takes the result by value, so the week and any count already added carry into the failed result.
EntryInsert failed(EntryInsert result, const DbError &error)
{
    result.refusal = EntryInsert::Refusal::Failed;
    result.error = error;
    return result;
}

} // namespace

EntryInsert InsertEntries(Database &db, int week, const QString &colourCode, const QStringList &rings)
{
    EntryInsert result;
    result.week = week;
    // With no rings, it returns None with nothing added and opens no transaction.
    if (rings.isEmpty())
        return result;
    Transaction tx(db, Transaction::Lock::Write);
    if (!tx.isActive())
        return failed(result, db.lastError());

    // The limit as well: another program may have imported a new one.
    const auto race = db.select(QStringLiteral("SELECT MaxAntDuer FROM Kapflyvninger WHERE Uge = ? AND Farvekode = ?"),
                                {week, colourCode});
    if (!race)
        return failed(result, db.lastError());
    if (race->empty())
        return failed(result, RaceGoneError());
    // When EntryLimitOf yields no number, no count is made. Otherwise the file's count plus the
    // new rings must not pass the limit: with 28 entered and a limit of 30, three rings give 31,
    // and the whole batch is refused before any row is written.
    if (const std::optional<int> maxAntDuer = EntryLimitOf(race->front()[0])) {
        const Value entered = db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = ? AND Farvekode = ?"),
                                        {week, colourCode});
        if (db.lastError())
            return failed(result, db.lastError());
        if (entered.toInt() + rings.size() > *maxAntDuer) {
            result.refusal = EntryInsert::Refusal::Limit;
            result.maxAntDuer = *maxAntDuer;
            return result;
        }
    }

    // The pigeon as the list of the window offers it, and the race of the
    // week that rules it out, if any: this race, or for a federation or
    // section race any of those.
    Statement check = db.prepare(QStringLiteral(
        "SELECT (SELECT count(*) FROM Duer WHERE Ringnummer = ?3 AND Aktiv <> 0 AND NOT \"Udgået\"),"
        " (SELECT Farvekode FROM Deltagere WHERE Uge = ?1 AND Ringnummer = ?3"
        " AND (Farvekode = ?2 OR (?4 AND Farvekode >= '90' AND Farvekode < '97')) LIMIT 1)"));
    Statement insert =
        db.prepare(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (?, ?, ?)"));
    const bool oncePerWeek = ColourCode::isOncePerWeek(colourCode);
    for (const QString &ring : rings) {
        check.reset();
        check.bind(1, week);
        check.bind(2, colourCode);
        check.bind(3, ring);
        check.bind(4, oncePerWeek);
        // A check that yields no row is treated as a database failure; the rings added before this
        // one stay added.
        if (!check.next()) {
            result = failed(result, check.error());
            break;
        }
        // Column 0 is 0 when no pigeon in Duer matches the ring under the query's filters. Column
        // 1 holds the colour code of an entry that rules the ring out, and NULL when there is
        // none. NotActive wins when both apply.
        if (check.value(0).toInt() == 0 || !check.value(1).isNull()) {
            result.refusal = check.value(0).toInt() == 0 ? EntryInsert::Refusal::NotActive
                                                         : EntryInsert::Refusal::AlreadyEntered;
            result.ring = ring;
            result.enteredIn = check.value(1).toText();
            break;
        }
        insert.reset();
        insert.bind(1, week);
        insert.bind(2, colourCode);
        insert.bind(3, ring);
        if (!insert.run()) {
            result = failed(result, insert.error());
            break;
        }
        ++result.added;
    }
    // Both statements are released before the commit, so neither is still open on the database
    // when the transaction ends.
    check = Statement();
    insert = Statement();
    // A refused row leaves the transaction open; what came before it stays.
    if (!tx.commit()) {
        result = failed(result, db.lastError());
        // A failed commit keeps no row, so the count is reset even though earlier inserts
        // succeeded.
        result.added = 0;
    }
    return result;
}

bool DeleteEntry(Database &db, int week, const QString &colourCode, const QString &ring, DbError *error)
{
    // error must point to a DbError, because it is written on every path and cleared on success.
    if (!db.execute(QStringLiteral("DELETE FROM Deltagere WHERE Uge = ? AND Farvekode = ? AND Ringnummer = ?"),
                    {week, colourCode, ring})) {
        *error = db.lastError();
        return false;
    }
    *error = db.changes() > 0 ? DbError() : EntryGoneError();
    return !*error;
}

} // namespace devires
