/*
 * Tests the report engine at two levels: through the program's own layouts on the fixture's member
 * database, and on a small inline layout with a hand-built table. The fixture-based tests turn
 * print choices into a prepared report, load it into a ReportDocument, and then inspect the placed
 * bands page by page, the formatted values, or a saved PDF. raceWithEntries and week30 build a
 * week-30 race whose entry count sizes the output. textsOf gathers one band's texts so they can be
 * compared with a database query. The last test checks paging, repeated group headers and sums by
 * scope with no database at all.
 */
#include "reports/engine/LayoutReader.h"
#include "reports/engine/ValueFormat.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/FileFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The variable only makes the registration run during static initialisation; gtest owns the
// environment and runs its SetUp before the first test.
const ::testing::Environment *const gui = ::testing::AddGlobalTestEnvironment(new GuiApplication);

using Kind = PrintChoices::Kind;

class ReportEngineTest : public ReportFixture {
protected:
    // A failed load is recorded with the loader's error, but the document is still returned so the
    // caller's own checks show what is missing.
    rpt::ReportDocument load(const PrintChoices &choices)
    {
        rpt::ReportDocument document;
        QString error;
        EXPECT_TRUE(loadReport(prepare(choices), document, &error)) << error.toStdString();
        return document;
    }

    // Race 91 of week 30 with n entries.
    void raceWithEntries(int n)
    {
        // One transaction around every insert. The commit is asserted last, so a failed commit
        // ends the helper before the caller loads a report.
        Transaction tx(session.memberDb);
        exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato) VALUES (30, '91', '001', '2015-07-25')"));
        for (int i = 1; i <= n; ++i) {
            // Zero-padded to four digits, so entry 7 becomes "400-20-0007". The page test deletes
            // these pigeons by their "400-" prefix.
            const QString r = QStringLiteral("400-20-%1").arg(i, 4, 10, QLatin1Char('0'));
            exec(QStringLiteral("INSERT INTO Duer VALUES (?, 'A', -1, 0)"), {r});
            entry(30, QStringLiteral("91"), r);
        }
        ASSERT_TRUE(tx.commit());
    }

    static PrintChoices week30(Kind kind)
    {
        // Entry-side choices for the single race "91 - Hamborg", with the week moved from the
        // fixture's 20 to 30.
        PrintChoices c = entrySide(kind, QStringLiteral("91 - Hamborg"));
        c.anmUge = QStringLiteral("30");
        return c;
    }

    // The texts of the placed bands of a kind, in page order.
    static QList<QStringList> textsOf(const rpt::ReportDocument &document, const rpt::Band *band)
    {
        // Bands are matched by address, so the band must point into this document's own layout.
        // Each placement gives one list, so a band placed on two pages yields two lists.
        QList<QStringList> found;
        for (const rpt::Page &page : document.pages())
            for (const rpt::PlacedBand &placed : page.bands)
                if (placed.band == band) {
                    QStringList texts;
                    for (const rpt::PlacedElement &e : placed.elements)
                        texts << e.text;
                    found << texts;
                }
        return found;
    }
};

// The form holds 27 lines a page: 27 entries fit one page, and 28 need a second. The journal fits
// 30 entries on one page and needs two for 37. Even 0 entries gives one page of each.
TEST_F(ReportEngineTest, EntryFormAndJournalFillWholePages)
{
    const struct {
        int entries, formPages, journalPages;
    } cases[] = {{0, 1, 1}, {27, 1, 1}, {28, 2, 1}, {30, 2, 1}, {37, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        Transaction tx(session.memberDb);
        // The cases share one database, so week 30 and its pigeons are cleared before
        // raceWithEntries inserts the case's entries again.
        exec(QStringLiteral("DELETE FROM Deltagere WHERE Uge = 30"));
        exec(QStringLiteral("DELETE FROM Kapflyvninger WHERE Uge = 30"));
        exec(QStringLiteral("DELETE FROM Duer WHERE Ringnummer LIKE '400-%'"));
        ASSERT_TRUE(tx.commit());
        raceWithEntries(c.entries);
        const rpt::ReportDocument form = load(week30(Kind::Korrektionsskema));
        EXPECT_EQ(form.pageCount(), c.formPages);
        for (const rpt::Page &page : form.pages())
            EXPECT_EQ(page.rows.size(), 27) << "every page of the form has its 27 lines";
        EXPECT_EQ(load(week30(Kind::Kapflyvningsjournal)).pageCount(), c.journalPages);
    }
}

// Each race's footer total must equal Q_Regnskab's sum of Beløb plus S for week 20. The summary
// must equal the sum of all those race totals.
TEST_F(ReportEngineTest, TheAccountsTotalsAreThoseOfQRegnskab)
{
    const rpt::ReportDocument account = load(entrySide(Kind::Regnskab));
    const rpt::Layout &layout = account.layout();
    const auto perRace = session.memberDb.select(
        QStringLiteral("SELECT Farvekode, sum(\"Beløb\" + S) FROM Q_Regnskab WHERE Uge = 20 GROUP BY Farvekode ORDER BY Farvekode"));
    ASSERT_TRUE(perRace.has_value());
    // The first group's footer is placed once per race with entries, in the same order as the
    // query's ORDER BY Farvekode, which the index pairing below relies on.
    const QList<QStringList> footers = textsOf(account, &*layout.groups[0].footer);
    ASSERT_EQ(footers.size(), qsizetype(perRace->size())) << "one total per race with entries";
    double all = 0;
    for (size_t i = 0; i < perRace->size(); ++i) {
        const Row &race = (*perRace)[i];
        SCOPED_TRACE(race[0].toText().toStdString());
        all += race[1].toDouble();
        // The last text of a footer is the amount, formatted as money. The text before it is the
        // label.
        EXPECT_EQ(footers[qsizetype(i)].last(), rpt::formatValue(race[1].toDouble(), QStringLiteral("money")));
        // Race 92 is the one whose loft game is played.
        EXPECT_EQ(footers[qsizetype(i)][footers[qsizetype(i)].size() - 2],
                  race[0].toText() == QLatin1String("92") ? QStringLiteral("Total inkl. slagspil kr.") : QStringLiteral("Total kr."));
    }
    // The summary is placed once, and its last text is the grand total.
    const QList<QStringList> summary = textsOf(account, &*layout.summary);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0].last(), rpt::formatValue(all, QStringLiteral("money")));
    // The total must be positive, so a report that shows only zeros cannot pass.
    EXPECT_GT(all, 0);
}

// Money uses a dot for thousands and a comma with two decimals (1234.5 → "1.234,50"). "check"
// shows -1 as "X" and 0 as nothing. blankZero empties a zero that would otherwise be "0,00", and a
// null value is empty. "date:d/M" turns an ISO date into day/month. "decimal:2" rounds 1250.456 to
// "1.250,46". An empty format prints 300.0 as "300".
TEST_F(ReportEngineTest, AmountsAreDanishMoney)
{
    const struct {
        QVariant value;
        const char *format;
        bool blankZero;
        const char *text;
    } cases[] = {
        {1234.5, "money", false, "1.234,50"},
        {qint64(-1), "check", false, "X"},
        {qint64(0), "check", false, ""},
        {0.0, "money", true, ""},
        {0.0, "money", false, "0,00"},
        {QVariant(), "money", false, ""},
        {QStringLiteral("2015-05-16"), "date:d/M", false, "16/5"},
        {1250.456, "decimal:2", false, "1.250,46"},
        {300.0, "", false, "300"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rpt::formatValue(c.value, QLatin1String(c.format), c.blankZero), QString::fromUtf8(c.text)) << c.format;
}

TEST_F(ReportEngineTest, ALayoutFaultNamesTheFileAndLine)
{
    // The table has only column "A", so any other column name in a layout is an error.
    rpt::ReportTable table;
    table.columns = {QStringLiteral("A")};
    const struct {
        const char *xml;
        const char *error;
    } cases[] = {
        {"<report>\n<detail height=\"5\">\n<field column=\"Nope\"/>\n</detail>\n</report>",
         "TEST.RPT, linje 3: kolonnen \"Nope\" findes ikke i rapportens data."},
        {"<report>\n<sort columns=\"a,B\"/>\n<detail height=\"5\"/>\n</report>",
         "TEST.RPT, linje 2: kolonnen \"B\" findes ikke i rapportens data."},
        {"<report>\n<detail height=\"5\">\n<field column=\"A\">\n</detail>\n</report>", "TEST.RPT, linje 4:"},
        {"<report>\n<detail height=\"5\">\n<circle/>\n</detail>\n</report>", "TEST.RPT, linje 3: ukendt element <circle>"},
        {"<report>\n<pageHeader height=\"9\"/>\n</report>", "TEST.RPT, linje 3: layoutet har ingen <detail>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        rpt::LayoutReader reader;
        rpt::Layout layout;
        QString error;
        // The && skips checkColumns when reading fails. The error then comes from the reader,
        // which is why reason falls back to errorString.
        const bool ok = reader.read(QByteArray(c.xml), QStringLiteral("TEST.RPT"), layout)
            && rpt::checkColumns(layout, table, &error);
        EXPECT_FALSE(ok);
        const QString reason = error.isEmpty() ? reader.errorString() : error;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.error))) << reason.toStdString();
    }
}

TEST_F(ReportEngineTest, TheStatisticsEndWithTheBestSpeedPerRace)
{
    // Results with pigeons that had no homecoming and with club races included. The club race 98
    // yields the third chart point.
    PrintChoices everything = results();
    everything.duerUdenHjemk = true;
    everything.medtagForenFlyvn = true;
    const rpt::ReportDocument stat = load(everything);
    const rpt::Band &summary = *stat.layout().summary;
    const rpt::PlacedBand *chart = nullptr;
    // The chart sits in the summary band on the last page. Its points are labelled "week/race".
    for (const rpt::PlacedBand &placed : stat.pages().last().bands)
        if (placed.band == &summary)
            chart = &placed;
    ASSERT_NE(chart, nullptr);
    const QList<rpt::ChartPoint> &points = chart->elements[0].points;
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].label, QStringLiteral("05/92"));
    EXPECT_EQ(points[0].value, 1400);
    EXPECT_EQ(points[1].label, QStringLiteral("20/91"));
    // Race 91 of week 20 had speeds 1250.5, 1100.25 and 0, and the point takes the highest.
    EXPECT_EQ(points[1].value, 1250.5) << "the best of the race's three pigeons";
    EXPECT_EQ(points[2].label, QStringLiteral("20/98"));

    // A place is "nr/antal"; where the results file gave none, nothing shows.
    const QList<QStringList> details = textsOf(stat, &stat.layout().detail);
    ASSERT_FALSE(details.isEmpty());
    // QStringList::contains compares whole texts: one text is exactly "/3", and none is a bare
    // "/".
    EXPECT_TRUE(details[0].contains(QStringLiteral("/3"))) << details[0].join(u'|').toStdString();
    EXPECT_FALSE(details[0].contains(QStringLiteral("/"))) << "no place in the club, so no lone slash";
}

// Text of one page of a PDF, through poppler's pdftotext.
QString pdfPageText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                           QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

TEST_F(ReportEngineTest, ThePdfShowsTheLoftTheRaceAndTheTotalOnTheLastPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // At 27 lines a page, 30 entries put entries 1–27 on page 1 and 28–30 on page 2.
    raceWithEntries(30);
    const rpt::ReportDocument form = load(week30(Kind::Korrektionsskema));
    ASSERT_EQ(form.pageCount(), 2);
    const QString pdf = dir.filePath(QStringLiteral("anmeld.pdf"));
    QString error;
    ASSERT_TRUE(saveReportPdf(form, pdf, &error)) << error.toStdString();

    // The same Q_Regnskab total the form prints, formatted the same way, so the PDF text can be
    // searched for it.
    const double total =
        session.memberDb.scalar(QStringLiteral("SELECT sum(S + \"Beløb\") FROM Q_Regnskab WHERE Uge = 30")).toDouble();
    const QString money = rpt::formatValue(total, QStringLiteral("money"));
    const QString first = pdfPageText(pdf, 1), second = pdfPageText(pdf, 2);
    for (const char *text : {"Korrektionsskema", "Solhøj", "Hamborg", "400-20-0001", "Side 1 af 2"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text << "\n" << first.toStdString();
    EXPECT_FALSE(first.contains(money)) << "the total is on the last page only";
    EXPECT_TRUE(second.contains(QStringLiteral("400-20-0030")));
    EXPECT_TRUE(second.contains(money)) << money.toStdString() << "\n" << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Side 2 af 2")));
}

// A PDF saved over a good one onto a drive that fills up or fails part-way,
// up to the writer's very last byte: the good one stays, no work file is
// left, and the user is told why. With room, the new one replaces it whole.
TEST_F(ReportEngineTest, APdfIsSavedWholeOrTheOldOneStays)
{
    raceWithEntries(30);
    const rpt::ReportDocument form = load(week30(Kind::Korrektionsskema));
    QTemporaryDir out;
    const QString pdf = out.filePath(u"anmeld.pdf"_s);
    QString error;
    ASSERT_TRUE(saveReportPdf(form, pdf, &error)) << error.toStdString();
    // good is the reference that each failing save below must leave untouched.
    const QByteArray good = contentOf(pdf);
    ASSERT_TRUE(good.trimmed().endsWith("%%EOF"));
    // The room in each case is measured against this size, because each case saves the same form
    // again.
    const qint64 size = good.size();

    const QString full = u"Disken er fuld. Filen %1 kunne ikke skrives færdig."_s.arg(pdf);
    const struct {
        const char *why;
        qint64 room;
        int code;
        QString message;
    } cases[] = {
        {"no room at all", 0, ENOSPC, full},
        {"room for half", size / 2, ENOSPC, full},
        {"all but the last byte", size - 1, ENOSPC, full},
        {"a quota that runs out", size - 100, EDQUOT, full},
        {"a failing drive", size / 3, EIO, u"Filen %1 kunne ikke skrives. (Input/output error)"_s.arg(pdf)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        FillingMedium medium(c.room, c.code);
        error.clear();
        EXPECT_FALSE(saveReportPdf(form, pdf, &error, &medium));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(contentOf(pdf), good);
        // Hidden files are listed too, so a leftover work file such as a dot-file would make the
        // list longer than the one PDF.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"anmeld.pdf"_s});
    }

    // The journal differs from the form, so replacing the file shows as changed content. Its room
    // is four times the form's size.
    const rpt::ReportDocument journal = load(week30(Kind::Kapflyvningsjournal));
    FillingMedium roomy(4 * size);
    ASSERT_TRUE(saveReportPdf(journal, pdf, &error, &roomy)) << error.toStdString();
    const QByteArray written = contentOf(pdf);
    EXPECT_NE(written, good);
    EXPECT_TRUE(written.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"anmeld.pdf"_s});
}

} // namespace

namespace {

// The engine on a layout of its own, without the program's reports: a page
// holds the header, four detail lines and the footer; groups start on a new
// page and repeat their header on the pages they run onto.
TEST(ReportEngine, PagesBreakGroupsRepeatTheirHeaderAndSumsFollowTheirScope)
{
    // Worked result: page 1 holds "Gruppe a", 1–4 and a page sum of 10. Page 2 repeats "Gruppe a"
    // for 5 and 6, then the group footer gives sum 21 and count 6, and the page sum is 11. Group b
    // starts page 3 with 100, its footer shows 100 and 1, and the report sum of 121 is formatted
    // as money "121,00".
    const QByteArray xml = R"(<report margins="0 0 0 0">
  <pageHeader height="10"><pageNumber x="0" y="0" w="50" h="10"/></pageHeader>
  <group columns="G" newPage="true" repeatHeader="true">
    <groupHeader height="10"><field x="0" y="0" w="50" h="10" column="G" prefix="Gruppe "/></groupHeader>
    <groupFooter height="10"><sum x="0" y="0" w="50" h="10" column="N"/><count x="50" y="0" w="20" h="10"/></groupFooter>
  </group>
  <detail height="10" linesPerPage="4"><field x="0" y="0" w="50" h="10" column="N"/></detail>
  <pageFooter height="10"><sum x="0" y="0" w="50" h="10" column="N" scope="page"/></pageFooter>
  <summary height="10"><sum x="0" y="0" w="50" h="10" column="N" scope="report" format="money"/></summary>
</report>)";
    rpt::LayoutReader reader;
    rpt::Layout layout;
    ASSERT_TRUE(reader.read(xml, QStringLiteral("TEST.RPT"), layout)) << reader.errorString().toStdString();
    rpt::ReportTable table;
    table.columns = {QStringLiteral("G"), QStringLiteral("N")};
    // Group a: six rows (a page of four, then two); group b: one row.
    for (int n : {1, 2, 3, 4, 5, 6})
        table.rows.append({QStringLiteral("a"), n});
    table.rows.append({QStringLiteral("b"), 100});
    rpt::ReportDocument document;
    QString error;
    ASSERT_TRUE(document.load(layout, table, &error)) << error.toStdString();

    QList<QStringList> pages;
    // Texts are flattened per page in placement order, which puts the summary before the page
    // footer on the last page.
    for (const rpt::Page &page : document.pages()) {
        QStringList texts;
        for (const rpt::PlacedBand &band : page.bands)
            for (const rpt::PlacedElement &e : band.elements)
                texts << e.text;
        pages << texts;
    }
    const QList<QStringList> expected = {
        {u"Side 1 af 3"_s, u"Gruppe a"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"10"_s},
        {u"Side 2 af 3"_s, u"Gruppe a"_s, u"5"_s, u"6"_s, u"21"_s, u"6"_s, u"11"_s},
        {u"Side 3 af 3"_s, u"Gruppe b"_s, u"100"_s, u"100"_s, u"1"_s, u"121,00"_s, u"100"_s},
    };
    EXPECT_EQ(pages, expected);
}

} // namespace
