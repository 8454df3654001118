#include "EntryFixture.h"

#include "entry/EligiblePigeons.h"
#include "entry/PigeonEntry.h"
#include "entry/PigeonHistory.h"
#include "register/PigeonRegister.h"

#include <functional>

// Race 98 is not one of the week's once-only races, so every pigeon is
// offered to it until it is entered there.
class PigeonEntryTest : public EntryFixture {
protected:
    QStringList offered(PigeonFilter filter = {})
    {
        return state.eligiblePigeons(state.curUge(), state.curKFK(), filter);
    }
    qint64 entriesOf(const QString &code)
    {
        return count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = 20 AND Farvekode = ?"), {code});
    }
    // Race 98 with a limit of three and two entries, shown: the pigeons offered.
    QStringList showTwoOfThree()
    {
        exec(QStringLiteral("UPDATE Kapflyvninger SET MaxAntDuer = 3 WHERE Farvekode = '98'"));
        entry(20, QStringLiteral("98"), ring(1));
        entry(20, QStringLiteral("98"), ring(2));
        show(QStringLiteral("98"));
        return offered();
    }
    PigeonEntry entering{state, messages};
};

TEST_F(PigeonEntryTest, TheLimitRefusesTheWholeSelection)
{
    for (int i = 1; i <= 8; ++i)
        entry(20, QStringLiteral("98"), ring(i));
    exec(QStringLiteral("UPDATE Kapflyvninger SET MaxAntDuer = 10 WHERE Farvekode = '98'"));
    show(QStringLiteral("98"));
    const QStringList items = offered();
    ASSERT_EQ(items.size(), 4);
    const QString limit = QStringLiteral("Der kan kun anmeldes 10 duer på den valgte flyvning.");

    // 8 entered, limit 10: three are refused, none of them entered.
    EXPECT_EQ(entering.enterSelected(items.mid(0, 3)).entered, 0);
    EXPECT_EQ(messages.texts(), QStringList{limit});
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 8);
    EXPECT_TRUE(notices.empty());

    // Two fit; the last of them becomes the row to show.
    messages.clear();
    const PigeonEntry::Result two = entering.enterSelected(items.mid(0, 2));
    EXPECT_EQ(two.entered, 2);
    EXPECT_EQ(two.lastRing, ring(10));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(state.counts().antDuer, 10);
    EXPECT_GE(state.entries().rowOf(two.lastRing), 0);
    EXPECT_EQ(offered(), items.mid(2));
    EXPECT_EQ(notices.size(), 1u);

    // The race is full: a double-click and a typed serial number are refused too.
    QString typed = QStringLiteral("110");
    EXPECT_EQ(entering.enterCurrent(items[2]).entered, 0);
    EXPECT_EQ(entering.enterBySerial(typed, offered(), {}).entered, 0);
    EXPECT_EQ(messages.texts(), (QStringList{limit, limit}));
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 10);

    // No limit: everything offered goes in.
    exec(QStringLiteral("UPDATE Kapflyvninger SET MaxAntDuer = NULL WHERE Farvekode = '98'"));
    state.selectRace(QString());
    show(QStringLiteral("98"));
    EXPECT_EQ(entering.enterSelected(offered()).entered, 2);
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 12);
}

TEST_F(PigeonEntryTest, NothingChosenIsTold)
{
    show(QStringLiteral("98"));
    QString typed;
    EXPECT_EQ(entering.enterSelected({}).entered, 0);
    EXPECT_EQ(entering.enterCurrent(QString()).entered, 0);
    EXPECT_EQ(entering.enterBySerial(typed, offered(), {}).entered, 0);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Der er ikke valgt nogen ringnumre."),
                                             QStringLiteral("Der er ikke valgt nogen due."),
                                             QStringLiteral("Indtast et løbenummer.")}));
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 0);
}

TEST_F(PigeonEntryTest, SerialNumberIsPaddedAndFoundOnlyAmongTheOffered)
{
    exec(QStringLiteral("INSERT INTO Duer VALUES ('051-20-0012', 'A', -1, 0), ('052-20-0012', 'X', -1, 0),"
                        " ('053-20-0070', 'X', -1, 0)"));
    entry(20, QStringLiteral("98"), ring(1));
    show(QStringLiteral("98"));
    const QString notFound = QStringLiteral("Løbenummer ikke fundet, eller duen er anmeldt anden kapflyvning.");

    // Two rings end in 0012: both are offered to choose from; cancelling enters nothing.
    QStringList asked;
    auto cancel = [&asked](const QStringList &items) {
        asked = items;
        return std::optional<QString>();
    };
    QString typed = QStringLiteral("12");
    EXPECT_EQ(entering.enterBySerial(typed, offered(), cancel).entered, 0);
    EXPECT_EQ(typed, QStringLiteral("0012"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("051-20-0012 A"), QStringLiteral("052-20-0012 X")}));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 1);

    // The choice is entered, cut at its space.
    const PigeonEntry::Result chosen = entering.enterBySerial(
        typed, offered(), [](const QStringList &items) { return std::optional<QString>(items.last()); });
    EXPECT_EQ(chosen.lastRing, QStringLiteral("052-20-0012"));

    // A young bird ("X") is not found while young birds are not shown.
    typed = QStringLiteral("0070");
    exec(QStringLiteral("DELETE FROM Duer WHERE Ringnummer = ?"), {ring(7)});
    EXPECT_EQ(entering.enterBySerial(typed, offered({false, true}), {}).entered, 0);
    EXPECT_EQ(messages.texts(), QStringList{notFound});

    // Entered pigeons and serial numbers longer than four digits are not found.
    for (const char *text : {"10", "00012", "0"}) {
        messages.clear();
        typed = QString::fromLatin1(text);
        EXPECT_EQ(entering.enterBySerial(typed, offered(), cancel).entered, 0) << text;
        EXPECT_EQ(messages.texts(), QStringList{notFound}) << text;
    }

    // One match needs no choice.
    typed = QStringLiteral("60");
    EXPECT_EQ(entering.enterBySerial(typed, offered(), {}).lastRing, ring(6));
}

TEST_F(PigeonEntryTest, ARefusedRowKeepsTheRowsBeforeIt)
{
    show(QStringLiteral("98"));
    const QStringList items = offered();
    // Another window entered ring 3 meanwhile: 1 and 2 stay, the error is told.
    entry(20, QStringLiteral("98"), ring(3));
    const PigeonEntry::Result result = entering.enterSelected(items.mid(0, 4));
    EXPECT_EQ(result.entered, 2);
    EXPECT_EQ(result.lastRing, ring(2));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 3);
    EXPECT_EQ(state.entries().size(), 3);
}

TEST_F(PigeonEntryTest, RemovingMovesToTheNextOrTheLastRow)
{
    show(QStringLiteral("96"));
    exec(QStringLiteral("UPDATE Deltagere SET Pulje = -1 WHERE Farvekode = '96'"));
    // The last row: the new last one is current.
    EXPECT_EQ(state.removeEntry(1), std::optional<int>(0));
    EXPECT_EQ(state.entries().ring(0), ring(11));
    // The only row: nothing is left, without an error.
    EXPECT_EQ(state.removeEntry(0), std::optional<int>(-1));
    EXPECT_TRUE(state.entries().isEmpty());
    EXPECT_EQ(state.counts().antDuer, 0);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(entriesOf(QStringLiteral("96")), 0);
    EXPECT_EQ(notices.size(), 2u);

    // A middle row: the next one takes its place.
    show(QStringLiteral("94"));
    EXPECT_EQ(state.removeEntry(3), std::optional<int>(3));
    EXPECT_EQ(state.entries().size(), 9);
}

// Another program removed the entry first: deleting it finds no row, which
// is told instead of taken as done, and the race is read again.
TEST_F(PigeonEntryTest, RemovingAnEntryRemovedElsewhereIsTold)
{
    show(QStringLiteral("96"));
    otherProgram(QStringLiteral("DELETE FROM Deltagere WHERE Uge = 20 AND Farvekode = '96' AND Ringnummer = ?"), {ring(11)});
    EXPECT_EQ(state.removeEntry(0), std::nullopt);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Deltageren findes ikke længere. Listen er opdateret.")});
    EXPECT_EQ(state.entries().size(), 1);
    EXPECT_EQ(state.entries().ring(0), ring(12));
    EXPECT_TRUE(notices.empty());
}

TEST_F(PigeonEntryTest, HistoryOfAPigeon)
{
    exec(QStringLiteral("INSERT INTO Stationer VALUES ('002', 'Lübeck', 312.5)"));
    exec(QStringLiteral("UPDATE Kapflyvninger SET Station = '002' WHERE Farvekode = '96'"));
    entry(20, QStringLiteral("96"), ring(1));
    entry(18, QStringLiteral("91"), ring(1)); // a race no longer in the programme
    exec(QStringLiteral("INSERT INTO Duer VALUES ('O''Hara-1', 'A', -1, 0)"));
    entry(20, QStringLiteral("94"), QStringLiteral("O'Hara-1"));

    DbError error;
    // A list item: the sex after the space is not part of the ring.
    const std::vector<HistoryRow> rows = PigeonHistory(session.memberDb, ring(1) + QStringLiteral(" U"), &error);
    ASSERT_FALSE(error);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].week.toInt(), 18);
    EXPECT_EQ(rows[0].station, QStringLiteral(" - "));
    EXPECT_EQ(rows[0].distance, QString());
    EXPECT_EQ(rows[1].colourCode.toText(), QStringLiteral("91"));
    EXPECT_EQ(rows[1].station, QStringLiteral("001 - Hamborg"));
    EXPECT_EQ(rows[1].distance, QStringLiteral("300"));
    EXPECT_EQ(rows[2].station, QStringLiteral("002 - Lübeck"));
    EXPECT_EQ(rows[2].distance, QStringLiteral("312,5"));

    EXPECT_TRUE(PigeonHistory(session.memberDb, QStringLiteral("999-20-0001"), &error).empty());
    EXPECT_FALSE(error);
    EXPECT_EQ(PigeonHistory(session.memberDb, QStringLiteral("O'Hara-1"), &error).size(), 1u);
    EXPECT_FALSE(error);
    EXPECT_EQ(AllRingNumbers(session.memberDb, &error).size(), 13);
}

// Another program holds the write lock: entering, removing and the
// register's key are refused with the database's message, and nothing is
// entered, removed, marked or announced. Once the lock is gone they work.
TEST_F(PigeonEntryTest, WritesRefusedByAnotherProgramChangeNothing)
{
    entry(20, QStringLiteral("98"), ring(1));
    entry(20, QStringLiteral("98"), ring(2));
    show(QStringLiteral("98"));
    const QStringList items = offered();
    ASSERT_EQ(items.size(), 10);
    PigeonRegister pigeons(session, messages);
    ASSERT_TRUE(pigeons.load());
    Database other;
    ASSERT_TRUE(other.open(session.memberDb.path()));
    ASSERT_TRUE(other.beginImmediate());
    session.memberDb.setBusyTimeout(50);

    EXPECT_EQ(entering.enterSelected(items.mid(0, 2)).entered, 0);
    EXPECT_EQ(state.removeEntry(0), std::nullopt);
    EXPECT_EQ(pigeons.pressGoneKey(0, PigeonRegister::GoneKey::Set), std::nullopt);
    EXPECT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(state.entries().size(), 2);
    EXPECT_EQ(state.counts().antDuer, 2);
    EXPECT_FALSE(pigeons.pigeon(0).gone);
    EXPECT_TRUE(notices.empty());

    ASSERT_TRUE(other.rollback());
    EXPECT_EQ(entriesOf(QStringLiteral("98")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duer WHERE \"Udgået\" <> 0")), 0);
    EXPECT_EQ(entering.enterSelected(items.mid(0, 2)).entered, 2);
    EXPECT_EQ(state.removeEntry(0), std::optional<int>(0));
    EXPECT_EQ(pigeons.pressGoneKey(0, PigeonRegister::GoneKey::Set), std::optional<int>(1));
}

// Another program entered a pigeon after this window read its counts: the
// limit is counted in the database when the rows are written, not taken
// from what the window showed, and the window then shows what is stored.
TEST_F(PigeonEntryTest, TheLimitCountsWhatAnotherProgramEntered)
{
    const QStringList items = showTwoOfThree();
    ASSERT_EQ(state.counts().antDuer, 2);
    otherProgram(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '98', ?)"), {ring(3)});

    QString typed = ring(5).right(4);
    const std::function<PigeonEntry::Result()> ways[] = {
        [&] { return entering.enterSelected({items[3]}); },
        [&] { return entering.enterCurrent(items[3]); },
        [&] { return entering.enterBySerial(typed, items, {}); },
    };
    for (const auto &enter : ways) {
        messages.clear();
        EXPECT_EQ(enter().entered, 0);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Der kan kun anmeldes 3 duer på den valgte flyvning.")});
        EXPECT_EQ(entriesOf(QStringLiteral("98")), 3);
        EXPECT_EQ(state.counts().antDuer, 3) << "the race is read again";
        EXPECT_GE(state.entries().rowOf(ring(3)), 0);
    }
    EXPECT_TRUE(notices.empty());
}

// Another program changed the race after this window read it (a race
// programme imported by the command line): the race as the file holds it
// when the rows are written rules, its limit and whether it is there.
TEST_F(PigeonEntryTest, TheRaceIsTheOneTheFileHoldsWhenWriting)
{
    const QStringList items = showTwoOfThree();
    const struct {
        const char *change;
        const char *message;
    } changes[] = {
        {"UPDATE Kapflyvninger SET MaxAntDuer = 2 WHERE Uge = 20 AND Farvekode = '98'",
         "Der kan kun anmeldes 2 duer på den valgte flyvning."},
        {"DELETE FROM Kapflyvninger WHERE Uge = 20 AND Farvekode = '98'", "Kapflyvning er ikke registreret."},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        otherProgram(QString::fromUtf8(c.change));
        messages.clear();
        EXPECT_EQ(entering.enterSelected({items[3]}).entered, 0);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(entriesOf(QStringLiteral("98")), 2);
    }
}

// A pigeon that another program entered, or marked gone, after the list
// was read: the rule of one federation or section race a week, and the
// list's own rules, are checked when the row is written.
TEST_F(PigeonEntryTest, RulesOfTheListAreCheckedWhenWriting)
{
    exec(QStringLiteral("INSERT INTO Duer VALUES ('060-20-0001', 'A', -1, 0)"));
    const QString pigeon = QStringLiteral("060-20-0001");
    struct {
        const char *shown;
        const char *otherSql;
        const char *message; // empty: entered
        int rows;            // of the pigeon in the race shown afterwards
    } cases[] = {
        // 93 and 96 are both federation or section races: one a week.
        {"93", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '96', '060-20-0001')",
         "Duen 060-20-0001 er allerede anmeldt til kapflyvning 96 i uge 20.", 0},
        {"96", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '90', '060-20-0001')",
         "Duen 060-20-0001 er allerede anmeldt til kapflyvning 90 i uge 20.", 0},
        // The same race, from another program.
        {"98", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '98', '060-20-0001')",
         "Duen 060-20-0001 er allerede anmeldt til kapflyvning 98 i uge 20.", 1},
        // Private races and other weeks do not count.
        {"93", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '98', '060-20-0001')", "", 1},
        {"98", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '96', '060-20-0001')", "", 1},
        {"93", "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (21, '96', '060-20-0001')", "", 1},
        // Gone from the loft, or no longer active.
        {"98", "UPDATE Duer SET \"Udgået\" = -1 WHERE Ringnummer = '060-20-0001'",
         "Duen 060-20-0001 er ikke længere blandt de aktive duer.", 0},
        {"93", "UPDATE Duer SET Aktiv = 0 WHERE Ringnummer = '060-20-0001'",
         "Duen 060-20-0001 er ikke længere blandt de aktive duer.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shown) + ": " + c.otherSql);
        const QString otherSql = QString::fromUtf8(c.otherSql);
        exec(QStringLiteral("DELETE FROM Deltagere WHERE Ringnummer = ?"), {pigeon});
        exec(QStringLiteral("UPDATE Duer SET Aktiv = -1, \"Udgået\" = 0 WHERE Ringnummer = ?"), {pigeon});
        state.selectRace(QString());
        show(QString::fromLatin1(c.shown));
        const QStringList items = offered();
        const qsizetype item = items.indexOf(pigeon + QStringLiteral(" A"));
        ASSERT_GE(item, 0);
        otherProgram(otherSql);

        const int entered = entering.enterCurrent(items[item]).entered;
        const qint64 stored = entriesOf(QString::fromLatin1(c.shown));
        if (*c.message) {
            EXPECT_EQ(entered, 0);
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_FALSE(offered().contains(items[item]));
        } else {
            EXPECT_EQ(entered, 1);
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = 20 AND Farvekode = ? AND Ringnummer = ?"),
                        {QString::fromLatin1(c.shown), pigeon}),
                  c.rows);
        EXPECT_EQ(state.entries().size(), stored);
    }
}
