/*
 * Checks RaceState and the list helpers against the member database that EntryFixture sets up. The
 * tests cover choosing a week and a race, counting entries by sex, the pigeon list offered for a
 * race and restoring a list position. They also cover the sport-pigeon check made before leaving a
 * race, the loft-game row and the race comment. Most tests change the database with exec, then
 * load the race with show or selectRace and compare what the state reports with the rows written.
 * messages replays scripted answers and records every message shown. notices records a (week,
 * colour code) pair for each written change the state reports.
 */
#include "EntryFixture.h"

#include "entry/EligiblePigeons.h"
#include "entry/LoftGameAndComment.h"

#include <algorithm>

using RaceResult = RaceState::RaceResult;
using WeekStatus = RaceState::WeekResult::Status;

TEST_F(EntryFixture, WeekAndRaceSelection)
{
    // Week 20 holds seven races, each listed as "code - station". Choosing the week also stores it
    // as the session's current week.
    const RaceState::WeekResult week = state.selectWeek(QStringLiteral("20"));
    EXPECT_EQ(week.status, WeekStatus::Loaded);
    EXPECT_EQ(week.races.first(), QStringLiteral("91 - Hamborg"));
    EXPECT_EQ(week.races.size(), 7);
    EXPECT_EQ(session.currentWeek, 20);
    // Choosing the week already loaded reports Unchanged.
    EXPECT_EQ(state.selectWeek(QStringLiteral("20")).status, WeekStatus::Unchanged);

    // The code alone finds the race; the combo then shows code and station.
    exec(QStringLiteral("INSERT INTO Kapflyvninger_X VALUES (20, '91', 'Regn')"));
    EXPECT_EQ(state.selectRace(QStringLiteral("91")), RaceResult::Loaded);
    EXPECT_EQ(state.curKFK(), QStringLiteral("91 - Hamborg"));
    EXPECT_EQ(state.releaseText(), QStringLiteral("16-05-2015 07:30"));
    EXPECT_EQ(state.comment(), QStringLiteral("Regn"));
    EXPECT_EQ(state.entries().size(), 5);
    EXPECT_TRUE(state.loftGameEnabled());

    // The race already shown: nothing is done, nothing is said.
    EXPECT_EQ(state.selectRace(state.curKFK()), RaceResult::Unchanged);
    EXPECT_TRUE(messages.shown().isEmpty());

    // A typed code is a value, never SQL: any character is a race not found,
    // and the race shown stays.
    for (const QString &typed : {QStringLiteral("9'"), QStringLiteral("9' OR '1'='1"), QStringLiteral("x\"; DROP")}) {
        // Clearing first leaves texts() with only the message of this attempt.
        messages.clear();
        // Each text contains a quote or an SQL fragment. Each one must be looked up as a plain
        // value, so it matches no race, shows one message and leaves race 91, its code and its
        // five entries loaded.
        EXPECT_EQ(state.selectRace(typed), RaceResult::NotFound) << typed.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kapflyvning er ikke registreret.")});
        EXPECT_EQ(state.curKFK(), QStringLiteral("91 - Hamborg"));
        EXPECT_EQ(state.colourCode(), QStringLiteral("91"));
        EXPECT_EQ(state.entries().size(), 5);
    }

    // A week without races: no race, nothing listed.
    const RaceState::WeekResult empty = state.selectWeek(QStringLiteral("30"));
    EXPECT_EQ(empty.status, WeekStatus::Loaded);
    EXPECT_TRUE(empty.races.isEmpty());
    EXPECT_FALSE(state.hasRace());
    EXPECT_EQ(state.curKFK(), QString());
    EXPECT_EQ(state.entries().size(), 0);
    EXPECT_FALSE(state.loftGameEnabled());
    EXPECT_EQ(state.counts(), EntryCounts());
}

TEST_F(EntryFixture, CountsBySexWithoutRegardToCase)
{
    // Entries of 91: U, X, A, U, X; one hen written in lower case, one cock
    // added, one entry whose pigeon is not in Duer.
    exec(QStringLiteral("UPDATE Duer SET \"Køn\" = 'u' WHERE Ringnummer = ?"), {ring(4)});
    exec(QStringLiteral("UPDATE Deltagere SET Sportsdue = -1, DueMarkering = -1 WHERE Farvekode = '91' AND Ringnummer = ?"),
         {ring(3)});
    // This ring is not in Duer, so the entry counts in antDuer but not by sex. That gives six
    // entries against 1 + 2 + 2 by sex, with the lower-case 'u' counted with the capitals.
    entry(20, QStringLiteral("91"), QStringLiteral("999-20-9999"));
    // The race is shown again so the counts are read after the updates above.
    show(QStringLiteral("91"));
    EXPECT_EQ(state.counts(), (EntryCounts{.antDuer = 6, .antSport = 1, .antMark = 1, .hanner = 1, .hunner = 2, .unger = 2}));
}

// 90 up to 97: one such race a week; other races exclude their own entries only.
TEST_F(EntryFixture, PigeonListOneRacePerWeek)
{
    const QString week = QStringLiteral("20");
    // Only the three entries below remain: ring 1 in race 92 and ring 2 in race 98 of week 20, and
    // ring 3 in race 93 of week 19.
    exec(QStringLiteral("DELETE FROM Deltagere"));
    entry(20, QStringLiteral("92"), ring(1));
    entry(20, QStringLiteral("98"), ring(2));
    entry(19, QStringLiteral("93"), ring(3)); // another week
    // Reports whether ring i is offered for the race text in week 20. RingOfItem strips the sex
    // from each item before the comparison.
    const auto listed = [&](const char *raceText, int i) {
        const QStringList items = EligiblePigeons(session.memberDb, week, QString::fromLatin1(raceText), {});
        return std::any_of(items.begin(), items.end(), [&](const QString &item) { return RingOfItem(item) == ring(i); });
    };
    struct {
        const char *race;
        bool first, second, third;
    } cases[] = {
        {"93 - Hamborg", false, true, true}, // entered in 92 the same week
        {"92 - Hamborg", false, true, true},
        {"96", false, true, true},
        {"98 - Hamborg", true, false, true}, // only this race's own entries
        {"99 - Hamborg", true, true, true},
        {"89", true, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(listed(c.race, 1), c.first) << c.race;
        EXPECT_EQ(listed(c.race, 2), c.second) << c.race;
        EXPECT_EQ(listed(c.race, 3), c.third) << c.race;
    }
}

TEST_F(EntryFixture, PigeonListFiltersAndOrder)
{
    exec(QStringLiteral("DELETE FROM Duer"));
    // Inserted out of serial order; one without sex, one inactive, one gone.
    const struct {
        const char *ring;
        Value sex;
        bool active, gone;
    } pigeons[] = {
        {"100-20-0300", QStringLiteral("A"), true, false}, {"200-19-0100", QStringLiteral("X"), true, false},
        {"100-20-0100", QStringLiteral("U"), true, false}, {"100-20-0200", Value(), true, false},
        {"100-20-0400", QStringLiteral("x"), true, false}, {"100-20-0500", QStringLiteral("A"), false, false},
        {"100-20-0600", QStringLiteral("A"), true, true},
    };
    // The inactive and the gone pigeons never appear in any list below.
    for (const auto &p : pigeons)
        exec(QStringLiteral("INSERT INTO Duer VALUES (?, ?, ?, ?)"), {QString::fromLatin1(p.ring), p.sex, p.active, p.gone});
    const QString week = QStringLiteral("20"), race = QStringLiteral("91 - Hamborg");
    struct {
        bool young, old;
        QStringList items;
    } cases[] = {
        {true, true,
         {QStringLiteral("100-20-0100 U"), QStringLiteral("200-19-0100 X"), QStringLiteral("100-20-0200"),
          QStringLiteral("100-20-0300 A"), QStringLiteral("100-20-0400 x")}},
        {true, false, {QStringLiteral("200-19-0100 X"), QStringLiteral("100-20-0400 x")}},
        {false, true, {QStringLiteral("100-20-0100 U"), QStringLiteral("100-20-0300 A")}},
        {false, false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EligiblePigeons(session.memberDb, week, race, {c.young, c.old}), c.items) << c.young << c.old;
    // An empty week or an empty race text always gives an empty list.
    EXPECT_TRUE(EligiblePigeons(session.memberDb, QString(), race, {}).isEmpty());
    EXPECT_TRUE(EligiblePigeons(session.memberDb, week, QString(), {}).isEmpty());
}

TEST(RestorePosition, FindsTheRememberedPigeonOrTheNextOne)
{
    const QStringList items{QStringLiteral("100-20-0010 A"), QStringLiteral("100-20-0030 U"),
                            QStringLiteral("101-20-0030"), QStringLiteral("100-20-0050 X")};
    struct {
        const char *why;
        const char *ring;
        int current;
    } cases[] = {
        {"still listed", "100-20-0030", 1},
        {"an item without sex", "101-20-0030", 2},
        {"entered: the next by serial", "100-20-0020", 1},
        {"same serial, next ring", "100-50-0030", 2},
        {"same serial, greater ring", "099-20-0030", 1},
        {"past the end: the last", "100-20-0090", 3},
        {"nothing remembered", "", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestorePosition(items, QString::fromLatin1(c.ring), {}).current, c.current) << c.why;

    EXPECT_EQ(RestorePosition({}, QStringLiteral("100-20-0030"), {}).current, -1);
    // The remembered selection is matched on whole item texts. "100-20-0050" misses "100-20-0050
    // X", and "gone" is absent, so only indexes 0 and 2 stay selected.
    const ListPosition p = RestorePosition(
        items, QStringLiteral("100-20-0030"),
        {QStringLiteral("100-20-0010 A"), QStringLiteral("101-20-0030"), QStringLiteral("100-20-0050"), QStringLiteral("gone")});
    EXPECT_EQ(p.selected, (QList<int>{0, 2})) << "whole item texts, a changed sex is no match";
}

TEST_F(EntryFixture, CheckSportsduerAsksBeforeLeavingTheRace)
{
    const QString autoText = QStringLiteral(
        "Der er ikke registreret maksimalt antal sportsduer. Skal sportsduer markeres automatisk?");
    const QString nowText = QStringLiteral(
        "Der er ikke registreret maksimalt antal sportsduer. Ønsker du at markere sportsduer nu?");
    struct {
        const char *why;
        const char *code;
        const char *setup; // run before the race is shown
        Messages::Button answer;
        bool mayLeave;
        const QString *question; // nullptr: no question
        // A question is asked only when sport pigeons are still free under the limit. If every
        // entry fits, the automatic question has Yes, No and Cancel, and only Cancel keeps the
        // user in the race. If the entries exceed the limit, the "mark now" question has Yes and
        // No, and Yes keeps the user in the race to mark by hand.
        int sportAfter;
    } cases[] = {
        // 92: five entries, none sport, limit 8: every entry may be one.
        {"automatic, Yes marks all", "92", "", Messages::Yes, true, &autoText, 5},
        {"automatic, No", "92", "", Messages::No, true, &autoText, 0},
        {"automatic, Cancel stays", "92", "", Messages::Cancel, false, &autoText, 0},
        {"all five already", "92", "UPDATE Deltagere SET Sportsdue = -1 WHERE Farvekode = '92'", Messages::Yes, true,
         nullptr, 5},
        // 94: ten entries, two sport, limit 4.
        {"mark now, Yes stays", "94", "", Messages::Yes, false, &nowText, 2},
        {"mark now, No leaves", "94", "", Messages::No, true, &nowText, 2},
        {"at the limit", "94", "UPDATE Deltagere SET Sportsdue = -1 WHERE Ringnummer IN ('300-20-0009', '300-20-0010')",
         Messages::Yes, true, nullptr, 4},
        // 96: limit 0, the column is locked.
        {"no sport pigeons at all", "96", "", Messages::Yes, true, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QString code = QString::fromLatin1(c.code);
        // The IN test gives 1 or 0, and multiplying by -1 gives -1 (true) for the two named rings
        // and 0 for all others.
        exec(QStringLiteral("UPDATE Deltagere SET Sportsdue = (Ringnummer IN ('300-20-0001', '300-20-0002')) * -1"));
        if (*c.setup)
            exec(QString::fromLatin1(c.setup));
        // Dropping the race first makes show load it again after the setup SQL has run.
        state.selectRace(QString());
        show(code);
        messages.addAnswer(c.answer);

        EXPECT_EQ(state.checkSportsduer(), c.mayLeave);
        if (c.question) {
            ASSERT_EQ(messages.shown().size(), 1);
            const Messages::Message &asked = messages.shown()[0];
            EXPECT_EQ(asked.text, *c.question);
            EXPECT_EQ(asked.icon, Messages::Icon::Question);
            // The pointer is compared, not the text, to tell which of the two questions the case
            // expects.
            const bool automatic = c.question == &autoText;
            EXPECT_EQ(asked.title, automatic ? QStringLiteral("Deviresprogram") : QStringLiteral("Sportsduer"));
            EXPECT_EQ(asked.buttons, automatic ? Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel
                                               : Messages::Buttons(Messages::Yes) | Messages::No);
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
        }
        // The file, the state's counts and the grid must all agree after the check.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = 20 AND Farvekode = ? AND Sportsdue"), {code}),
                  c.sportAfter);
        EXPECT_EQ(state.counts().antSport, c.sportAfter);
        EXPECT_EQ(CalcAntal(state.entries()).antSport, c.sportAfter) << "the grid shows what was written";
        // Each case starts with no answers left and nothing shown.
        messages = ScriptedMessages();
    }
    // No race other than 92 and 94 ends with a sport pigeon.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Farvekode NOT IN ('92', '94') AND Sportsdue")), 0);
}

// Race 92 shows five entries and a limit of eight sport pigeons, so leaving
// it offers to mark all. Another program enters more pigeons, or lowers the
// limit, meanwhile: "all" is what the file holds when the marking writes,
// within the limit the file holds then.
TEST_F(EntryFixture, AutomaticMarkingCountsTheEntriesInTheFile)
{
    struct {
        int moreEntries;
        int maxAntSport;
        bool mayLeave;
        int sportAfter;
    } cases[] = {
        {2, 8, true, 7},  // seven fit: all seven are marked
        {4, 8, false, 0}, // nine do not: none is marked, the user stays in the race
        {0, 4, false, 0}, // five do not fit the lowered limit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.moreEntries << " more, limit " << c.maxAntSport);
        // Each case first restores the limit of 8, removes the rings the other program added and
        // clears every sport flag in 92. The race is then shown with its five entries before the
        // other program changes the file.
        exec(QStringLiteral("UPDATE Kapflyvninger SET MaxAntSport = 8 WHERE Uge = 20 AND Farvekode = '92'"));
        exec(QStringLiteral("DELETE FROM Deltagere WHERE Farvekode = '92' AND Ringnummer LIKE '070-%'"));
        exec(QStringLiteral("UPDATE Deltagere SET Sportsdue = 0 WHERE Farvekode = '92'"));
        state.selectRace(QString());
        show(QStringLiteral("92"));
        for (int i = 0; i < c.moreEntries; ++i)
            otherProgram(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '92', ?)"),
                         {QStringLiteral("070-20-%1").arg(i, 4, 10, QLatin1Char('0'))});
        otherProgram(QStringLiteral("UPDATE Kapflyvninger SET MaxAntSport = ? WHERE Uge = 20 AND Farvekode = '92'"),
                     {c.maxAntSport});
        messages.addAnswer(Messages::Yes);

        EXPECT_EQ(state.checkSportsduer(), c.mayLeave);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = 20 AND Farvekode = '92' AND Sportsdue")),
                  c.sportAfter);
        EXPECT_EQ(state.entries().size(), 5 + c.moreEntries) << "the race is read again";
        EXPECT_EQ(state.counts().antSport, c.sportAfter);
        // Only a refused marking ends with this message.
        EXPECT_EQ(messages.texts().last() == QStringLiteral("Der kan ikke anmeldes flere sportsduer."), !c.mayLeave);
        messages = ScriptedMessages();
    }
}

TEST_F(EntryFixture, LoftGameIsOneRowWrittenOnlyByTheUser)
{
    const auto rows = [&](const char *code) {
        return count(QStringLiteral("SELECT count(*) FROM Slagspil WHERE Uge = 20 AND Farvekode = ?"), {QString::fromLatin1(code)});
    };
    show(QStringLiteral("91"));
    EXPECT_TRUE(state.loftGameEnabled());
    EXPECT_FALSE(state.loftGameChecked());
    // Each call writes at once: one Slagspil row while on and none while off, so a second "on"
    // still leaves a single row. Each of the four calls adds a notice.
    for (bool on : {true, false, true, true}) {
        EXPECT_TRUE(state.setLoftGame(on));
        EXPECT_EQ(rows("91"), on ? 1 : 0);
        EXPECT_EQ(state.loftGameChecked(), on);
    }
    EXPECT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices.back(), std::make_pair(20, QStringLiteral("91")));

    // Showing the race again reads the row and writes nothing.
    state.selectRace(QString());
    show(QStringLiteral("91"));
    EXPECT_TRUE(state.loftGameChecked());
    EXPECT_EQ(rows("91"), 1);

    // 92 no longer offers the loft game: its row goes when it is shown.
    ASSERT_EQ(rows("92"), 1);
    EXPECT_EQ(state.selectRace(QStringLiteral("92")), RaceResult::Loaded);
    EXPECT_EQ(rows("92"), 0);
    EXPECT_FALSE(state.loftGameChecked());
    EXPECT_FALSE(state.loftGameEnabled());
    EXPECT_EQ(rows("91"), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(20, QStringLiteral("92"))) << "the notice names the race that lost its row";
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(EntryFixture, RaceCommentCreatedChangedAndEmptied)
{
    const auto comments = [&] {
        return session.memberDb
            .select(QStringLiteral("SELECT Kommentarer FROM Kapflyvninger_X WHERE Uge = 20 AND Farvekode = '91'"))
            .value_or(std::vector<Row>{});
    };
    show(QStringLiteral("91"));

    // An empty box where there is no comment: nothing written, nothing said.
    EXPECT_TRUE(state.saveComment(QString()));
    EXPECT_TRUE(comments().empty());
    EXPECT_TRUE(notices.empty());

    // The quotes in the first text must be stored as they stand. Saving the second text updates
    // the single row rather than adding another.
    const QString first = QStringLiteral("Regn, 'let' vind");
    const QString second = QStringLiteral("Sol");
    EXPECT_TRUE(state.saveComment(first));
    ASSERT_EQ(comments().size(), 1u);
    EXPECT_EQ(comments()[0][0].toText(), first);
    EXPECT_TRUE(state.saveComment(second));
    ASSERT_EQ(comments().size(), 1u);
    EXPECT_EQ(comments()[0][0].toText(), second);

    // Shown again when the race is chosen later.
    ASSERT_EQ(state.selectRace(QStringLiteral("92")), RaceResult::Loaded);
    EXPECT_EQ(state.comment(), QString());
    ASSERT_EQ(state.selectRace(QStringLiteral("91")), RaceResult::Loaded);
    EXPECT_EQ(state.comment(), second);

    // Saving an empty text deletes the row, so the table ends empty and no message is shown.
    EXPECT_TRUE(state.saveComment(QString()));
    EXPECT_TRUE(comments().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Kapflyvninger_X")), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}
