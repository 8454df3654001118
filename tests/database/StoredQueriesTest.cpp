/*
 * Checks the stored queries that Schema::createTemplate puts in a fresh database. It covers their
 * output columns, the template's fixed rows, the prices Q_Regnskab computes from stakes and fees,
 * and the blank lines that pad reports to whole pages. It also checks expressions that must give
 * the same text and Null results as before, and that the TOM.MDB built into the program folder
 * matches the schema. Each test gets its own database from TemplateFixture. RegnskabTest adds a
 * small season in SetUp that both of its tests read.
 */
#include "TemplateFixture.h"

#include <QFile>

#include <cmath>
#include <map>

using namespace devires;

namespace {

// LIMIT 0 fetches no rows, but the prepared statement still reports its result columns. The name
// is put into the SQL unquoted. An invalid query records a failure and gives an empty list, which
// then also fails the comparison.
QStringList columnsOf(Database &db, const QString &query)
{
    Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(query));
    EXPECT_TRUE(st.isValid()) << query.toStdString() << ": " << st.error().description.toStdString();
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    return names;
}

// Splits on single spaces, so a doubled space would give an empty column name. Names that contain
// a space are made afterwards with replaceInStrings.
QStringList split(const char *list)
{
    return QString::fromUtf8(list).split(QLatin1Char(' '));
}

} // namespace

// The report layouts read the stored queries by name and column: the columns
// are a contract.
TEST_F(TemplateFixture, StoredQueriesHaveTheirOutputColumns)
{
    // Each list gives the exact columns in their exact order, because the report layouts depend on
    // both.
    const std::map<QString, QStringList> expected = {
        {QStringLiteral("Q_DuerPrFlyvning"), {QStringLiteral("Uge"), QStringLiteral("Farvekode"), QStringLiteral("Duer"),
                                              QStringLiteral("Due1"), QStringLiteral("Første due")}},
        {QStringLiteral("Q_Regnskab"),
         split("Uge Farvekode Station Slip Lbnr Ringnummer Sportsdue SektionA SektionB GruppeA GruppeB Pulje Elite Z_spil "
               "R_spil Forening DueMarkering S_Spil Duer Tild Geb Tilf Gebf P E Z R A1 A2 A3 A4 A5 A6 B1 B2 B3 B4 B5 B6 "
               "Slagspil S Beløb GebyrSlag Gebyr Tillæg_Fast Tillæg_Due GratisDuer")},
        {QStringLiteral("Q_RegnskabDetaljeret"),
         split("KFK Ugenr Station Kode Slag Ring_nummer Lobenr Køn SekA SekB GrpA GrpB Pulje Elite Z_spil R_spil Sportsdue "
               "Forening DueMarkering Beløb S SLabel Antal A ALabel U Ulabel X XLabel TotalLabel GebyrSlag Gebyr "
               "Tillæg_Fast Tillæg_Due GratisDuer")
             .replaceInStrings(QStringLiteral("Ring_nummer"), QStringLiteral("Ring nummer"))},
        {QStringLiteral("Q_Anmeld_Tom"),
         split("Uge Farvekode Station Slip Lbnr Ringnummer Køn Sportsdue SektionA SektionB GruppeA GruppeB Pulje Elite "
               "Z_spil R_spil Forening DueMarkering Slagnr Slagnavn Foreningsnr Sektion E_anlæg S_Spil Duer GebyrSlag "
               "Gebyr Tillæg_Fast Tillæg_Due GratisDuer")},
        {QStringLiteral("Q_Anmeld"),
         split("Nr Uge Farvekode Station Slip Lbnr Ringnummer Køn Sportsdue SektionA SektionB GruppeA GruppeB Pulje "
               "Elite Z_spil R_spil Forening DueMarkering Slagnr Slagnavn Foreningsnr Sektion E_anlæg S_Spil Duer "
               "GebyrSlag Gebyr Tillæg_Fast Tillæg_Due GratisDuer Pris")},
        {QStringLiteral("Q_Kapfljournal_Tom"),
         split("Ugenr KFK Ringnummer Lbnr Køn Sportsdue Station Afstand SlipD SlipT Duer SpilS SpilG SpilA GebyrSlag "
               "Gebyr Tillæg_Fast Tillæg_Due GratisDuer")},
        {QStringLiteral("Q_Kapfljournal"),
         split("Nr Ugenr KFK Ringnummer Lbnr Køn Sportsdue Station Afstand SlipD SlipT Duer SpilS SpilG SpilA "
               "GebyrSlag Gebyr Tillæg_Fast Tillæg_Due GratisDuer")},
        {QStringLiteral("Q_Statistik"),
         split("Statistiktype Uge KK Hastighed Ringnummer Kodenr Nr_egne Antal_egne Nr_forening Antal_forening "
               "Nr_sektion Antal_sektion Antal_præmier Station Sektionspoint Slagnavn Stationsnavn DueSortKey Afstand "
               "SlipDato")
             .replaceInStrings(QStringLiteral("_egne"), QStringLiteral(" egne"))
             .replaceInStrings(QStringLiteral("_forening"), QStringLiteral(" forening"))
             .replaceInStrings(QStringLiteral("_sektion"), QStringLiteral(" sektion"))
             .replaceInStrings(QStringLiteral("_præmier"), QStringLiteral(" præmier"))},
    };
    for (const auto &[query, columns] : expected)
        EXPECT_EQ(columnsOf(db, query), columns) << query.toStdString();
    // This query is compared with Q_RegnskabDetaljeret instead of having its own list, so the two
    // must always have the same columns.
    EXPECT_EQ(columnsOf(db, QStringLiteral("Q_Kapflyvningsanmeldelse")), columnsOf(db, QStringLiteral("Q_RegnskabDetaljeret")));
    // A stored query in the database that is not in Schema's list also fails here, even though the
    // loop above only looks up the listed names.
    EXPECT_EQ(db.storedQueryNames().size(), Schema::storedQueryNames().size());
}

TEST_F(TemplateFixture, TemplateHoldsDummyRowsAndTheVersion)
{
    // The template holds version 10, exactly the Dummy numbers 1 to 100, and one Generelt row.
    EXPECT_EQ(Schema::readVersion(db), 10);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) || ':' || min(Nr) || ':' || max(Nr) FROM Dummy")).toText(),
              QStringLiteral("100:1:100"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Generelt")).toInt(), 1);
}

// Prices of Q_Regnskab on a small season: one federation race with the loft
// game and three other races that pick their stake rows by colour code.
class RegnskabTest : public TemplateFixture {
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        // The Sektion values are far larger than the ZEF values (A1 1 against 100, P 7 against
        // 70), so each price shows which stake row was used.
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('ZEF', 1,2,3,4,5,6, 10,20,30,40,50,60, 7,8,9,11, 50)"));
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('Sektion', 100,200,300,400,500,600, 1000,2000,3000,4000,5000,6000,"
                            " 70,80,90,110, 500)"));
        // All four races share the week, station and fees. The fees are stored in hundredths:
        // Tillæg_Due 25 is 0.25, Gebyr 150 is 1.50, Tillæg_Fast 1000 is 10.00 and GebyrSlag 200 is
        // 2.00.
        const char *races[] = {"91", "94", "95", "89"};
        for (const char *kfk : races)
            exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Gebyr, \"Tillæg_Due\","
                                " \"Tillæg_Fast\", GebyrSlag) VALUES (20, ?, '001', '2015-05-09', 150, 25, 1000, 200)"),
                 {QString::fromLatin1(kfk)});
        // Only race 91 has the loft game, so only its rows get the S stake and S_Spil "X".
        exec(QStringLiteral("INSERT INTO Slagspil VALUES (20, '91')"));
        exec(QStringLiteral("INSERT INTO Stationer VALUES ('001', 'Padborg', 120.5)"));
        // Race 91: two pigeons share serial 0012; the lower ring number is the first pigeon.
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA, GruppeA, Pulje)"
                            " VALUES (20, '91', 'DK-13-0012', 2, 1, -1)"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionB, Elite)"
                            " VALUES (20, '91', 'DK-14-0012', 1, -1)"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', 'DK-12-0040')"));
        // Races 94, 95 and 89 each get the same pigeon with SektionA 1; race 95 also adds Pulje.
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA) VALUES (20, '94', 'DK-13-0012', 1)"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA, Pulje)"
                            " VALUES (20, '95', 'DK-13-0012', 1, -1)"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA) VALUES (20, '89', 'DK-13-0012', 1)"));
    }
};

TEST_F(RegnskabTest, PricesFollowStakesFeesAndTheFirstPigeon)
{
    struct Expect {
        const char *why, *kfk, *ring;
        double tilf, gebf, p, e, a1, a2, b1, s, belob;
        const char *sSpil;
    };
    // Fees per pigeon: 0.25 + 1.50; first pigeon also 10.00 + 2.00.
    const Expect cases[] = {
        {"first pigeon of 91: class 1 counted for section and group, loft game stake",
         "91", "DK-13-0012", 10, 2, 7, 0, 2, 2, 0, 50, 1.75 + 12 + 7 + 2 + 2, "X"},
        {"same serial, higher ring number: no fixed charges", "91", "DK-14-0012", 0, 0, 0, 8, 0, 0, 10, 0, 1.75 + 8 + 10, "X"},
        {"no games: fees only", "91", "DK-12-0040", 0, 0, 0, 0, 0, 0, 0, 0, 1.75, "X"},
        {"94 is a federation race: ZEF stakes", "94", "DK-13-0012", 10, 2, 0, 0, 1, 0, 0, 0, 1.75 + 12 + 1, nullptr},
        {"95 is a section race: Sektion stakes", "95", "DK-13-0012", 10, 2, 70, 0, 100, 0, 0, 0, 1.75 + 12 + 70 + 100, nullptr},
        {"89 is below the federation range: Sektion stakes", "89", "DK-13-0012", 10, 2, 0, 0, 100, 0, 0, 0, 1.75 + 12 + 100, nullptr},
    };
    // Six entries give exactly six rows, one per race and ring number.
    const auto all = rows(QStringLiteral("SELECT * FROM Q_Regnskab"));
    ASSERT_EQ(all.size(), 6u);
    for (const Expect &c : cases) {
        const Row *row = nullptr;
        // Race 91 has two pigeons with serial 0012, so a row is matched on colour code and full
        // ring number, not on Lbnr.
        for (const Row &r : all)
            if (r[u"Farvekode"].toText() == QLatin1String(c.kfk) && r[u"Ringnummer"].toText() == QLatin1String(c.ring))
                row = &r;
        ASSERT_NE(row, nullptr) << c.why;
        const Row &r = *row;
        EXPECT_DOUBLE_EQ(r[u"Tild"].toDouble(), 0.25) << c.why;
        EXPECT_DOUBLE_EQ(r[u"Geb"].toDouble(), 1.5) << c.why << " (150 hundredths must not divide to 1)";
        EXPECT_DOUBLE_EQ(r[u"Tilf"].toDouble(), c.tilf) << c.why;
        EXPECT_DOUBLE_EQ(r[u"Gebf"].toDouble(), c.gebf) << c.why;
        EXPECT_DOUBLE_EQ(r[u"P"].toDouble(), c.p) << c.why;
        EXPECT_DOUBLE_EQ(r[u"E"].toDouble(), c.e) << c.why;
        EXPECT_DOUBLE_EQ(r[u"A1"].toDouble(), c.a1) << c.why;
        EXPECT_DOUBLE_EQ(r[u"A2"].toDouble(), c.a2) << c.why;
        EXPECT_DOUBLE_EQ(r[u"B1"].toDouble(), c.b1) << c.why;
        EXPECT_DOUBLE_EQ(r[u"S"].toDouble(), c.s) << c.why;
        EXPECT_DOUBLE_EQ(r[u"Beløb"].toDouble(), c.belob) << c.why;
        if (c.sSpil)
            EXPECT_EQ(r[u"S_Spil"].toText(), QLatin1String(c.sSpil)) << c.why;
        else
            EXPECT_TRUE(r[u"S_Spil"].isNull()) << c.why;
        // Lbnr is the last four characters of the ring number, for example "0012" from
        // "DK-13-0012".
        EXPECT_EQ(r[u"Lbnr"].toText(), QString::fromLatin1(c.ring).right(4)) << c.why;
        // The release date '2015-05-09' is shown day first, with leading zeros and " / " between
        // day and month.
        EXPECT_EQ(r[u"Slip"].toText(), QStringLiteral("09 / 05 2015")) << c.why;
    }
}

TEST_F(RegnskabTest, DetailedAccountAndEntryFormBuildOnThePrices)
{
    // The detailed query's ring column has a space in its name, so it must be quoted as "Ring
    // nummer".
    const auto detail = rows(QStringLiteral(
        "SELECT * FROM Q_RegnskabDetaljeret WHERE KFK = '91' AND \"Ring nummer\" = 'DK-13-0012'"));
    ASSERT_EQ(detail.size(), 1u);
    const Row &d = detail.front();
    EXPECT_EQ(d[u"Station"].toText(), QStringLiteral("Padborg"));
    EXPECT_EQ(d[u"Pulje"].toText(), QStringLiteral("X"));
    EXPECT_TRUE(d[u"Elite"].isNull());
    EXPECT_DOUBLE_EQ(d[u"S"].toDouble(), 50);
    EXPECT_EQ(d[u"SLabel"].toText(), QStringLiteral("Indskud i slagspil S"));
    EXPECT_EQ(d[u"Antal"].toInt(), 3);

    const auto form = rows(QStringLiteral(
        "SELECT Pris, SektionA, GruppeB, Pulje FROM Q_Anmeld WHERE Farvekode = '91' AND Ringnummer = 'DK-13-0012'"));
    ASSERT_EQ(form.size(), 1u);
    // Pris is that entry's Beløb of 24.75 plus the loft-game stake 50, which gives 74.75.
    EXPECT_DOUBLE_EQ(form.front()[0].toDouble(), 50 + 1.75 + 12 + 7 + 2 + 2) << "the price includes the loft game";
    EXPECT_EQ(form.front()[1].toText(), QStringLiteral("2")) << "classes are shown as text";
    EXPECT_TRUE(form.front()[2].isNull());
    EXPECT_EQ(form.front()[3].toInt(), -1) << "yes/no true is -1";
}

// Entry forms fill whole pages of 27 lines, race journals of 36.
TEST_F(TemplateFixture, ReportsPadEachRaceToWholePages)
{
    // 0 to 27 entries fill one entry-form page of 27 lines and 28 need two (54). The journal moves
    // from 36 to 72 lines only at 37 entries. Even 0 entries give a full page.
    struct {
        int entries, anmeldRows, journalRows;
    } cases[] = {{0, 27, 36}, {5, 27, 36}, {27, 27, 36}, {28, 54, 36}, {30, 54, 36}, {36, 54, 36}, {37, 54, 72}};
    // Each case uses its own week, so the rows of earlier cases are not counted again.
    int week = 1;
    for (const auto &c : cases) {
        Transaction tx(db);
        exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (?, '11')"), {week});
        for (int i = 0; i < c.entries; ++i)
            exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (?, '11', ?)"),
                 {week, QStringLiteral("DK-14-%1").arg(i + 1, 4, 10, QLatin1Char('0'))});
        ASSERT_TRUE(tx.commit());
        // Blank lines are the rows whose Ringnummer is Null, so their count must equal the
        // padding, for example 54 - 28 = 26.
        const auto anmeld = rows(QStringLiteral("SELECT Nr, Ringnummer FROM Q_Anmeld WHERE Uge = %1").arg(week));
        EXPECT_EQ(int(anmeld.size()), c.anmeldRows) << c.entries << " entries";
        int blanks = 0;
        for (const Row &r : anmeld)
            blanks += r[1].isNull() ? 1 : 0;
        EXPECT_EQ(blanks, c.anmeldRows - c.entries) << c.entries << " entries";
        if (!anmeld.empty() && c.entries > 0) {
            EXPECT_FALSE(anmeld.front()[1].isNull()) << "entries come before the blank lines";
        }
        // count(*) always returns exactly one row, so front() is safe even when no rows match.
        const auto journal = rows(QStringLiteral("SELECT count(*) FROM Q_Kapfljournal WHERE Ugenr = %1").arg(week));
        EXPECT_EQ(journal.front()[0].toInt(), c.journalRows) << c.entries << " entries";
        ++week;
    }
}

// Where the old engine's "&" read Null as empty text, SQLite's "||" gives Null;
// its dates had no leading zeros in "d/m"; its Format of a Null gave Null.
TEST_F(TemplateFixture, TranslatedExpressionsKeepTheOldResults)
{
    // The week 6 race has no release date, which tests the Null case of SlipD.
    exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Slipdato, Sliptid) VALUES (5, '91', '2015-04-05', '07:30')"));
    exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (6, '91')"));
    exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue, SektionB, Pulje, R_spil)"
                        " VALUES (5, '91', 'DK-14-0001', -1, 3, -1, -1)"));
    const auto journal = rows(QStringLiteral(
        "SELECT SlipD, SpilS, SpilG, SpilA, Sportsdue FROM Q_Kapfljournal WHERE Ugenr = 5 AND Nr = 0"));
    ASSERT_EQ(journal.size(), 1u);
    // '2015-04-05' becomes "5/4": day, then month, with no leading zeros.
    EXPECT_EQ(journal[0][0].toText(), QStringLiteral("5/4"));
    // SektionB 3 gives "B3" while SektionA is Null. SpilG, built from the Null group classes, is
    // empty text, not Null.
    EXPECT_EQ(journal[0][1].toText(), QStringLiteral("B3")) << "a Null class joins as empty text";
    EXPECT_EQ(journal[0][2].toText(), QString());
    EXPECT_FALSE(journal[0][2].isNull());
    // This entry sets both Pulje and R_spil to -1 and shows "PR".
    EXPECT_EQ(journal[0][3].toText(), QStringLiteral("PR"));
    EXPECT_EQ(journal[0][4].toText(), QStringLiteral("*"));
    const auto noDate = rows(QStringLiteral("SELECT SlipD FROM Q_Kapfljournal WHERE Ugenr = 6 LIMIT 1"));
    ASSERT_EQ(noDate.size(), 1u);
    EXPECT_TRUE(noDate[0][0].isNull());

    // Slagnr '007' selects the Statistik rows with Kodenr 7, so the Kodenr 8 row is left out of
    // the result.
    exec(QStringLiteral("UPDATE Generelt SET Slagnr = '007', Slagnavn = 'Solhøj'"));
    exec(QStringLiteral("INSERT INTO Stationer VALUES ('012', 'Hamburg', 300)"));
    exec(QStringLiteral("INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr, Station) VALUES ('05', '91', '220-14-0001', 7, '012')"));
    exec(QStringLiteral("INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr) VALUES ('05', '91', NULL, 7)"));
    exec(QStringLiteral("INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr) VALUES ('05', '91', 'DK-14-0002', 8)"));
    const auto stat = rows(QStringLiteral("SELECT DueSortKey, Slagnavn, Stationsnavn, SlipDato, Afstand FROM Q_Statistik ORDER BY DueSortKey"));
    ASSERT_EQ(stat.size(), 2u) << "only the loft's own results (Kodenr 7 = '007')";
    EXPECT_EQ(stat[0][0].toText(), QString()) << "a Null ring number sorts as empty text";
    EXPECT_FALSE(stat[0][0].isNull());
    // '220-14-0001' sorts as "140001220": the year, then the serial, then the leading group.
    EXPECT_EQ(stat[1][0].toText(), QStringLiteral("140001220"));
    EXPECT_EQ(stat[1][1].toText(), QStringLiteral("Solhøj"));
    EXPECT_EQ(stat[1][2].toText(), QStringLiteral("Hamburg"));
    // The text week '05' must match race week 5 to find the race's release date.
    EXPECT_EQ(stat[1][3].toDate(), QDate(2015, 4, 5)) << "week '05' matches race week 5";

    // With Slagnr '000' no Kodenr matches, so the earlier rows also drop out and the whole result
    // is empty.
    exec(QStringLiteral("UPDATE Generelt SET Slagnr = '000'"));
    exec(QStringLiteral("INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr) VALUES ('05', '91', 'DK-14-0003', NULL)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Q_Statistik")).size(), 0u) << "a Null Kodenr is no loft number";
}

TEST(BuiltTemplate, ProgramFolderHoldsTheCurrentTemplate)
{
    // DEVIRES_PROGRAM_DIR is a string literal from the build, joined to the file name at compile
    // time.
    const QString path = QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB");
    ASSERT_TRUE(QFile::exists(path)) << "the build makes TOM.MDB";
    Database db;
    ASSERT_TRUE(db.open(path));
    EXPECT_EQ(Schema::readVersion(db), Schema::CurrentVersion);
    EXPECT_EQ(db.storedQueryNames().size(), Schema::storedQueryNames().size());
    for (const QString &name : Schema::storedQueryNames())
        EXPECT_EQ(db.storedQuerySql(name).value_or(QString()), Schema::storedQuerySql(name)) << name.toStdString();
    // In "delete" journal mode SQLite keeps the database as one file between transactions, with no
    // -wal companion.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")).toText(), QStringLiteral("delete"));
}
