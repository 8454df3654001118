#include "ExchangeFixture.h"

#include "exchange/ImportUndo.h"
#include "exchange/ProgrammeImport.h"
#include "support/FileNames.h"

using namespace Qt::StringLiterals;

namespace {

class ImportUndoTest : public ExchangeFixture {};

// The user imported another club's file with "Sæsonstart": the undo gives
// his season back, and a second undo the import again.
TEST_F(ImportUndoTest, UndoAfterASeasonStartImportGivesTheSeasonBack)
{
    const QStringList season = content();
    ScriptedMessages yes({Messages::Yes, Messages::Yes});
    ASSERT_TRUE(ProgrammeImport(session, yes)
                    .run(writeFile({u"0    0999Anden Forening"_s, u"1042Fremmed Slag"_s, u"6099-20-0001AX"_s}), true)
                    .ok());
    const QStringList imported = content();
    ASSERT_NE(imported, season);
    ASSERT_EQ(count(u"Deltagere"_s), 0);

    int reloads = 0;
    QObject::connect(&session.notices, &ChangeNotices::everythingChanged, [&] { ++reloads; });
    ScriptedMessages undoYes({Messages::Yes});
    const Outcome undone = ImportUndo::undo(session, undoYes);
    ASSERT_TRUE(undone.ok()) << undone.message().toStdString();
    ASSERT_EQ(undoYes.shown().size(), 1);
    EXPECT_EQ(undoYes.shown()[0].title, u"Overskriv"_s);
    EXPECT_EQ(undoYes.shown()[0].defaultButton, Messages::No);
    ASSERT_TRUE(session.memberDb.isOpen());
    EXPECT_EQ(content(), season);
    EXPECT_EQ(session.settings.FederationStakes.Slagspil, 25); // reloaded with the database
    EXPECT_EQ(reloads, 1);

    ScriptedMessages again({Messages::Yes});
    ASSERT_TRUE(ImportUndo::undo(session, again).ok());
    EXPECT_EQ(content(), imported);
}

TEST_F(ImportUndoTest, NoOrNoCopyChangesNothing)
{
    const Outcome none = ImportUndo::undo(session, messages);
    EXPECT_EQ(none.status, Outcome::Status::Refused);
    EXPECT_EQ(none.text, u"Der er ingen database fra før en import (medldata-før-import.mdb)."_s);

    ASSERT_TRUE(ProgrammeImport(session, messages).run(programme({}), false).ok());
    const QStringList imported = content();
    ScriptedMessages no({Messages::No});
    EXPECT_EQ(ImportUndo::undo(session, no).status, Outcome::Status::Refused);
    EXPECT_EQ(content(), imported);
}

// Each import keeps the database as it was just before it.
TEST_F(ImportUndoTest, EachImportReplacesTheCopy)
{
    ASSERT_TRUE(ProgrammeImport(session, messages).run(programme({u"6050-20-0001AX"_s}), false).ok());
    const QStringList first = content();
    ASSERT_TRUE(ProgrammeImport(session, messages).run(programme({u"6050-20-0002AX"_s}), false).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath(FileNames::BeforeImport + u".ny"_s)));
    ScriptedMessages yes({Messages::Yes});
    ASSERT_TRUE(ImportUndo::undo(session, yes).ok());
    EXPECT_EQ(content(), first);
}

} // namespace
