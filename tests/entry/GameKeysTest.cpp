#include "EntryFixture.h"

#include <functional>

namespace C = EntryColumn;
using Action = KeyResult::Action;

namespace {

constexpr QChar Backspace = GameKeys::Backspace;

// The two games with a limit in race 91, each with its own count and message.
struct CountedGame {
    int column;
    const char *field;
    int limit;
    int EntryCounts::*count;
    const char *message;
    const char *limitField; // of Kapflyvninger
};
const CountedGame countedGames[] = {
    {C::IsSportsdue, "Sportsdue", 3, &EntryCounts::antSport, "Der kan ikke anmeldes flere sportsduer.", "MaxAntSport"},
    {C::IsDueMarkering, "DueMarkering", 2, &EntryCounts::antMark, "Der kan ikke foretages flere markeringer.", "MaxAntMark"},
};

} // namespace

// Race 91 of week 20: five entries (rows 0..4), sport limit 3, marking limit 2.
class GameKeysTest : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        show(QStringLiteral("91"));
    }

    Value stored91(const char *field, int row) { return stored(QString::fromLatin1(field), QStringLiteral("91"), ring(row + 1)); }
};

// Sport pigeons and markings follow the same rules, each with its own count,
// limit and message.
TEST_F(GameKeysTest, SportAndMarkingStayWithinTheirLimits)
{
    for (const CountedGame &g : countedGames) {
        SCOPED_TRACE(g.field);
        const auto counted = [&] { return state.counts().*g.count; };
        for (int row = 0; row < g.limit; ++row) {
            const KeyResult r = state.keyPress(row, g.column, row == 0 ? QChar(u'x') : QChar(u' '));
            EXPECT_EQ(r.action, Action::Saved);
            EXPECT_EQ(r.nextRow, row + 1);
        }
        EXPECT_EQ(counted(), g.limit);
        EXPECT_TRUE(messages.shown().isEmpty());

        // One more is refused with the message, and nothing is written.
        for (QChar key : {QChar(u' '), QChar(u'X')}) {
            EXPECT_EQ(state.keyPress(g.limit, g.column, key).action, Action::Refused);
            EXPECT_EQ(stored91(g.field, g.limit).toInt(), 0);
        }
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(g.message));
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Fejl"));
        EXPECT_EQ(messages.shown()[0].icon, Messages::Icon::Exclamation);
        messages.clear();

        // X on one already set changes nothing and stays on the row.
        const KeyResult again = state.keyPress(0, g.column, u'X');
        EXPECT_EQ(again.action, Action::Discarded);
        EXPECT_EQ(again.nextRow, -1);
        EXPECT_EQ(counted(), g.limit);

        // Space clears and lowers the count; then there is room again.
        EXPECT_EQ(state.keyPress(1, g.column, u' ').action, Action::Saved);
        EXPECT_EQ(stored91(g.field, 1).toInt(), 0);
        EXPECT_EQ(counted(), g.limit - 1);
        EXPECT_EQ(state.keyPress(4, g.column, u'X').action, Action::Saved);
        EXPECT_EQ(counted(), g.limit);

        // Backspace and Delete clear; on an entry not set they do nothing.
        EXPECT_EQ(state.keyPress(4, g.column, Backspace).action, Action::Saved);
        EXPECT_EQ(state.deleteKey(0, g.column).action, Action::Saved);
        EXPECT_EQ(counted(), g.limit - 2);
        EXPECT_NE(state.keyPress(4, g.column, Backspace).action, Action::Saved);
        EXPECT_EQ(state.deleteKey(4, g.column).action, Action::NotHandled);
        EXPECT_EQ(counted(), g.limit - 2);

        // Other keys are not this column's.
        EXPECT_EQ(state.keyPress(3, g.column, u'1').action, Action::NotHandled);
        EXPECT_TRUE(messages.shown().isEmpty());

        // What the counts say is what the database holds.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = 20 AND Farvekode = '91' AND %1")
                            .arg(QString::fromLatin1(g.field))),
                  counted());
        state.calcAntal();
        EXPECT_EQ(counted(), g.limit - 2);
    }
}

TEST_F(GameKeysTest, ClassGamesTakeOnlyClassesWithAStake)
{
    // Sek. A of the federation set: classes 1-3, 5, 6; class 4 has no stake.
    KeyResult r = state.keyPress(1, C::SektionA, u'3');
    EXPECT_EQ(r.action, Action::Saved);
    EXPECT_EQ(r.nextRow, 2);
    EXPECT_EQ(stored91("SektionA", 1).toInt(), 3);

    for (QChar key : {QChar(u'4'), QChar(u'7'), QChar(u'0'), QChar(u'a'), QChar(u' '), QChar(u'X')}) {
        r = state.keyPress(1, C::SektionA, key);
        EXPECT_EQ(r.action, Action::Discarded) << QString(key).toStdString();
        EXPECT_EQ(r.nextRow, -1);
        EXPECT_EQ(stored91("SektionA", 1).toInt(), 3) << QString(key).toStdString();
    }
    EXPECT_EQ(state.keyPress(1, C::SektionA, QChar(13)).action, Action::NotHandled) << "other control keys pass";

    EXPECT_EQ(state.keyPress(1, C::SektionA, Backspace).action, Action::Saved);
    EXPECT_TRUE(stored91("SektionA", 1).isNull());
    EXPECT_EQ(state.keyPress(2, C::GruppeA, u'6').action, Action::Saved);
    EXPECT_EQ(stored91("GruppeA", 2).toInt(), 6);
    r = state.deleteKey(2, C::GruppeA);
    EXPECT_EQ(r.action, Action::Saved);
    EXPECT_EQ(r.nextRow, 3);
    EXPECT_TRUE(stored91("GruppeA", 2).isNull());

    // The federation set has no B classes: both B columns are locked.
    for (int column : {int(C::SektionB), int(C::GruppeB)}) {
        EXPECT_EQ(state.keyPress(0, column, u'1').action, Action::NotHandled) << column;
        EXPECT_EQ(state.deleteKey(0, column).action, Action::NotHandled) << column;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE SektionB IS NOT NULL OR GruppeB IS NOT NULL")), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(GameKeysTest, RaceGamesToggleWithoutLimit)
{
    // Pool: offered and staked. Elite: offered, stake 0, open all the same.
    for (int column : {int(C::IsPulje), int(C::IsElite)}) {
        const int value = C::valueColumn(column);
        const QString field = C::field(value);
        SCOPED_TRACE(field.toStdString());
        const auto at = [&](int row) { return stored(field, QStringLiteral("91"), ring(row + 1)).toInt(); };
        EXPECT_EQ(state.keyPress(0, column, u' ').action, Action::Saved);
        EXPECT_EQ(at(0), -1);
        EXPECT_EQ(state.keyPress(0, column, u' ').action, Action::Saved);
        EXPECT_EQ(at(0), 0);
        EXPECT_EQ(state.keyPress(0, column, u'x').action, Action::Saved);
        EXPECT_EQ(state.keyPress(0, column, u'X').action, Action::Saved) << "X on a set game saves again";
        EXPECT_EQ(at(0), -1);
        EXPECT_EQ(state.entries().value(0, column).toText(), QStringLiteral("X"));
        EXPECT_EQ(state.keyPress(0, column, Backspace).action, Action::Saved);
        EXPECT_EQ(at(0), 0);
        EXPECT_EQ(state.entries().value(0, column).toText(), QString());
        EXPECT_EQ(state.keyPress(1, column, u'X').action, Action::Saved);
        EXPECT_EQ(state.deleteKey(1, column).action, Action::Saved);
        EXPECT_EQ(at(1), 0);
        EXPECT_EQ(state.keyPress(1, column, u'1').action, Action::NotHandled);
    }
    // Zone: offered without a stake; R: not offered.
    for (int column : {int(C::IsZspil), int(C::IsRspil)}) {
        EXPECT_EQ(state.keyPress(0, column, u'X').action, Action::NotHandled) << column;
        EXPECT_EQ(state.deleteKey(0, column).action, Action::NotHandled) << column;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Z_spil OR R_spil")), 0);
}

TEST_F(GameKeysTest, ClubIsUpperCaseAtMostTenCharactersAndNullWhenEmpty)
{
    KeyResult r = state.keyPress(2, C::Forening, u'a');
    EXPECT_EQ(r.action, Action::EditAs);
    EXPECT_EQ(r.typed, QChar(u'A'));
    EXPECT_EQ(state.keyPress(2, C::Forening, u'7').typed, QChar(u'7'));

    r = state.finishClub(2, QStringLiteral("abc"));
    EXPECT_EQ(r.action, Action::Saved);
    EXPECT_EQ(r.nextRow, 2) << "completing the cell stays on the row";
    EXPECT_EQ(stored91("Forening", 2).toText(), QStringLiteral("ABC"));
    EXPECT_EQ(state.entries().value(2, C::Forening).toText(), QStringLiteral("ABC"));

    EXPECT_EQ(state.finishClub(2, QStringLiteral("brevdueforening øst")).action, Action::Saved);
    EXPECT_EQ(stored91("Forening", 2).toText(), QStringLiteral("BREVDUEFOR"));
    // A letter whose upper case is two letters stays as typed.
    EXPECT_EQ(state.finishClub(2, QStringLiteral("Großbækken")).action, Action::Saved);
    EXPECT_EQ(stored91("Forening", 2).toText(), QStringLiteral("GROßBÆKKEN"));

    // Space clears and moves on.
    r = state.keyPress(2, C::Forening, u' ');
    EXPECT_EQ(r.action, Action::Saved);
    EXPECT_EQ(r.nextRow, 3);
    EXPECT_TRUE(stored91("Forening", 2).isNull());

    EXPECT_EQ(state.finishClub(3, QStringLiteral("k1")).action, Action::Saved);
    EXPECT_EQ(state.finishClub(3, QString()).action, Action::Saved);
    const Value cleared = stored91("Forening", 3);
    EXPECT_TRUE(cleared.isNull()) << "never an empty text: " << cleared.toText().toStdString();

    EXPECT_EQ(state.finishClub(4, QStringLiteral("k2")).action, Action::Saved);
    EXPECT_EQ(state.deleteKey(4, C::Forening).action, Action::Saved);
    EXPECT_TRUE(stored91("Forening", 4).isNull());
}

// The club and the comment take only what the club program's code page
// holds: a character beyond it is refused with its message and nothing is
// written; upper case never leaves the code page ("µ" is not Greek "Μ").
TEST_F(GameKeysTest, ClubAndCommentKeepToTheCodePage)
{
    const QString refusal = QStringLiteral("Tegnet \"%1\" kan ikke bruges: foreningsprogrammets filer kan ikke rumme det.");
    KeyResult r = state.keyPress(2, C::Forening, u'µ');
    EXPECT_EQ(r.action, Action::EditAs);
    EXPECT_EQ(r.typed, QChar(u'µ'));
    EXPECT_EQ(state.finishClub(2, QStringLiteral("µ-klub")).action, Action::Saved);
    EXPECT_EQ(stored91("Forening", 2).toText(), QStringLiteral("µ-KLUB"));
    EXPECT_EQ(state.setEntryComment(2, QStringLiteral("Ærø µ")).action, Action::Saved);
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_EQ(state.keyPress(2, C::Forening, u'ł').action, Action::Refused);
    EXPECT_EQ(state.finishClub(2, QStringLiteral("łódź")).action, Action::Refused);
    EXPECT_EQ(state.setEntryComment(2, QStringLiteral("fra Łódź")).action, Action::Refused);
    EXPECT_EQ(messages.texts(), QStringList({refusal.arg(QStringLiteral("ł")), refusal.arg(QStringLiteral("ł")), refusal.arg(QStringLiteral("Ł"))}));
    EXPECT_EQ(stored91("Forening", 2).toText(), QStringLiteral("µ-KLUB"));
    EXPECT_EQ(stored91("Kommentarer", 2).toText(), QStringLiteral("Ærø µ"));
    EXPECT_EQ(state.entries().value(2, C::Forening).toText(), QStringLiteral("µ-KLUB"));
}

// The last row stays current after an edit; the columns without key rules
// take no key; every write is announced for the race.
TEST_F(GameKeysTest, LastRowOtherColumnsAndNotices)
{
    EXPECT_EQ(state.keyPress(4, C::SektionA, u'1').nextRow, 4);
    EXPECT_EQ(state.keyPress(4, C::IsPulje, u'X').nextRow, 4);
    EXPECT_EQ(state.keyPress(4, C::IsSportsdue, u'X').nextRow, 4);
    EXPECT_EQ(state.deleteKey(4, C::IsSportsdue).nextRow, 4);
    EXPECT_EQ(state.keyPress(4, C::Forening, u' ').nextRow, 4);
    EXPECT_EQ(notices.size(), 5u);
    for (const auto &[week, code] : notices) {
        EXPECT_EQ(week, 20);
        EXPECT_EQ(code, QStringLiteral("91"));
    }

    notices.clear();
    for (int column : {0, 1, 13, 14, 15, 16, 17, 18, 19}) {
        for (QChar key : {QChar(u'X'), QChar(u' '), QChar(u'1'), Backspace})
            EXPECT_EQ(state.keyPress(0, column, key).action, Action::NotHandled) << column;
        EXPECT_EQ(state.deleteKey(0, column).action, Action::NotHandled) << column;
    }
    EXPECT_EQ(state.keyPress(5, C::SektionA, u'1').action, Action::NotHandled) << "no such row";
    EXPECT_TRUE(notices.empty());
}

// Another program holds the write lock: the key is refused with the
// database's message, nothing is counted or announced, and the grid keeps
// showing what is stored. Once the lock is gone the same key works.
TEST_F(GameKeysTest, AWriteThatFailsChangesNothing)
{
    Database other;
    ASSERT_TRUE(other.open(session.memberDb.path()));
    ASSERT_TRUE(other.beginImmediate());
    session.memberDb.setBusyTimeout(50);
    const int sport = state.counts().antSport;

    EXPECT_EQ(state.keyPress(0, C::IsSportsdue, u'X').action, Action::Failed);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(state.counts().antSport, sport);
    EXPECT_FALSE(state.entries().value(0, C::Sportsdue).toBool());
    EXPECT_TRUE(notices.empty());

    ASSERT_TRUE(other.rollback());
    EXPECT_EQ(state.keyPress(0, C::IsSportsdue, u'X').action, Action::Saved);
    EXPECT_EQ(state.counts().antSport, sport + 1);
}

// Another program set sport pigeons and markings after the window counted
// them: the limit is counted in the database when the key writes.
TEST_F(GameKeysTest, LimitsCountWhatAnotherProgramSet)
{
    for (const CountedGame &g : countedGames) {
        SCOPED_TRACE(g.field);
        // The other program fills the limit with the last rows.
        for (int row = 4; row > 4 - g.limit; --row)
            otherProgram(QStringLiteral("UPDATE Deltagere SET %1 = -1 WHERE Uge = 20 AND Farvekode = '91' AND Ringnummer = ?")
                             .arg(QString::fromLatin1(g.field)),
                         {ring(row + 1)});
        ASSERT_EQ(state.counts().*g.count, 0);
        for (QChar key : {QChar(u' '), QChar(u'X')}) {
            messages.clear();
            EXPECT_EQ(state.keyPress(0, g.column, key).action, Action::Refused);
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(g.message)});
            EXPECT_EQ(stored91(g.field, 0).toInt(), 0);
            EXPECT_EQ(state.counts().*g.count, g.limit) << "the count comes from the database";
        }
        // One of them cleared again: there is room for one.
        otherProgram(QStringLiteral("UPDATE Deltagere SET %1 = 0 WHERE Uge = 20 AND Farvekode = '91' AND Ringnummer = ?")
                         .arg(QString::fromLatin1(g.field)),
                     {ring(5)});
        EXPECT_EQ(state.keyPress(0, g.column, u'X').action, Action::Saved);
        EXPECT_EQ(state.counts().*g.count, g.limit);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Farvekode = '91' AND %1 <> 0")
                            .arg(QString::fromLatin1(g.field))),
                  g.limit);
    }
}

// Another program lowered the race's limits after the window read them (a
// race programme imported by the command line): a key counts against the
// limit that the file holds when it writes.
TEST_F(GameKeysTest, LimitsAreThoseTheFileHolds)
{
    for (const CountedGame &g : countedGames) {
        SCOPED_TRACE(g.field);
        otherProgram(QStringLiteral("UPDATE Deltagere SET %1 = -1 WHERE Uge = 20 AND Farvekode = '91' AND Ringnummer = ?")
                         .arg(QString::fromLatin1(g.field)),
                     {ring(5)});
        otherProgram(QStringLiteral("UPDATE Kapflyvninger SET %1 = 1 WHERE Uge = 20 AND Farvekode = '91'")
                         .arg(QString::fromLatin1(g.limitField)));
        messages.clear();
        EXPECT_EQ(state.keyPress(0, g.column, u'X').action, Action::Refused);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(g.message)});
        EXPECT_EQ(stored91(g.field, 0).toInt(), 0);
    }
}

// Another program deleted the entry after the window read it: every write
// to its row finds no row, is refused with a message, changes nothing, and
// the race is read again.
TEST_F(GameKeysTest, AnEntryDeletedElsewhereIsNotWritten)
{
    const QString gone = QStringLiteral("Deltageren findes ikke længere. Listen er opdateret.");
    struct {
        const char *what;
        std::function<bool()> write; // true when the write was taken as done
    } writes[] = {
        {"sport pigeon", [&] { return state.keyPress(1, C::IsSportsdue, u'X').action == Action::Saved; }},
        {"marking", [&] { return state.keyPress(1, C::IsDueMarkering, u' ').action == Action::Saved; }},
        {"section class", [&] { return state.keyPress(1, C::SektionA, u'2').action == Action::Saved; }},
        {"pool", [&] { return state.keyPress(1, C::IsPulje, u' ').action == Action::Saved; }},
        {"delete key", [&] { return state.deleteKey(1, C::Forening).action == Action::Saved; }},
        {"club", [&] { return state.finishClub(1, QStringLiteral("abc")).action == Action::Saved; }},
        {"comment", [&] { return state.setEntryComment(1, QStringLiteral("sen")).action == Action::Saved; }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        exec(QStringLiteral("INSERT OR IGNORE INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', ?)"), {ring(2)});
        state.reloadEntries();
        ASSERT_EQ(state.entries().ring(1), ring(2));
        notices.clear();
        messages.clear();
        otherProgram(QStringLiteral("DELETE FROM Deltagere WHERE Uge = 20 AND Farvekode = '91' AND Ringnummer = ?"), {ring(2)});

        EXPECT_FALSE(w.write());
        EXPECT_EQ(messages.texts(), QStringList{gone});
        EXPECT_EQ(state.entries().size(), 4);
        EXPECT_EQ(state.entries().rowOf(ring(2)), -1);
        EXPECT_EQ(state.counts().antDuer, 4);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Ringnummer = ?"), {ring(2)}), 0);
        EXPECT_TRUE(notices.empty());
    }
}
