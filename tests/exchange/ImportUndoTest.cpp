#include "ExchangeFixture.h"

#include "backup/Backup.h"
#include "support/Medium.h"
#include "exchange/ImportUndo.h"
#include "exchange/ProgrammeImport.h"
#include "exchange/ResultsImport.h"
#include "support/FileNames.h"

#include "../database/OtherProgram.h"

#include <functional>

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
    EXPECT_EQ(undone.text, u"Databasen fra før den sidste import er lagt tilbage."_s);
    EXPECT_EQ(undone.icon, Messages::Icon::Information);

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

// An import that ends without its commit changed nothing to undo: the undo
// still gives back the database from before the import that did, and the
// copy staged for the one that did not leaves nothing behind.
TEST_F(ImportUndoTest, AnImportThatCommitsNothingKeepsTheUndoOfTheLastOne)
{
    const QStringList season = content();
    ASSERT_TRUE(ProgrammeImport(session, messages).run(programme({u"6050-20-0001AX"_s}), false).ok());
    const QStringList imported = content();
    ASSERT_NE(imported, season);

    const struct {
        const char *why;
        std::function<Outcome(ScriptedMessages &)> import;
        QList<Messages::Button> answers;
    } cases[] = {
        {"a programme refused in its body (a short station record)",
         [&](ScriptedMessages &m) { return ProgrammeImport(session, m).run(programme({u"4001"_s}), false); }, {}},
        {"a programme with a distance its field cannot take",
         [&](ScriptedMessages &m) { return ProgrammeImport(session, m).run(programme({u"4002 123456Århus"_s}), false); },
         {}},
        {"a season start answered No",
         [&](ScriptedMessages &m) { return ProgrammeImport(session, m).run(programme({u"6050-20-0002AX"_s}), true); },
         {Messages::No}},
        {"a results file refused in its body",
         [&](ScriptedMessages &m) { return ResultsImport(session, m).run(programme({u"91991"_s})); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedMessages answers(c.answers);
        EXPECT_FALSE(c.import(answers).ok());
        EXPECT_EQ(content(), imported);
        EXPECT_EQ(QDir(dir.path()).entryList({u"*.ny"_s}, QDir::Files), QStringList());

        ScriptedMessages yes({Messages::Yes});
        ASSERT_TRUE(ImportUndo::undo(session, yes).ok());
        EXPECT_EQ(content(), season) << "the undo gives back the database from before the last import that changed it";
        ScriptedMessages again({Messages::Yes});
        ASSERT_TRUE(ImportUndo::undo(session, again).ok());
        ASSERT_EQ(content(), imported);
    }
}

// Another program has the database open while a kept copy is put back
// (the undo of an import, "restore --previous"), and then writes the new
// file with more changes than its cache holds: the connection still open on
// the replaced file never reaches the kept copy, which stays whole and as
// the database was, and the other program's update is in the new file.
TEST_F(ImportUndoTest, TheKeptCopyStaysWholeBesideAnotherProgram)
{
    {
        Transaction tx(session.memberDb);
        for (int i = 0; i < 2000; ++i)
            exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Kommentarer) VALUES (21, '91', ?, ?)"_s,
                 {u"050-20-%1"_s.arg(i, 4, 10, QLatin1Char('0')), QString(60, u'k')});
        ASSERT_TRUE(tx.commit());
    }
    const struct {
        const char *why;
        QString kept;
        std::function<Outcome(Messages &)> putBack;
    } cases[] = {
        {"the undo of an import", FileNames::BeforeImport, [&](Messages &m) { return ImportUndo::undo(session, m); }},
        {"restore --previous", FileNames::BeforeRestore,
         [&](Messages &m) {
             DiskMedium disk;
             return RestoreRun(session, m, disk).putBackPrevious();
         }},
    };
    const QString member = dir.filePath(FileNames::MemberDb);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QFile::remove(dir.filePath(c.kept));
        ASSERT_TRUE(QFile::copy(member, dir.filePath(c.kept)));
        // Changed after the copy: the pages the other program writes differ
        // between the database put back and the one kept.
        exec(u"UPDATE Deltagere SET Kommentarer = ?"_s, {QString::fromLatin1(c.why)});
        const QStringList before = content();

        int committed = SQLITE_ERROR;
        {
            OtherProgram reader(member);
            ASSERT_EQ(reader.readAll("Deltagere"), SQLITE_OK);

            ScriptedMessages yes({Messages::Yes});
            ASSERT_TRUE(c.putBack(yes).ok());

            OtherProgram writer(member);
            ASSERT_EQ(writer.exec("PRAGMA cache_size=5"), SQLITE_OK);
            ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            ASSERT_EQ(writer.exec(QByteArray("UPDATE Deltagere SET Kommentarer = 'andet program: ").append(c.why).append("'")),
                      SQLITE_OK);
            ASSERT_TRUE(QFile::exists(member + u"-journal"_s)) << "the writer's changes spilled into the file";
            reader.readAll("Deltagere");
            committed = writer.exec("COMMIT");
        }

        Database kept;
        ASSERT_TRUE(kept.open(dir.filePath(c.kept)));
        QStringList problems;
        EXPECT_TRUE(kept.integrityCheck(&problems)) << problems.join(u'\n').toStdString();
        EXPECT_EQ(databaseContent(kept, AllTables), before) << "the kept copy is the database as it was";
        kept.close();

        ASSERT_TRUE(session.memberDb.integrityCheck(&problems)) << problems.join(u'\n').toStdString();
        // Even where its commit reported an error: the connection on the
        // replaced file took the new file's journal away.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Deltagere WHERE Kommentarer <> ?"_s,
                         {u"andet program: "_s + QString::fromLatin1(c.why)})
                      .toInt(),
                  0)
            << "commit " << committed;
    }
}

} // namespace
