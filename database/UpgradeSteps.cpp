/*
 * Implements the nine upgrade steps as calls on an UpgradeRun, which records failures in its skip,
 * error and cancel flags instead of stopping at the first one. Steps 1 to 6 store intermediate
 * query texts from the helpers below, each built for the step number it is given, so that it names
 * only columns that exist at that step. Steps 2, 4 and 7 take final texts from Schema, and step 7
 * moves every intermediate query to its final text. Step 8 calls Database directly inside one
 * transaction, because it must drop and rebuild the views around a column change. Within a step, a
 * query is created or changed after the queries it reads.
 */
#include "database/UpgradeSteps.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "database/SqlText.h"
#include "database/UpgradeRun.h"

#include <sqlite3.h>

namespace devires::UpgradeSteps {

namespace {

// The query texts stored by the steps before step 7, each valid against the
// tables of its step. Step 7 replaces all of them with the final texts.

QString anmeldTomText(int step)
{
    // Each scalar subquery reads the first row of Generelt. The step thresholds follow the fields
    // the steps add: anmeldTomText(1) or (2) gives the base columns, (3) adds E_anlæg, and (5)
    // adds Gebyr and GratisDuer.
    QString columns = QStringLiteral(
        "SELECT Kapflyvninger.Uge AS Uge, Kapflyvninger.Farvekode AS Farvekode, Stationer.Navn AS Station,"
        " strftime('%d / %m %Y', Kapflyvninger.Slipdato) AS Slip,"
        " (SELECT Slagnr FROM Generelt LIMIT 1) AS Slagnr, (SELECT Slagnavn FROM Generelt LIMIT 1) AS Slagnavn,"
        " (SELECT Sektion FROM Generelt LIMIT 1) AS Sektion");
    // E_anlæg first exists in Generelt once step 3 has added it, so the text for steps 1 and 2
    // must not name it.
    if (step >= 3)
        columns += QStringLiteral(", (SELECT \"E_anlæg\" FROM Generelt LIMIT 1) AS \"E_anlæg\"");
    // GratisDuer is added to Kapflyvninger only by step 5; the Gebyr column is listed here
    // together with it.
    if (step >= 5)
        columns += QStringLiteral(", Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger.GratisDuer AS GratisDuer");
    return columns + QStringLiteral(" FROM Kapflyvninger LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr");
}

QString regnskabText(int step)
{
    // A Null Gebyr or Tillæg_Due counts as 0. Each is divided by 100.0, so Beløb is real: a Gebyr
    // of 250 and a Tillæg_Due of 50 give 3.0. Lbnr is the last four characters of Ringnummer.
    QString columns = QStringLiteral(
        "SELECT Deltagere.Uge AS Uge, Deltagere.Farvekode AS Farvekode, Kapflyvninger.Station AS Station,"
        " substr(Deltagere.Ringnummer, -4) AS Lbnr, Deltagere.Ringnummer AS Ringnummer,"
        " Deltagere.Forening AS Forening, Q_DuerPrFlyvning.Duer AS Duer,"
        " iif(Kapflyvninger.Gebyr IS NULL, 0, Kapflyvninger.Gebyr / 100.0)"
        " + iif(Kapflyvninger.\"Tillæg_Due\" IS NULL, 0, Kapflyvninger.\"Tillæg_Due\" / 100.0) AS \"Beløb\"");
    if (step >= 5)
        columns += QStringLiteral(", Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger.\"Tillæg_Fast\" AS \"Tillæg_Fast\","
                                  " Kapflyvninger.\"Tillæg_Due\" AS \"Tillæg_Due\", Kapflyvninger.GratisDuer AS GratisDuer");
    // The inner joins leave out any entry that has no matching race, or no row in Q_DuerPrFlyvning
    // for its week and colour code.
    return columns
        + QStringLiteral(
               " FROM Deltagere"
               " INNER JOIN Kapflyvninger ON Deltagere.Farvekode = Kapflyvninger.Farvekode AND Deltagere.Uge = Kapflyvninger.Uge"
               " INNER JOIN Q_DuerPrFlyvning ON Deltagere.Farvekode = Q_DuerPrFlyvning.Farvekode"
               " AND Deltagere.Uge = Q_DuerPrFlyvning.Uge");
}

// This text reads Q_Regnskab, so it is created and changed only after Q_Regnskab. Its step-5
// GratisDuer column exists only once Q_Regnskab has its own step-5 text.
QString regnskabDetaljeretText(int step)
{
    QString columns = QStringLiteral(
        "SELECT Q_Regnskab.Farvekode AS KFK, Q_Regnskab.Uge AS Ugenr, Stationer.Navn AS Station,"
        " Q_Regnskab.Ringnummer AS \"Ring nummer\", Q_Regnskab.Lbnr AS Lobenr, Q_Regnskab.Forening AS Forening,"
        " Q_Regnskab.\"Beløb\" AS \"Beløb\", Q_Regnskab.Duer AS Antal");
    if (step >= 5)
        columns += QStringLiteral(", Q_Regnskab.GratisDuer AS GratisDuer");
    return columns + QStringLiteral(" FROM Q_Regnskab LEFT JOIN Stationer ON Q_Regnskab.Station = Stationer.Nr");
}

// Gives one row per race with Ringnummer and Lbnr set to NULL. Its column names follow those of
// kapfljournalText, apart from Nr and Køn.
QString kapfljournalTomText(int step)
{
    QString columns = QStringLiteral(
        "SELECT Kapflyvninger.Uge AS Ugenr, Kapflyvninger.Farvekode AS KFK, NULL AS Ringnummer, NULL AS Lbnr,"
        " Stationer.Navn AS Station, Kapflyvninger.Sliptid AS SlipT");
    if (step >= 3)
        columns += QStringLiteral(", Stationer.Afstand AS Afstand");
    if (step >= 5)
        columns += QStringLiteral(", Kapflyvninger.GratisDuer AS GratisDuer");
    return columns + QStringLiteral(" FROM Kapflyvninger LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr");
}

// Nr is the constant 0. The left joins keep an entry whose pigeon, race or station is missing,
// with NULL in those columns. Lbnr sorts as text, the last four characters of the ring.
QString kapfljournalText(int step)
{
    QString columns = QStringLiteral(
        "SELECT 0 AS Nr, Deltagere.Uge AS Ugenr, Deltagere.Farvekode AS KFK, Deltagere.Ringnummer AS Ringnummer,"
        " substr(Deltagere.Ringnummer, -4) AS Lbnr, Stationer.Navn AS Station, Kapflyvninger.Sliptid AS SlipT");
    if (step >= 3)
        columns += QStringLiteral(", Duer.\"Køn\" AS \"Køn\", Stationer.Afstand AS Afstand");
    if (step >= 5)
        columns += QStringLiteral(", Kapflyvninger.GratisDuer AS GratisDuer");
    return columns
        + QStringLiteral(
               " FROM Deltagere LEFT JOIN Duer ON Deltagere.Ringnummer = Duer.Ringnummer"
               " LEFT JOIN Kapflyvninger ON Deltagere.Farvekode = Kapflyvninger.Farvekode AND Deltagere.Uge = Kapflyvninger.Uge"
               " LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr"
               " ORDER BY Ugenr, KFK, Lbnr, Ringnummer");
}

// Takes no step number: it is stored only from step 5 on, and it reads Q_Regnskab.GratisDuer,
// which the step-5 text of Q_Regnskab provides.
QString anmeldText()
{
    return QStringLiteral(
        "SELECT 0 AS Nr, Q_Regnskab.Uge AS Uge, Q_Regnskab.Farvekode AS Farvekode, Q_Regnskab.Lbnr AS Lbnr,"
        " Q_Regnskab.Ringnummer AS Ringnummer, Q_Regnskab.Forening AS Forening, Q_Regnskab.GratisDuer AS GratisDuer,"
        " Q_Regnskab.\"Beløb\" AS Pris FROM Q_Regnskab ORDER BY Uge, Farvekode, Lbnr, Ringnummer");
}

// The names of the tables that several steps touch.
const QString Generelt = QStringLiteral("Generelt");
const QString Kapflyvninger = QStringLiteral("Kapflyvninger");
const QString Duer = QStringLiteral("Duer");
const QString Deltagere = QStringLiteral("Deltagere");

// The final text of a query, the same whichever step asks for it.
QString finalText(const char16_t *name)
{
    return Schema::storedQuerySql(QString::fromUtf16(name));
}

} // namespace

// The recursive CTE counts i from 1 up to 100, so the insert adds exactly the rows Nr 1 to 100.
void step1(UpgradeRun &run)
{
    run.addField(Generelt, textField(QStringLiteral("Sektion"), 2));
    run.createTable(QStringLiteral("Dummy"), {field(QStringLiteral("Nr"), FieldType::Integer)});
    // Not guarded: a database that has Dummy already gets another 100 rows.
    run.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
                               " INSERT INTO Dummy (Nr) SELECT i FROM n"));
    run.advance();
    // The step-1 text reads Generelt.Sektion, which was added at the start of this step.
    run.createStoredQuery(QStringLiteral("Q_Anmeld_Tom"), anmeldTomText(1));
}

void step2(UpgradeRun &run)
{
    // Changed first, because Q_Regnskab (created next) joins Q_DuerPrFlyvning on Farvekode and Uge
    // and reads its Duer column.
    run.changeStoredQuery(QStringLiteral("Q_DuerPrFlyvning"), finalText(u"Q_DuerPrFlyvning"));
    run.createStoredQuery(QStringLiteral("Q_Regnskab"), regnskabText(2));
    run.createStoredQuery(QStringLiteral("Q_RegnskabDetaljeret"), regnskabDetaljeretText(2));
    // Already gets its final text here; no later step changes it.
    run.createStoredQuery(QStringLiteral("Q_Kapflyvningsanmeldelse"), finalText(u"Q_Kapflyvningsanmeldelse"));
    run.createStoredQuery(QStringLiteral("Q_Kapfljournal_Tom"), kapfljournalTomText(2));
    run.createStoredQuery(QStringLiteral("Q_Kapfljournal"), kapfljournalText(2));
}

void step3(UpgradeRun &run)
{
    // Both fields are added before the query texts of this step, which read E_anlæg.
    run.addField(Generelt, field(QStringLiteral("E_anlæg"), FieldType::YesNo, false));
    run.addField(Duer, field(QStringLiteral("Udgået"), FieldType::YesNo, false));
    run.changeStoredQuery(QStringLiteral("Q_Anmeld_Tom"), anmeldTomText(3));
    run.changeStoredQuery(QStringLiteral("Q_Kapfljournal_Tom"), kapfljournalTomText(3));
    run.changeStoredQuery(QStringLiteral("Q_Kapfljournal"), kapfljournalText(3));
}

void step4(UpgradeRun &run)
{
    // Shorthands for the long field list of Statistik: a text field with its width, or a field of
    // the given type.
    auto text = [](const char16_t *name, int width) { return textField(QString::fromUtf16(name), width); };
    auto number = [](const char16_t *name, FieldType type) { return field(QString::fromUtf16(name), type); };
    run.createTable(QStringLiteral("Statistik"),
                    {
                        text(u"Statistiktype", 1),
                        text(u"Uge", 2),
                        text(u"KK", 2),
                        number(u"Hastighed", FieldType::Double),
                        text(u"Ringnummer", 11),
                        number(u"Kodenr", FieldType::Integer),
                        number(u"Nr egne", FieldType::Long),
                        number(u"Antal egne", FieldType::Long),
                        number(u"Nr forening", FieldType::Long),
                        number(u"Antal forening", FieldType::Long),
                        number(u"Nr sektion", FieldType::Long),
                        number(u"Antal sektion", FieldType::Long),
                        number(u"Antal præmier", FieldType::Long),
                        text(u"Station", 3),
                        number(u"Sektionspoint", FieldType::Double),
                    });
    // Created after Statistik, whose table the query reads.
    run.createStoredQuery(QStringLiteral("Q_Statistik"), finalText(u"Q_Statistik"));
}

void step5(UpgradeRun &run)
{
    run.addField(Kapflyvninger, field(QStringLiteral("GratisDuer"), FieldType::Long, 0));
    // Not guarded: also clears a GratisDuer that was there before.
    run.execute(QStringLiteral("UPDATE Kapflyvninger SET GratisDuer = 0"));
    run.advance();
    // Changed before Q_Anmeld and Q_RegnskabDetaljeret, because both of those read
    // Q_Regnskab.GratisDuer.
    run.changeStoredQuery(QStringLiteral("Q_Regnskab"), regnskabText(5));
    run.changeStoredQuery(QStringLiteral("Q_Anmeld_Tom"), anmeldTomText(5));
    run.changeStoredQuery(QStringLiteral("Q_Anmeld"), anmeldText());
    run.changeStoredQuery(QStringLiteral("Q_RegnskabDetaljeret"), regnskabDetaljeretText(5));
    run.changeStoredQuery(QStringLiteral("Q_Kapfljournal_Tom"), kapfljournalTomText(5));
    run.changeStoredQuery(QStringLiteral("Q_Kapfljournal"), kapfljournalText(5));
}

void step6(UpgradeRun &run)
{
    // Each addField looks Kapflyvninger up again, so a failure of the first one does not skip the
    // second.
    run.addField(Kapflyvninger, field(QStringLiteral("MaxAntDuer"), FieldType::Integer));
    run.addField(Kapflyvninger, field(QStringLiteral("MaxAntSport"), FieldType::Integer));
}

void step7(UpgradeRun &run)
{
    // Each block is guarded once by its lookup: a field that exists already
    // does not stop the update after it.
    if (run.lookupTable(Kapflyvninger)) {
        // appendField relies on the lookup of the enclosing if; it does not look the table up
        // itself.
        run.appendField(Kapflyvninger, field(QStringLiteral("MaxAntMark"), FieldType::Integer));
        run.appendField(Kapflyvninger, field(QStringLiteral("GebyrSlag"), FieldType::Double, 0));
        // Sets GebyrSlag to 0 in every race, also where the field existed before this step.
        run.execute(QStringLiteral("UPDATE Kapflyvninger SET GebyrSlag = 0"));
        run.advance();
    }
    // This lookup clears the skip flag again, so a failure in the Kapflyvninger block does not
    // stop the Deltagere block.
    if (run.lookupTable(Deltagere)) {
        run.appendField(Deltagere, field(QStringLiteral("DueMarkering"), FieldType::YesNo, false));
        // Value(false) is stored as 0.
        run.execute(QStringLiteral("UPDATE Deltagere SET DueMarkering = ?"), {Value(false)});
        run.advance();
    }
    // Q_Regnskab is listed first because the texts after it read Q_Regnskab.
    for (const char16_t *name : {u"Q_Regnskab", u"Q_RegnskabDetaljeret", u"Q_Anmeld_Tom", u"Q_Anmeld",
                                 u"Q_Kapfljournal_Tom", u"Q_Kapfljournal"})
        run.changeStoredQuery(QString::fromUtf16(name), finalText(name));
}

void step8(UpgradeRun &run)
{
    // Without Deltagere there is nothing to convert; the lookup has already handled that case as a
    // tolerated error.
    if (!run.lookupTable(Deltagere))
        return;
    Database &db = run.db();
    const QString forening = QStringLiteral("Forening");
    const QString temp = QStringLiteral("Temp");

    // One transaction: a failure anywhere leaves Deltagere and the stored
    // queries as they were, so the old field goes only when its values are
    // safe in the new one.
    Transaction tx(db);
    // When the transaction could not be started, the step reports the database's error and changes
    // nothing.
    if (!run.check(tx.isActive()))
        return;

    // SQLite refuses to drop or rename a column while a view names it, and
    // checks every view when it does: the views step aside and come back
    // from their own statements afterwards.
    const auto views = db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name"));
    // The list of views is kept, so that each view can be created again from its stored sql at the
    // end.
    if (!run.check(views.has_value()))
        return;
    // Drops every view in the database, not only the views that name Forening. The first drop that
    // fails ends the step.
    for (const Row &view : *views)
        if (!run.check(db.dropStoredQuery(view[0].toText())))
            return;

    // The values come from Forening; without it there is nothing to keep,
    // and the field must not be dropped or replaced.
    if (!db.hasColumn(Deltagere, forening)) {
        // Reported as an error that is not tolerated, so the version is not written.
        run.handleError(DbError::make(SQLITE_ERROR, QStringLiteral("no such column: Deltagere.Forening")));
        return;
    }
    // A Temp left behind by an interrupted conversion is used as it is.
    if (db.hasColumn(Deltagere, temp))
        run.handleError(DbError::make(DbError::FieldDefinedTwice, QStringLiteral("duplicate column name: Temp")), true);
    else if (!run.check(db.addColumn(Deltagere, textField(temp, 10))))
        return;
    // Copies each row's Forening into Temp; sqlIdentifier quotes both column names inside the
    // statement.
    if (!run.execute(QStringLiteral("UPDATE Deltagere SET %1 = %2").arg(sqlIdentifier(temp), sqlIdentifier(forening))))
        return;
    // Dropped only after the copy has succeeded. The rename that follows gives the new column the
    // old column's name.
    if (!run.check(db.dropColumn(Deltagere, forening)))
        return;
    if (!run.check(db.renameColumn(Deltagere, temp, forening)))
        return;
    // Recreates the views in name order from their saved statements; the first one that fails ends
    // the step before the commit.
    for (const Row &view : *views)
        if (!run.check(db.execute(view[1].toText())))
            return;
    // advance runs whether or not the commit succeeded.
    run.check(tx.commit());
    run.advance();
}

void step9(UpgradeRun &run)
{
    // The width 250 is the same as EntryColumn::KommentarerWidth.
    run.addField(Deltagere, textField(QStringLiteral("Kommentarer"), 250));

    // Uge and Farvekode are both not null, and together they form the unique index PrimaryKey, so
    // the table holds at most one row for each week and colour code.
    ColumnDef uge = field(QStringLiteral("Uge"), FieldType::Byte);
    uge.notNull = true;
    ColumnDef farvekode = textField(QStringLiteral("Farvekode"), 2);
    farvekode.notNull = true;
    run.createTable(QStringLiteral("Kapflyvninger_X"),
                    {uge, farvekode, field(QStringLiteral("Kommentarer"), FieldType::Memo)},
                    UpgradeRun::UniqueIndex{QStringLiteral("PrimaryKey"), {QStringLiteral("Uge"), QStringLiteral("Farvekode")}});
}

} // namespace devires::UpgradeSteps
