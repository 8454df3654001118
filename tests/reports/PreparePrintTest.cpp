/*
 * Tests of PreparePrint: each test builds PrintChoices with the fixture's entrySide or results
 * helpers, runs them through PreparePrint (directly or via prepare), and checks the PreparedReport
 * it returns (rows, statement, layout path, title and stored query) or else the refusal and the
 * one message shown. The session's member database is shared state: PreparePrint writes its
 * statement into a stored query such as Q_Anmeld or Q_Statistik, so several tests record that
 * stored text first and check it afterwards to prove a refused or failed preparation left it
 * alone.
 */
#include "tests/reports/ReportFixture.h"

#include "database/SchemaUpgrade.h"

#include <QFileInfo>

#include <functional>
#include <map>

namespace {

using Kind = PrintChoices::Kind;
using Sort = PrintChoices::Sort;

// Adds nothing of its own; the session, the messages and the helpers all come from ReportFixture.
class PreparePrintTest : public ReportFixture {};

TEST_F(PreparePrintTest, TheEntryFormListsEveryRaceOfTheWeekPaddedToWholePages)
{
    // No race text is given, so every race of the chosen week is printed.
    const PreparedReport report = prepare(entrySide(Kind::Korrektionsskema));
    // A std::map keyed by colour code makes the comparison with expected independent of row order.
    std::map<QString, int> rowsPerRace;
    for (const Row &row : report.rows) {
        // The fixture also has an entry in week 21, so a row from that week would mean the week
        // filter was ignored.
        EXPECT_EQ(row[u"Uge"].toInt(), 20) << "week 21 has an entry but was not chosen";
        ++rowsPerRace[row[u"Farvekode"].toText()];
    }
    // Races without entries get a page of 27 blank lines; 5 or 10 entries are padded to 27.
    const std::map<QString, int> expected = {{QStringLiteral("91"), 27}, {QStringLiteral("92"), 27},
                                             {QStringLiteral("93"), 27}, {QStringLiteral("94"), 27},
                                             {QStringLiteral("96"), 27}, {QStringLiteral("98"), 27},
                                             {QStringLiteral("99"), 27}};
    EXPECT_EQ(rowsPerRace, expected);
    // Entry rows come first and carry real numbers, so the first row must be entry 0 with the
    // fixture's first ring.
    EXPECT_EQ(report.rows.front()[u"Nr"].toInt(), 0) << "the entries come before the blank lines";
    EXPECT_EQ(report.rows.front()[u"Ringnummer"].toText(), ring(1));
    // The layout reads Q_Anmeld, so the text stored there must be exactly the statement whose rows
    // were checked above.
    EXPECT_EQ(session.memberDb.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString()).trimmed(),
              report.statement.trimmed())
        << "the stored query holds the statement whose rows the layout gets";

    // Each entry's price is its fee plus the loft game, as Q_Regnskab has it.
    const double pris = session.memberDb
                            .scalar(QStringLiteral("SELECT sum(S + \"Beløb\") FROM Q_Regnskab WHERE Uge = 20"))
                            .toDouble();
    // Every row is summed, blank lines included; they must add nothing for the total to equal
    // Q_Regnskab's.
    double sum = 0;
    for (const Row &row : report.rows)
        sum += row[u"Pris"].toDouble();
    EXPECT_DOUBLE_EQ(sum, pris);
}

TEST_F(PreparePrintTest, TheLayoutTitleAndStoredQueryFollowTheChoices)
{
    // The by-ring choice is built first and is then used as one row of the table.
    PrintChoices byRing = results(Sort::Ringnummer);
    const struct {
        const char *why;
        PrintChoices choices;
        const char *layout, *title, *query;
    } cases[] = {
        {"entry form", entrySide(Kind::Korrektionsskema), "ANMELD.RPT", "Anmeldelse", "Q_Anmeld"},
        {"account of one race", entrySide(Kind::Regnskab, QStringLiteral("91 - Hamborg")), "KAPANM.RPT", "Regnskab",
         "Q_RegnskabDetaljeret"},
        {"account of all races", entrySide(Kind::Regnskab), "KAPANM2.RPT", "Regnskab", "Q_RegnskabDetaljeret"},
        {"an empty race box means all races", entrySide(Kind::Regnskab, QString()), "KAPANM2.RPT", "Regnskab",
         "Q_RegnskabDetaljeret"},
        {"race journal", entrySide(Kind::Kapflyvningsjournal, QStringLiteral("94 - Hamborg")), "KAPJOURN.RPT",
         "Kapflyvningsjournal", "Q_Kapfljournal"},
        {"results by race", results(), "STAT.RPT", "Statistik", "Q_Statistik"},
        {"results by ring number", byRing, "STAT2.RPT", "Statistik", "Q_Statistik"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const PreparedReport report = prepare(c.choices);
        // Only the file name is compared, because the directory the layouts live in depends on
        // where the tests run.
        EXPECT_EQ(QFileInfo(report.layoutPath).fileName(), QLatin1String(c.layout));
        EXPECT_TRUE(QFileInfo::exists(report.layoutPath));
        EXPECT_EQ(report.title, QLatin1String(c.title));
        EXPECT_EQ(report.storedQuery, QLatin1String(c.query));
    }
    // One race: only its rows.
    const PreparedReport one = prepare(entrySide(Kind::Kapflyvningsjournal, QStringLiteral("94 - Hamborg")));
    // One race of the journal gets 36 lines in all: its 10 entries plus 26 blank lines.
    EXPECT_EQ(one.rows.size(), 36u) << "ten entries and 26 blank lines";
    // removeDuplicates returns how many it removed: 36 rows that share one KFK value give 35, so
    // every row belongs to race 94.
    EXPECT_EQ(column(one, QStringLiteral("KFK")).removeDuplicates(), 35);
}

TEST_F(PreparePrintTest, RefusalsNameWhatIsMissingAndRewriteNothing)
{
    const QString before = session.memberDb.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString());
    PrintChoices noSort = results(Sort::None);
    PrintChoices badResultWeek = results();
    // The result week takes only digits, so "x" is refused even though a sort order is chosen.
    badResultWeek.resUge = QStringLiteral("x");
    const struct {
        const char *why;
        PrintChoices choices;
        const char *message;
        PrepareResult::Refusal refusal;
    } cases[] = {
        {"no kind", entrySide(Kind::None), "Vælg en rapporttype.", PrepareResult::Refusal::Kind},
        {"no week", [] { PrintChoices c = entrySide(Kind::Korrektionsskema); c.anmUge.clear(); return c; }(),
         "Angiv uge.", PrepareResult::Refusal::Week},
        {"week 0", [] { PrintChoices c = entrySide(Kind::Regnskab); c.anmUge = QStringLiteral("0"); return c; }(),
         "Angiv uge.", PrepareResult::Refusal::Week},
        {"week 54", [] { PrintChoices c = entrySide(Kind::Regnskab); c.anmUge = QStringLiteral("54"); return c; }(),
         "Angiv uge.", PrepareResult::Refusal::Week},
        {"SQL where the week goes unquoted",
         [] { PrintChoices c = entrySide(Kind::Korrektionsskema); c.anmUge = QStringLiteral("20 OR 1=1"); return c; }(),
         "Angiv uge.", PrepareResult::Refusal::Week},
        {"no sort order", noSort, "Vælg sortering.", PrepareResult::Refusal::Sort},
        {"a result week that is no number", badResultWeek, "Angiv uge.", PrepareResult::Refusal::Week},
    };
    // Each case clears the messages first, so the single message counted belongs to that case
    // alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        messages.clear();
        const PrepareResult r = PreparePrint(session, c.choices, messages);
        EXPECT_FALSE(r.report.has_value());
        EXPECT_EQ(r.refusal, c.refusal);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Fejl"));
        EXPECT_EQ(messages.shown()[0].icon, Messages::Icon::Exclamation);
    }
    // After all seven refusals, Q_Anmeld still holds the text it had before them.
    EXPECT_EQ(session.memberDb.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString()), before);
}

TEST_F(PreparePrintTest, TypedTextIsMatchedLiterallyOrAsAPatternNeverAsSql)
{
    // A race text shorter than two characters is a colour code of that length.
    EXPECT_TRUE(prepare(entrySide(Kind::Korrektionsskema, QStringLiteral("9"))).rows.empty());
    // The quotes and OR are part of the race text, so no race matches it; treated as SQL it would
    // match every row.
    EXPECT_TRUE(prepare(entrySide(Kind::Regnskab, QStringLiteral("9' OR '1'='1"))).rows.empty());

    const struct {
        const char *pattern;
        QStringList rings;
    } cases[] = {
        {"123-*", {QStringLiteral("123-19-0040"), QStringLiteral("123-20-0020")}},
        {"050-20-001?", {QStringLiteral("050-20-0010")}},
        {"12'3*", {}},
        {"%", {}},
        {"050_20_0010", {}},
    };
    // Only * and ? act as wildcards. A quote, % and _ are literal characters here, so those
    // patterns find no ring.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        PrintChoices choices = results(Sort::Ringnummer);
        choices.ringnr = QString::fromLatin1(c.pattern);
        QStringList rings = column(prepare(choices), QStringLiteral("Ringnummer"));
        // Sorted so that the order of the result rows does not matter.
        rings.sort();
        EXPECT_EQ(rings, c.rings);
    }
}

TEST_F(PreparePrintTest, TheResultFiltersSelectTheRows)
{
    PrintChoices everything = results();
    // With both flags on nothing is filtered out, so the statement has no WHERE clause and all
    // five result rows come back.
    everything.duerUdenHjemk = true;
    everything.medtagForenFlyvn = true;
    const PreparedReport all = prepare(everything);
    EXPECT_FALSE(all.statement.contains(QLatin1String("WHERE"))) << "no filter, no WHERE clause";
    EXPECT_EQ(all.rows.size(), 5u);

    // The default choices leave out the pigeon that did not home and the club race, so 5 rows
    // become 3.
    const PreparedReport homedFederation = prepare(results());
    EXPECT_EQ(homedFederation.rows.size(), 3u) << "without the pigeon that did not home and the club race";

    PrintChoices week5 = results();
    // The week typed as 5 must match the results file's zero-padded "05".
    week5.resUge = QStringLiteral("5");
    EXPECT_EQ(column(prepare(week5), QStringLiteral("Ringnummer")), QStringList{QStringLiteral("123-19-0040")})
        << "week 5 from the list matches the results file's \"05\"";
}

TEST_F(PreparePrintTest, TheRaceBoxListsTheWeeksRaces)
{
    const auto items = RaceListItems(session.memberDb, 20);
    ASSERT_TRUE(items.has_value());
    // The 8 items are the "all races" entry followed by the 7 races of week 20 that the entry form
    // counts.
    EXPECT_EQ(items->size(), 8);
    EXPECT_EQ(items->first(), QStringLiteral("Alle kapflyvninger"));
    EXPECT_EQ(items->at(1), QStringLiteral("91 - Hamborg"));
}

} // namespace

namespace {

// An upgrade run again on a complete database leaves every number in Dummy
// twice; the printed forms still get one blank line per number.
TEST_F(PreparePrintTest, BlankLinesCountEachNumberOfDummyOnce)
{
    // Copies every Dummy number into the table, so each number now appears twice.
    ASSERT_TRUE(session.memberDb.execute(QStringLiteral("INSERT INTO Dummy (Nr) SELECT Nr FROM Dummy")));
    const struct {
        Kind kind;
        const char *raceColumn;
        int lines;
    } forms[] = {{Kind::Korrektionsskema, "Farvekode", 27}, {Kind::Kapflyvningsjournal, "KFK", 36}};
    for (const auto &form : forms) {
        std::map<QString, int> rowsPerRace;
        for (const Row &row : prepare(entrySide(form.kind)).rows)
            ++rowsPerRace[row[QString::fromLatin1(form.raceColumn)].toText()];
        // Each race must still have the form's usual line count (27 or 36), not twice that many.
        ASSERT_EQ(rowsPerRace.size(), 7u) << form.raceColumn;
        for (const auto &[race, rows] : rowsPerRace)
            EXPECT_EQ(rows, form.lines) << form.raceColumn << " " << race.toStdString();
    }
}

// The blank lines' queries were made faster after databases reached the
// current version: such a database gets the new text when it is opened, and
// the rows stay the same.
TEST_F(PreparePrintTest, ADatabaseAtTheCurrentVersionGetsTheRevisedBlankLineQueries)
{
    const QString oldText = QStringLiteral(
        "SELECT Kapflyvninger.Uge AS Uge, Kapflyvninger.Farvekode AS Farvekode, Stationer.Navn AS Station,"
        " strftime('%d / %m %Y', Kapflyvninger.Slipdato) AS Slip, NULL AS Lbnr, NULL AS Ringnummer, NULL AS \"Køn\","
        " 0 AS Sportsdue, NULL AS SektionA, NULL AS SektionB, NULL AS GruppeA, NULL AS GruppeB, 0 AS Pulje, 0 AS Elite,"
        " 0 AS Z_spil, 0 AS R_spil, NULL AS Forening, 0 AS DueMarkering, (SELECT Slagnr FROM Generelt LIMIT 1) AS Slagnr,"
        " (SELECT Slagnavn FROM Generelt LIMIT 1) AS Slagnavn, (SELECT Foreningsnr FROM Generelt LIMIT 1) AS Foreningsnr,"
        " (SELECT Sektion FROM Generelt LIMIT 1) AS Sektion, (SELECT \"E_anlæg\" FROM Generelt LIMIT 1) AS \"E_anlæg\","
        " iif(Slagspil.Uge, 'X', NULL) AS S_Spil, iif(Q_DuerPrFlyvning.Duer IS NULL, 0, Q_DuerPrFlyvning.Duer) AS Duer,"
        " Kapflyvninger.GebyrSlag AS GebyrSlag, Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger.\"Tillæg_Fast\" AS \"Tillæg_Fast\","
        " Kapflyvninger.\"Tillæg_Due\" AS \"Tillæg_Due\", Kapflyvninger.GratisDuer AS GratisDuer"
        " FROM Kapflyvninger LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr"
        " LEFT JOIN Slagspil ON Kapflyvninger.Uge = Slagspil.Uge AND Kapflyvninger.Farvekode = Slagspil.Farvekode"
        " LEFT JOIN Q_DuerPrFlyvning ON Kapflyvninger.Uge = Q_DuerPrFlyvning.Uge"
        " AND Kapflyvninger.Farvekode = Q_DuerPrFlyvning.Farvekode");
    Database &db = session.memberDb;
    // ORDER BY gives the old and the revised text the same row order, so the rows can be compared
    // one by one.
    const QString rowsSql = QStringLiteral("SELECT * FROM Q_Anmeld_Tom ORDER BY Uge, Farvekode");
    // The revised rows are read before the stored query is overwritten with the old text.
    const auto revisedRows = db.select(rowsSql);
    ASSERT_TRUE(db.setStoredQuerySql(QStringLiteral("Q_Anmeld_Tom"), oldText));
    const auto oldRows = db.select(rowsSql);
    ASSERT_TRUE(oldRows && revisedRows);
    ASSERT_EQ(oldRows->size(), revisedRows->size());
    for (size_t i = 0; i < oldRows->size(); ++i)
        EXPECT_EQ((*oldRows)[i].values(), (*revisedRows)[i].values()) << i;

    // The database is already at the current version, yet the upgrade replaces the old query text
    // with the schema's own, and shows no message.
    EXPECT_EQ(UpgradeSchema(db, messages), UpgradeResult::Current);
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Anmeld_Tom")).value_or(QString()).trimmed(),
              Schema::storedQuerySql(QStringLiteral("Q_Anmeld_Tom")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A file that takes no write prints all the same: the rows come from the
// report's own statement, the stored query keeps the text it had, and no
// word is said about changes the user never made. (A full or write-protected
// drive: the command line's tests.)
TEST_F(PreparePrintTest, ADatabaseThatTakesNoWritePrintsAndKeepsItsStoredQuery)
{
    Database &db = session.memberDb;
    const QString path = db.path();
    const PrintChoices choices = entrySide(Kind::Korrektionsskema, QStringLiteral("91 - Hamborg"));
    // Preparing this report writes its statement into Q_Anmeld.
    const PreparedReport writable = prepare(choices);
    // Preparing a different report leaves other text in Q_Anmeld, so a rewrite during the cases
    // below would change it and be caught.
    prepare(entrySide(Kind::Korrektionsskema)); // the stored text is now that of another report
    const QString before = db.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString());
    ASSERT_NE(before, writable.statement);

    // A second connection to the same file; it takes the write lock in the second case.
    Database other; // another program, in the middle of a change
    const struct {
        const char *why;
        std::function<void()> begin, end;
    } cases[] = {
        {"opened read-only",
         [&] { db.close(); ASSERT_TRUE(db.openReadOnly(path)); },
         [&] { db.close(); ASSERT_TRUE(db.open(path)); }},
        {"another program holds the write lock",
         [&] { ASSERT_TRUE(other.open(path) && other.beginImmediate()); db.setBusyTimeout(50); },
         [&] { other.rollback(); other.close(); db.setBusyTimeout(Database::DefaultBusyTimeout); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        messages.clear();
        // The end step runs before the checks, so a failed check cannot leave the database
        // read-only or locked for the next case.
        c.begin();
        const PrepareResult r = PreparePrint(session, choices, messages);
        c.end();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString()), before);
        // The checks below dereference the report, so a missing report is recorded as a failure
        // and the case is skipped.
        if (!r.report) {
            ADD_FAILURE() << "no report";
            continue;
        }
        EXPECT_EQ(r.report->statement, writable.statement);
        EXPECT_EQ(column(*r.report, QStringLiteral("Ringnummer")), column(writable, QStringLiteral("Ringnummer")));
        EXPECT_EQ(r.report->layoutPath, writable.layoutPath);
    }

    // A statement the database refuses is an error still, told as before.
    ASSERT_TRUE(db.dropStoredQuery(QStringLiteral("Q_Anmeld")));
    messages.clear();
    EXPECT_FALSE(PreparePrint(session, choices, messages).report.has_value());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Q_Anmeld"))) << messages.shown()[0].text.toStdString();
}

// A target that cannot take the report refuses it before the stored query
// is touched; the check comes after the choices, with the report's title.
TEST_F(PreparePrintTest, ATargetRefusedChangesNothing)
{
    const QString before = session.memberDb.storedQuerySql(QStringLiteral("Q_Statistik")).value_or(QString());
    QStringList asked;
    // The target check stands in for the print target: it records each report title it is asked
    // about and refuses every report.
    const auto refuse = [&](const QString &title) {
        asked << title;
        return false;
    };
    // A missing sort order is refused before the target is asked, so the target never sees that
    // report.
    EXPECT_EQ(PreparePrint(session, results(Sort::None), messages, refuse).refusal, PrepareResult::Refusal::Sort);
    EXPECT_TRUE(asked.isEmpty()) << "the choices come first";
    messages.clear();
    // Valid choices reach the target, which refuses the report titled "Statistik"; no message is
    // shown and Q_Statistik is left as it was.
    const PrepareResult r = PreparePrint(session, results(), messages, refuse);
    EXPECT_FALSE(r.report.has_value());
    EXPECT_EQ(r.refusal, PrepareResult::Refusal::Target);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Statistik")});
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(session.memberDb.storedQuerySql(QStringLiteral("Q_Statistik")).value_or(QString()), before);
}

} // namespace
