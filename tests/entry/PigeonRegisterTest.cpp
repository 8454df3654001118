#include "EntryFixture.h"

#include "register/PigeonRegister.h"

using GoneKey = PigeonRegister::GoneKey;

class PigeonRegisterTest : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // Inactive pigeons are not listed; one gone pigeon is.
        exec(QStringLiteral("INSERT INTO Duer VALUES ('900-20-0001', 'A', 0, 0), ('050-21-0010', 'X', -1, -1)"));
        QObject::connect(&session.notices, &ChangeNotices::pigeonGoneChanged, [this] { ++pigeonNotices; });
    }
    bool storedGone(const QString &ring)
    {
        return session.memberDb.scalar(QStringLiteral("SELECT \"Udgået\" FROM Duer WHERE Ringnummer = ?"), {ring}).toBool();
    }
    PigeonRegister pigeons{session, messages};
    int pigeonNotices = 0;
};

TEST_F(PigeonRegisterTest, ListsTheActivePigeonsBySerialNumber)
{
    ASSERT_TRUE(pigeons.load());
    ASSERT_EQ(pigeons.size(), 13);
    EXPECT_EQ(pigeons.pigeon(0).ring, ring(1));
    EXPECT_EQ(pigeons.pigeon(1).ring, QStringLiteral("050-21-0010")); // same serial, then the ring
    EXPECT_TRUE(pigeons.pigeon(1).gone);
    EXPECT_EQ(pigeons.rowOf(QStringLiteral("900-20-0001")), -1);
}

TEST_F(PigeonRegisterTest, EachKeySavesAndMovesOn)
{
    ASSERT_TRUE(pigeons.load());
    // Space twice toggles two pigeons, one after the other.
    EXPECT_EQ(pigeons.pressGoneKey(0, GoneKey::Toggle), std::optional<int>(1));
    EXPECT_EQ(pigeons.pressGoneKey(1, GoneKey::Toggle), std::optional<int>(2));
    EXPECT_TRUE(storedGone(ring(1)));
    EXPECT_FALSE(storedGone(QStringLiteral("050-21-0010")));
    EXPECT_EQ(pigeonNotices, 2);

    // X sets and backspace clears, whatever the mark was.
    pigeons.pressGoneKey(2, GoneKey::Set);
    pigeons.pressGoneKey(2, GoneKey::Set);
    EXPECT_TRUE(storedGone(ring(2)));
    pigeons.pressGoneKey(0, GoneKey::Clear);
    EXPECT_FALSE(storedGone(ring(1)));
    EXPECT_FALSE(pigeons.pigeon(0).gone);

    // The last pigeon stays current.
    const int last = pigeons.size() - 1;
    EXPECT_EQ(pigeons.pressGoneKey(last, GoneKey::Set), std::optional<int>(last));

    // A gone pigeon is no longer offered for entering.
    show(QStringLiteral("98"));
    const QString offered = state.eligiblePigeons(state.curUge(), state.curKFK(), {}).join(u'|');
    EXPECT_FALSE(offered.contains(ring(12)));
    EXPECT_TRUE(offered.contains(ring(11)));
}

TEST_F(PigeonRegisterTest, EmptyListAndUnknownPigeons)
{
    exec(QStringLiteral("UPDATE Duer SET Aktiv = 0"));
    ASSERT_TRUE(pigeons.load());
    EXPECT_TRUE(pigeons.isEmpty());
    EXPECT_EQ(pigeons.pressGoneKey(0, GoneKey::Toggle), std::nullopt);
    EXPECT_EQ(pigeonNotices, 0);

    DbError error;
    EXPECT_EQ(SetPigeonGone(session.memberDb, QStringLiteral("x' OR '1'='1"), true, &error), SetGoneResult::NotFound);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Duer WHERE \"Udgået\" <> 0")), 1);
    EXPECT_EQ(SetPigeonGone(session.memberDb, ring(3).toLower(), true, &error), SetGoneResult::Saved);
}

// Another program deleted the pigeon after the register read it: the key
// finds no row, which is told, and the list is read again.
TEST_F(PigeonRegisterTest, APigeonDeletedElsewhereIsNotMarked)
{
    ASSERT_TRUE(pigeons.load());
    const int listed = pigeons.size();
    otherProgram(QStringLiteral("DELETE FROM Duer WHERE Ringnummer = ?"), {ring(2)});
    ASSERT_EQ(pigeons.pigeon(2).ring, ring(2));

    EXPECT_EQ(pigeons.pressGoneKey(2, GoneKey::Set), std::nullopt);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Duen findes ikke længere i duebestanden. Listen er opdateret.")});
    EXPECT_EQ(pigeons.size(), listed - 1);
    EXPECT_EQ(pigeons.rowOf(ring(2)), -1);
    EXPECT_EQ(pigeonNotices, 0);
}
