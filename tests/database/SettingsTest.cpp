/*
 * Tests LoadSettings on a fresh template database. It fills the federation and section stake sets
 * from Indskud rows, picked by Regi, and the marking limits from the first Markering row. On an
 * error it shows one message and keeps what it had already read.
 */
#include "TemplateFixture.h"

#include "database/Settings.h"
#include "support/ScriptedMessages.h"

using namespace devires;

class SettingsTest : public TemplateFixture {
protected:
    // Returns the settings even when loading fails, so a test can check which values were read
    // before the error.
    Settings load(bool expectOk = true)
    {
        Settings s;
        s.Limits.Sport_Privat = 99; // every load starts from zero
        EXPECT_EQ(LoadSettings(db, s, messages), expectOk);
        return s;
    }
    ScriptedMessages messages;
};

TEST_F(SettingsTest, EmptyTablesGiveZeros)
{
    const Settings s = load();
    EXPECT_EQ(s.FederationStakes, StakeSet());
    EXPECT_EQ(s.SectionStakes, StakeSet());
    EXPECT_EQ(s.Limits, MarkingLimits());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SettingsTest, RowsFillTheirSetsByRegister)
{
    // Regi first, then six A classes, six B classes, four more stakes (the last is Kl_R) and
    // Slagspil. The NULL is the fourth A class.
    exec(QStringLiteral("INSERT INTO Indskud VALUES ('zef', 1,2,3,NULL,5,6, 10,20,30,40,50,60, 7,8,9,11, 50)"));
    exec(QStringLiteral("INSERT INTO Indskud (Regi, A_Klasse1, Slagspil) VALUES ('Sektion', 100, 500)"));
    exec(QStringLiteral("INSERT INTO Indskud (Regi, A_Klasse1) VALUES ('Privat', 300)"));
    exec(QStringLiteral("INSERT INTO Markering VALUES (3, 4, 5, 6, 7)"));
    exec(QStringLiteral("INSERT INTO Markering VALUES (30, 40, 50, 60, 70)"));
    const Settings s = load();

    EXPECT_EQ(s.FederationStakes.A_Klasse[0], 1) << "a lower-case register is the federation row";
    EXPECT_EQ(s.FederationStakes.A_Klasse[3], 0) << "a Null class reads as 0";
    EXPECT_EQ(s.FederationStakes.A_Klasse[4], 5) << "the other classes keep their values";
    EXPECT_EQ(s.FederationStakes.B_Klasse[5], 60);
    EXPECT_EQ(s.FederationStakes.Kl_R, 11);
    EXPECT_EQ(s.FederationStakes.Slagspil, 50);
    // Sektion is read, then Privat replaces the whole set, so A_Klasse[0] becomes 300 and
    // Sektion's Slagspil of 500 is lost.
    EXPECT_EQ(s.SectionStakes.A_Klasse[0], 300) << "any other register overwrites the section set when read later";
    EXPECT_EQ(s.SectionStakes.Slagspil, 0);
    // The row 3,4,5,6,7 gives {4,5,3,6,7}, so the struct's field order is not the table's column
    // order. The second row is ignored.
    EXPECT_EQ(s.Limits, (MarkingLimits{4, 5, 3, 6, 7})) << "the first Markering row, by column name";
}

TEST_F(SettingsTest, AnErrorIsShownAndKeepsWhatWasLoaded)
{
    exec(QStringLiteral("INSERT INTO Indskud (Regi, A_Klasse1) VALUES ('ZEF', 4)"));
    // Indskud is read before the missing Markering fails, so the federation stake 4 stays and the
    // limits stay zero.
    exec(QStringLiteral("DROP TABLE Markering"));
    const Settings s = load(false);
    EXPECT_EQ(s.FederationStakes.A_Klasse[0], 4);
    EXPECT_EQ(s.Limits.Sport_Privat, 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Fejl"));
    EXPECT_EQ(messages.shown()[0].icon, Messages::Icon::Exclamation);
}
