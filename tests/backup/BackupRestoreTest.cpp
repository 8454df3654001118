// Backup and restore of the member database as the program runs them: the
// repair first, the database reopened afterwards, and a restore that puts
// nothing but a sound member database in place.
#include "tests/cli/CliRun.h"
#include "BackupFixtures.h"
#include "tests/database/FaultyFiles.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/LiveRun.h"

#include "backup/Backup.h"
#include "backup/BackupSet.h"
#include "support/Medium.h"
#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "database/Database.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/AppFolder.h"
#include "support/Clock.h"
#include "support/FileNames.h"
#include "support/IniFile.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(FileNames::Template)));
        QFile::setPermissions(dir.filePath(FileNames::Template), QFile::ReadOwner | QFile::WriteOwner);
        session.appFolder = dir.path() + u'/';
        ScriptedMessages quiet;
        ASSERT_TRUE(OpenMemberDatabase(session, quiet).ok());
        addPigeon(u"220-26-0001"_s);
        addPigeon(u"220-26-0002"_s);
    }

    void addPigeon(const QString &ring)
    {
        ASSERT_TRUE(session.memberDb.execute(u"INSERT INTO Duer (Ringnummer) VALUES (?)"_s, {ring}))
            << session.memberDb.lastError().description.toStdString();
    }
    QStringList pigeons()
    {
        QStringList rings;
        for (const Row &r : session.memberDb.select(u"SELECT Ringnummer FROM Duer ORDER BY Ringnummer"_s).value_or(std::vector<Row>{}))
            rings << r[0].toText();
        return rings;
    }
    void mapDrive(QChar letter, const QString &folder)
    {
        ASSERT_TRUE(IniFile::write(dir.filePath(u"CONFIG.INI"_s), u"Drev"_s, QString(letter), folder));
    }
    void backUpInto(const QString &folder, Medium &medium)
    {
        ScriptedMessages quiet;
        BackupRun backup(session, quiet, medium);
        ASSERT_TRUE(backup.run(folder).ok());
    }
    QString member() const { return dir.filePath(FileNames::MemberDb); }
    QString kept() const { return dir.filePath(FileNames::BeforeRestore); }
    QStringList workFiles() const { return QDir(dir.path()).entryList({u"tempdata*"_s, u"*.ny"_s}, QDir::Files); }

    QTemporaryDir dir;
    Session session;
    Clock::Pinned clock{QDateTime(QDate(2026, 4, 15), QTime(10, 30))};
};

} // namespace

// A backup across three diskettes read back gives the compacted database
// byte for byte; the database as it was before the restore is kept.
TEST_F(ProgramFolder, BackupAcrossDiskettesAndRestoreGiveTheCompactedDatabaseBack)
{
    DisketteDrive drive;
    mapDrive(u'A', drive.path());
    int announced = 0;
    QObject::connect(&session.notices, &ChangeNotices::everythingChanged, [&] { ++announced; });

    SmallMedium diskettes(drive.path(), 40000);
    Operator saving{{Messages::Ok, [&] { drive.insert(1); }}, {Messages::Ok, [&] { drive.insert(2); }}};
    BackupRun backup(session, saving, diskettes);
    const Outcome saved = backup.run(u"A:\\"_s);
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
    EXPECT_EQ(saved.text, u"Backup-kopiering færdig."_s);
    EXPECT_EQ(saved.icon, Messages::Icon::None);
    EXPECT_EQ(backup.report().volumes, (QStringList{u"BKUP0415.001"_s, u"BKUP0415.002"_s, u"BKUP0415.003"_s}));
    EXPECT_EQ(saving.lines(), (QStringList{u"Diskette 2: Indsæt ny diskette."_s, u"Diskette 3: Indsæt ny diskette."_s}));
    ASSERT_TRUE(session.memberDb.isOpen());
    EXPECT_EQ(announced, 1);
    const QByteArray compacted = readFile(member());
    EXPECT_TRUE(drive.read(0, u"BKUP0415.001"_s) + drive.read(1, u"BKUP0415.002"_s) + drive.read(2, u"BKUP0415.003"_s)
                == compacted);

    addPigeon(u"220-26-0003"_s);
    const QByteArray before = readFile(member());

    Operator reading{{Messages::Yes, [&] { drive.insert(0); }},
                     {Messages::Ok, [&] { drive.insert(1); }},
                     {Messages::Ok, [&] { drive.insert(2); }}};
    DiskMedium disk;
    RestoreRun restore(session, reading, disk);
    const Outcome restored = restore.run(u"a:"_s);
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(restored.text, u"Backup er nu indlæst."_s);
    EXPECT_EQ(restored.icon, Messages::Icon::Exclamation);
    EXPECT_EQ(reading.lines(), (QStringList{u"Overskriv: Ønsker du at overskrive den nuværende database med backup."_s,
                                            u"Ny diskette: Indsæt backup-diskette 2."_s,
                                            u"Ny diskette: Indsæt backup-diskette 3."_s}));
    EXPECT_EQ(reading.shown().first().defaultButton, Messages::No);
    EXPECT_EQ(restore.report().base, u"BKUP0415."_s);
    EXPECT_EQ(restore.report().volumes.size(), 3);

    EXPECT_TRUE(readFile(member()) == compacted);
    EXPECT_TRUE(readFile(kept()) == before) << "the database as it was, kept whole";
    ASSERT_TRUE(session.memberDb.isOpen());
    EXPECT_EQ(pigeons(), (QStringList{u"220-26-0001"_s, u"220-26-0002"_s}));
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();

    // Restoring the wrong set is undone, and the undoing can be undone.
    ScriptedMessages yes({Messages::Yes});
    RestoreRun back(session, yes, disk);
    ASSERT_TRUE(back.putBackPrevious().ok());
    EXPECT_EQ(pigeons(), (QStringList{u"220-26-0001"_s, u"220-26-0002"_s, u"220-26-0003"_s}));
    EXPECT_TRUE(readFile(kept()) == compacted);
    EXPECT_TRUE(workFiles().isEmpty());
}

namespace {

// The real disk, noting the files written into the destination under any
// name but the set's own, and whether a restore could have found anything
// but the earlier set there meanwhile.
class WatchingMedium final : public Medium {
public:
    WatchingMedium(const QString &folder, const QByteArray &earlier) : m_folder(folder), m_earlier(earlier) {}

    qint64 writeSome(QFile &file, const char *data, qint64 size) override
    {
        const QFileInfo info(file.fileName());
        if (info.absolutePath() == QDir(m_folder).absolutePath() && info.fileName() != u"BKUP0415.001"_s) {
            ahead.insert(info.fileName());
            const QString volume = QDir(m_folder).filePath(u"BKUP0415.001"_s);
            if (AppFolder::matching(m_folder, u"BKUP????.001"_s) != QStringList{volume} || readFile(volume) != m_earlier)
                restoreSawANewSet = true;
        }
        return ::write(file.handle(), data, size_t(size));
    }

    QSet<QString> ahead;
    bool restoreSawANewSet = false;

private:
    QString m_folder;
    QByteArray m_earlier;
};

} // namespace

// A set for a folder is written while the full check still runs, but takes
// the place of the day's earlier set only once the check has passed. A file
// whose broken index the compaction copies as it is fails the check: what was
// written ahead goes, the rows are salvaged and the set is written from the
// salvaged file.
TEST_F(ProgramFolder, BackupToAFolderPutsItsSetInPlaceOnlyOnceTheCheckHasPassed)
{
    for (const bool brokenIndex : {false, true}) {
        SCOPED_TRACE(brokenIndex ? "broken index" : "sound");
        ASSERT_TRUE(session.memberDb.execute(u"DELETE FROM Kapflyvninger_X"_s));
        ASSERT_TRUE(session.memberDb.execute(u"INSERT INTO Kapflyvninger_X VALUES (20, '91', 'Regn'), (21, '92', NULL)"_s));
        if (brokenIndex) {
            // The index holds (Uge, Farvekode) but now claims (Farvekode, Uge).
            Database db;
            ASSERT_TRUE(db.open(member()));
            ASSERT_TRUE(db.executeScript(
                u"PRAGMA writable_schema = ON;"
                "UPDATE sqlite_schema SET sql = 'CREATE UNIQUE INDEX PrimaryKey ON Kapflyvninger_X (Farvekode, Uge)'"
                " WHERE name = 'PrimaryKey';"
                "PRAGMA writable_schema = OFF;"_s))
                << db.lastError().description.toStdString();
        }
        QTemporaryDir sets;
        const QByteArray earlier("an earlier set of the same day");
        ASSERT_TRUE(writeFile(sets.filePath(u"BKUP0415.001"_s), earlier));

        ScriptedMessages messages;
        WatchingMedium disk(sets.path(), earlier);
        BackupRun backup(session, messages, disk);
        const Outcome saved = backup.run(sets.path());
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        EXPECT_EQ(saved.text, u"Backup-kopiering færdig."_s);
        EXPECT_EQ(backup.report().volumes, QStringList{u"BKUP0415.001"_s});

        EXPECT_FALSE(disk.ahead.isEmpty()) << "the set was written ahead of the check";
        EXPECT_FALSE(disk.restoreSawANewSet) << "nothing of it was in place before the check ended";
        EXPECT_EQ(QDir(sets.path()).entryList(QDir::Files), QStringList{u"BKUP0415.001"_s}) << "nothing else is left";
        EXPECT_TRUE(readFile(sets.filePath(u"BKUP0415.001"_s)) == readFile(member()));

        const QStringList kept = QDir(dir.path()).entryList({u"medldata-beskadiget-*"_s}, QDir::Files);
        if (brokenIndex) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts().first().startsWith(u"Databasen var beskadiget."_s))
                << messages.texts().first().toStdString();
            ASSERT_EQ(kept.size(), 1);
            Database db;
            ASSERT_TRUE(db.open(member()));
            EXPECT_TRUE(db.integrityCheck());
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_TRUE(kept.isEmpty());
        }
        ASSERT_TRUE(session.memberDb.isOpen());
        EXPECT_EQ(pigeons(), (QStringList{u"220-26-0001"_s, u"220-26-0002"_s}));
        EXPECT_EQ(session.memberDb.scalar(u"SELECT group_concat(Uge || Farvekode) FROM Kapflyvninger_X"_s).toText(),
                  u"2091,2192"_s);
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
    }
}

// Whatever the set holds, only a whole, sound member database takes the
// database's place; anything else is refused and changes nothing.
TEST_F(ProgramFolder, RestoreRefusesAnythingButASoundMemberDatabase)
{
    const QByteArray database = readFile(member());
    QTemporaryDir other;
    QByteArray otherProgram;
    {
        Database db;
        ASSERT_TRUE(db.create(other.filePath(u"x.db"_s)));
        ASSERT_TRUE(db.execute(u"CREATE TABLE Kunder (Navn TEXT)"_s));
        db.close();
        otherProgram = readFile(other.filePath(u"x.db"_s));
    }
    QByteArray damaged = database;
    for (qint64 i = 4096 * 3; i < 4096 * 4; ++i)
        damaged[i] = char(0xA5);

    struct {
        const char *why;
        QByteArray volume;
    } cases[] = {
        {"a text file", "BKUP0415.001 is not a database\r\n"},
        {"a file of the old database engine", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, 'j')},
        {"an empty volume", QByteArray()},
        {"a set that lacks its last volume", database.left(database.size() - 4096 * 2)},
        {"an SQLite database of another program", otherProgram},
        {"a damaged database", damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir folder;
        ASSERT_TRUE(writeFile(folder.filePath(u"BKUP0415.001"_s), c.volume));
        const QByteArray before = readFile(member());
        ScriptedMessages messages({Messages::Yes});
        DiskMedium disk;
        RestoreRun restore(session, messages, disk);

        const Outcome outcome = restore.run(folder.path());
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.text, u"Fejl ved læsning af backup."_s);
        EXPECT_TRUE(outcome.detail.contains(u"Databasen er ikke ændret."_s)) << outcome.detail.toStdString();
        EXPECT_TRUE(readFile(member()) == before);
        EXPECT_FALSE(QFile::exists(kept()));
        EXPECT_TRUE(workFiles().isEmpty());
        EXPECT_TRUE(session.memberDb.isOpen());
        EXPECT_EQ(pigeons().size(), 2);
    }
}

// A disk too full for the staging file (which says so), or a folder with no
// set: the database stays as it was and the staging file goes.
TEST_F(ProgramFolder, RestoreThatCannotReadTheSetChangesNothing)
{
    QTemporaryDir folder;
    {
        ScriptedMessages yes;
        DiskMedium disk;
        BackupRun backup(session, yes, disk);
        ASSERT_TRUE(backup.run(folder.path()).ok());
    }
    const QByteArray before = readFile(member());
    qint64 used = 0;
    for (const QFileInfo &f : QDir(dir.path()).entryInfoList(QDir::Files))
        used += f.size();

    SmallMedium full(dir.path(), used + 10000);
    ScriptedMessages yes({Messages::Yes});
    RestoreRun restore(session, yes, full);
    const Outcome outcome = restore.run(folder.path());
    EXPECT_EQ(outcome.text, u"Fejl ved læsning af backup."_s);
    EXPECT_TRUE(outcome.detail.startsWith(u"Disken er fuld."_s)) << outcome.detail.toStdString();
    EXPECT_TRUE(readFile(member()) == before);
    EXPECT_TRUE(workFiles().isEmpty());

    QTemporaryDir empty;
    ScriptedMessages givesUp({Messages::Yes, Messages::No});
    DiskMedium disk;
    RestoreRun nothing(session, givesUp, disk);
    const Outcome none = nothing.run(empty.path());
    EXPECT_EQ(none.status, Outcome::Status::Refused);
    EXPECT_TRUE(none.message().isEmpty()) << "giving up needs no further message";
    EXPECT_TRUE(readFile(member()) == before);
    EXPECT_TRUE(workFiles().isEmpty());

    ScriptedMessages no({Messages::No});
    RestoreRun declined(session, no, disk);
    EXPECT_EQ(declined.run(folder.path()).status, Outcome::Status::Refused);
    EXPECT_EQ(no.shown().size(), 1);
    EXPECT_TRUE(readFile(member()) == before);
}

// A drive that says only at the flush that it is full, while the database
// being replaced is copied aside or the set is put in place of none: the
// restore ends there, saying so, and the database and the folder are as
// they were.
TEST_F(ProgramFolder, RestoreOnADriveFullOnlyAtTheFlushSaysSoAndChangesNothing)
{
    QTemporaryDir folder;
    DiskMedium disk;
    backUpInto(folder.path(), disk);
    addPigeon(u"220-26-0003"_s);
    const QByteArray before = readFile(member());

    for (const bool memberThere : {true, false}) {
        SCOPED_TRACE(memberThere ? "a database to keep" : "no database in place");
        if (!memberThere) {
            session.memberDb.close();
            ASSERT_TRUE(QFile::remove(member()));
        }
        FillingMedium fullAtFlush(1 << 30, EIO, ENOSPC);
        ScriptedMessages yes({Messages::Yes});
        RestoreRun restore(session, yes, fullAtFlush);
        const Outcome outcome = restore.run(folder.path());
        EXPECT_EQ(outcome.status, Outcome::Status::Failed);
        EXPECT_TRUE(outcome.message().contains(u"Disken er fuld. Filen "_s)) << outcome.message().toStdString();
        EXPECT_TRUE(memberThere ? readFile(member()) == before : !QFile::exists(member()));
        EXPECT_FALSE(QFile::exists(kept()));
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
    }
}

// A database that no longer opens is what a backup is for: it is replaced,
// and kept whole beside it.
TEST_F(ProgramFolder, RestoreReplacesADatabaseThatDoesNotOpenAndKeepsIt)
{
    QTemporaryDir folder;
    DiskMedium disk;
    backUpInto(folder.path(), disk);
    session.memberDb.close();
    const QByteArray foreign = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(8192, 'j');
    ASSERT_TRUE(writeFile(member(), foreign));

    ScriptedMessages yes({Messages::Yes});
    RestoreRun restore(session, yes, disk);
    const Outcome outcome = restore.run(folder.path());
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_TRUE(readFile(kept()) == foreign);
    ASSERT_TRUE(session.memberDb.isOpen());
    EXPECT_EQ(pigeons().size(), 2);
}

// The database a restore replaces cannot take the name of the kept copy
// (here a folder holds that name): it stays in the file it was copied to,
// and the restore fails, saying that the set was read and where the
// database as it was is, so that nobody takes that file for a leftover.
TEST_F(ProgramFolder, RestoreSaysWhereTheDatabaseIsKeptWhenTheUsualNameIsTaken)
{
    QTemporaryDir folder;
    DiskMedium disk;
    backUpInto(folder.path(), disk);
    addPigeon(u"220-26-0003"_s);
    ASSERT_TRUE(QDir().mkpath(kept() + u"/taken"_s));

    ScriptedMessages yes({Messages::Yes});
    RestoreRun restore(session, yes, disk);
    const Outcome outcome = restore.run(folder.path());
    EXPECT_EQ(outcome.status, Outcome::Status::Failed);
    EXPECT_TRUE(outcome.text.startsWith(u"Backup er nu indlæst."_s)) << outcome.message().toStdString();
    EXPECT_EQ(pigeons().size(), 2);
    const QString keptCopy = restore.report().keptCopy;
    ASSERT_NE(keptCopy, kept());
    EXPECT_TRUE(outcome.message().contains(QDir::toNativeSeparators(keptCopy))) << outcome.message().toStdString();
    Database before;
    ASSERT_TRUE(before.open(keptCopy));
    EXPECT_EQ(before.scalar(u"SELECT count(*) FROM Duer"_s).toInt(), 3);
}

// A backup that cannot write its set still leaves the database open. A
// folder that cannot be written gets the question of any other medium; one
// without room for the set ends the run. Neither keeps anything of it.
TEST_F(ProgramFolder, BackupThatFailsReopensTheDatabase)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(u"small"_s));
    struct {
        const char *why;
        QString destination;
        qint64 capacity; // of the destination; 0: the real disk
        QList<Messages::Button> answers;
        QString text;
        QStringList asked;
        QStringList left; // in the destination folder
    } cases[] = {
        {"drive not mapped", u"B:\\"_s, 0, {}, u"Fejl ved lagring af backup."_s, {}, {}},
        {"folder missing, no retry", root.filePath(u"none"_s), 0, {Messages::No}, QString(),
         {u"Fejl ved kopiering til backup. Vil du prøve igen eventuelt med en ny diskette."_s}, {}},
        {"folder full: no diskette to put in, nothing of the set left", root.filePath(u"small"_s),
         2 * BackupSet::PieceSize, {}, u"Fejl ved lagring af backup."_s, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedMessages messages(c.answers);
        DiskMedium disk;
        SmallMedium small(c.destination, c.capacity);
        Medium &medium = c.capacity > 0 ? static_cast<Medium &>(small) : disk;
        BackupRun backup(session, messages, medium);
        const Outcome outcome = backup.run(c.destination);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(messages.texts(), c.asked);
        EXPECT_EQ(QDir(c.destination).entryList(QDir::Files), c.left);
        EXPECT_TRUE(session.memberDb.isOpen());
        EXPECT_EQ(pigeons().size(), 2);
    }
    ScriptedMessages messages;
    DiskMedium disk;
    const Outcome nothing = RestoreRun(session, messages, disk).putBackPrevious();
    EXPECT_EQ(nothing.status, Outcome::Status::Refused) << "nothing to put back before any restore";
    EXPECT_TRUE(messages.shown().isEmpty());
}

namespace {

QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = QFileInfo(QDir(folder).filePath(name)).isSymLink() ? QByteArray("<link>")
                                                                          : readFile(QDir(folder).filePath(name));
    return files;
}

} // namespace

// The folder holds today's good set. Whatever stops the new one, that set
// stays as it was and nothing of the new one is left; a new set that is
// whole takes its place, and what an earlier set of the day held besides its
// first volume goes with it.
TEST_F(ProgramFolder, BackupToAFolderKeepsTheEarlierSetUntilTheNewOneIsWhole)
{
    QTemporaryDir sets;
    DiskMedium disk;
    backUpInto(sets.path(), disk);
    const QByteArray earlier = readFile(sets.filePath(u"BKUP0415.001"_s));
    addPigeon(u"220-26-0003"_s);

    SmallMedium noRoom(sets.path(), earlier.size() + earlier.size() / 2);
    FailingMedium failing;
    FillingMedium fullAtFlush(1 << 30, EIO, ENOSPC);
    const QString retry = u"Fejl ved kopiering til backup. Vil du prøve igen eventuelt med en ny diskette."_s;
    struct {
        const char *why;
        Medium &medium;
        QList<Messages::Button> answers;
        QStringList asked;
        Outcome::Status status;
        QString detailStart;
    } cases[] = {
        {"no room for the new set beside the earlier one", noRoom, {}, {}, Outcome::Status::Failed,
         u"Disken er fuld. Filen %1 kunne ikke skrives færdig. Backup-sættet er ikke gemt; mappen "_s.arg(
             QDir::toNativeSeparators(sets.filePath(u"BKUP0415.001"_s)))},
        {"a drive that says only at the flush that it is full: no diskette to put in", fullAtFlush,
         {Messages::No}, {}, Outcome::Status::Failed,
         u"Disken er fuld. Filen %1 kunne ikke skrives færdig. Backup-sættet er ikke gemt; mappen "_s.arg(
             QDir::toNativeSeparators(sets.filePath(u"BKUP0415.001"_s)))},
        {"a failing drive, not tried again", failing, {Messages::No}, {retry}, Outcome::Status::Failed, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedMessages messages(c.answers);
        BackupRun backup(session, messages, c.medium);
        const Outcome outcome = backup.run(sets.path());
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(outcome.detail.startsWith(c.detailStart)) << outcome.detail.toStdString();
        EXPECT_EQ(messages.texts(), c.asked);
        EXPECT_TRUE(backup.report().volumes.isEmpty()) << "no volume is claimed written";
        EXPECT_EQ(filesIn(sets.path()), (QMap<QString, QByteArray>{{u"BKUP0415.001"_s, earlier}}));
        EXPECT_TRUE(session.memberDb.isOpen());
    }

    // An earlier set of the day that spans two volumes.
    ASSERT_TRUE(writeFile(sets.filePath(BackupSet::Marker), {}));
    ASSERT_TRUE(writeFile(sets.filePath(u"BKUP0415.002"_s), "the rest of the earlier set"));
    backUpInto(sets.path(), disk);
    EXPECT_EQ(filesIn(sets.path()), (QMap<QString, QByteArray>{{u"BKUP0415.001"_s, readFile(member())}}));
    EXPECT_EQ(pigeons().size(), 3);
}

// Links planted in the folder under the names of the set lead nowhere: the
// set takes their places, and the file they point to is not written. The
// same whether the set written ahead is put in place or, when that one
// failed, the set written afterwards.
TEST_F(ProgramFolder, BackupNeverWritesThroughALinkInItsFolder)
{
    for (const int failuresAhead : {0, 1}) {
        SCOPED_TRACE(failuresAhead ? "written again after the write ahead failed" : "written ahead");
        QTemporaryDir sets, elsewhere;
        const QString outside = elsewhere.filePath(u"precious"_s);
        ASSERT_TRUE(writeFile(outside, "keep me"));
        for (const QString &name : {u"BKUP0415.001"_s, u"BKUP0415.002"_s, BackupSet::Marker})
            ASSERT_TRUE(QFile::link(outside, sets.filePath(name)));

        ScriptedMessages messages;
        FailingMedium medium(failuresAhead);
        BackupRun backup(session, messages, medium);
        const Outcome outcome = backup.run(sets.path());
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(readFile(outside), QByteArray("keep me"));
        EXPECT_EQ(filesIn(sets.path()), (QMap<QString, QByteArray>{{u"BKUP0415.001"_s, readFile(member())}}));
    }
}

// The work files that killed runs left beside the sets go with the next
// backup into that folder; the one of a run that is still writing stays.
TEST_F(ProgramFolder, BackupRemovesOnlyTheWorkFilesOfRunsThatAreGone)
{
    QTemporaryDir sets;
    const QString killed = u"BKUP0414.001-999000002-1.ny"_s;
    const QString writing = u"BKUP0415.001-999000001-1.ny"_s;
    ASSERT_TRUE(writeFile(sets.filePath(killed), QByteArray(9000, 'k')));
    ASSERT_TRUE(writeFile(sets.filePath(writing), QByteArray(9000, 'w')));
    LiveRun other(sets.path(), 999000001);
    ASSERT_TRUE(other.holds());

    DiskMedium disk;
    backUpInto(sets.path(), disk);
    EXPECT_FALSE(QFile::exists(sets.filePath(killed)));
    EXPECT_EQ(readFile(sets.filePath(writing)), QByteArray(9000, 'w'));
    EXPECT_TRUE(QFile::exists(sets.filePath(u"BKUP0415.001"_s)));
}

// A restore takes away the staging copies that restores cut short left, and
// only those: one of a run still going stays.
TEST_F(ProgramFolder, RestoreRemovesTheStagingCopiesOfRunsThatAreGone)
{
    QTemporaryDir sets;
    DiskMedium disk;
    backUpInto(sets.path(), disk);
    const QString killed = u"tempdata-999000002-1.mdb"_s;
    const QString reading = u"tempdata-999000001-1.mdb"_s;
    ASSERT_TRUE(writeFile(dir.filePath(killed), QByteArray(9000, 'k')));
    ASSERT_TRUE(writeFile(dir.filePath(reading), QByteArray(9000, 'r')));
    LiveRun other(dir.path(), 999000001);
    ASSERT_TRUE(other.holds());

    for (const bool previous : {false, true}) {
        SCOPED_TRACE(previous ? "restore --previous" : "restore");
        ASSERT_TRUE(writeFile(dir.filePath(killed), QByteArray(9000, 'k')));
        ScriptedMessages yes({Messages::Yes});
        RestoreRun restore(session, yes, disk);
        const Outcome outcome = previous ? restore.putBackPrevious() : restore.run(sets.path());
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(killed)));
        EXPECT_EQ(readFile(dir.filePath(reading)), QByteArray(9000, 'r'));
    }
}

// A repair or a backup run while a restore reads its set leaves the
// restore's staged copy alone: the set is restored.
TEST_F(ProgramFolder, RestoreKeepsItsStagedCopyWhileAnotherRunCleansUp)
{
    DisketteDrive drive;
    mapDrive(u'A', drive.path());
    QTemporaryDir sets;
    {
        SmallMedium diskettes(drive.path(), 40000);
        Operator saving{{Messages::Ok, [&] { drive.insert(1); }}, {Messages::Ok, [&] { drive.insert(2); }}};
        ASSERT_TRUE(BackupRun(session, saving, diskettes).run(u"A:\\"_s).ok());
    }
    const QByteArray set = readFile(member());
    addPigeon(u"220-26-0003"_s);

    int others = 0;
    const auto anotherRun = [&](const QStringList &command) {
        const CliRun r = runCliCaptured(QStringList{u"--folder"_s, dir.path()} + command);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        ++others;
    };
    Operator reading{{Messages::Yes, [&] { drive.insert(0); }},
                     {Messages::Ok, [&] { drive.insert(1); anotherRun({u"repair"_s}); }},
                     {Messages::Ok, [&] { drive.insert(2); anotherRun({u"backup"_s, sets.path()}); }}};
    DiskMedium disk;
    RestoreRun restore(session, reading, disk);
    const Outcome restored = restore.run(u"A:"_s);
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(readFile(member()) == set);
    EXPECT_EQ(pigeons().size(), 2);
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
}

// The first volume's header says what the set must hold; a set that is no
// database, or that is longer or shorter than its header says, is refused
// before a byte of it is copied.
TEST_F(ProgramFolder, RestoreChecksTheSetBeforeItCopiesAnything)
{
    const QByteArray database = readFile(member());
    const qint64 twoGigabytes = qint64(2) << 30;
    struct {
        const char *why;
        QByteArray start;
        qint64 size; // of the volume; the rest of it a hole of zeros
        QString refusal;
    } cases[] = {
        {"two gigabytes of nothing", QByteArray(), twoGigabytes, u"Backup-filen er ikke en database fra dette program."_s},
        {"a database's header before two gigabytes", database.left(4096), twoGigabytes,
         u"Backup-sættet er større end den database, det skal indeholde."_s},
        {"a set that lacks its last volume", database.left(database.size() - 4096), database.size() - 4096,
         u"Backup-sættet er ufuldstændigt."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir folder;
        const QString volume = folder.filePath(u"BKUP0101.001"_s);
        ASSERT_TRUE(writeFile(volume, c.start));
        ASSERT_TRUE(QFile::resize(volume, c.size));

        ScriptedMessages yes({Messages::Yes});
        FailingMedium watched;
        RestoreRun restore(session, yes, watched);
        const Outcome outcome = restore.run(folder.path());
        EXPECT_EQ(outcome.text, u"Fejl ved læsning af backup."_s);
        EXPECT_EQ(outcome.detail, c.refusal + u" Databasen er ikke ændret."_s);
        EXPECT_EQ(watched.writes, 0) << "nothing was copied";
        EXPECT_TRUE(readFile(member()) == database);
        EXPECT_TRUE(workFiles().isEmpty());
    }
}

// A set of the length its header promises whose pages are damaged is
// refused as a damaged set, in the program's own words.
TEST_F(ProgramFolder, RestoreRefusesADamagedSetInItsOwnWords)
{
    const QByteArray database = readFile(member());
    QTemporaryDir folder;
    const QByteArray damaged = database.left(4096) + QByteArray(database.size() - 4096, '\0');
    ASSERT_TRUE(writeFile(folder.filePath(u"BKUP0101.001"_s), damaged));

    ScriptedMessages yes({Messages::Yes});
    DiskMedium disk;
    const Outcome outcome = RestoreRun(session, yes, disk).run(folder.path());
    EXPECT_EQ(outcome.text, u"Fejl ved læsning af backup."_s);
    EXPECT_EQ(outcome.detail, u"Backup-filen er beskadiget. Databasen er ikke ændret."_s);
    EXPECT_TRUE(readFile(member()) == database);
    EXPECT_TRUE(workFiles().isEmpty());
}

// The command line cannot change a diskette: a set that needs a second one
// is not written, the command says so, and the diskette keeps what it held
// before (an old set, or nothing). With room for the whole set, the one
// diskette takes it.
TEST_F(ProgramFolder, CommandLineBackupToADisketteNeverClaimsASetItDidNotWrite)
{
    const QByteArray database = readFile(member());
    const struct {
        const char *why;
        qint64 capacity;
        QStringList before; // files on the diskette before the run
    } cases[] = {
        {"two volumes needed, an old set on the diskette", 70000, {u"BKUP0301.001"_s, u"BKUP.CNT"_s}},
        {"three volumes needed, an old set on the diskette", 40000, {u"BKUP0301.001"_s, u"BKUP.CNT"_s}},
        {"two volumes needed, an empty diskette", 70000, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir drive;
        mapDrive(u'A', drive.path());
        QMap<QString, QByteArray> before;
        for (const QString &name : c.before) {
            before[name] = name.toLatin1() + " fra en tidligere backup";
            ASSERT_TRUE(writeFile(QDir(drive.path()).filePath(name), before[name]));
        }
        QString printed;
        QTextStream err(&printed);
        ConsoleMessages console(err, ConsoleMessages::Answer::Yes);
        console.refuseRepeatedQuestions();
        SmallMedium diskette(drive.path(), c.capacity);
        BackupRun backup(session, console, diskette);
        const Outcome outcome = backup.run(u"A:\\"_s);
        EXPECT_EQ(outcome.status, Outcome::Status::Failed);
        EXPECT_TRUE(outcome.message().contains(u"Sættet er ufuldstændigt og er ikke gemt."_s)) << outcome.message().toStdString();
        EXPECT_TRUE(outcome.message().contains(u"Drev A: er som før."_s)) << outcome.message().toStdString();
        EXPECT_TRUE(backup.report().volumes.isEmpty());
        QMap<QString, QByteArray> after;
        for (const QString &name : QDir(drive.path()).entryList(QDir::Files))
            after[name] = readFile(QDir(drive.path()).filePath(name));
        EXPECT_EQ(after, before);
        EXPECT_TRUE(session.memberDb.isOpen());
    }

    QTemporaryDir roomy;
    mapDrive(u'A', roomy.path());
    QString printed;
    QTextStream err(&printed);
    ConsoleMessages console(err, ConsoleMessages::Answer::Yes);
    SmallMedium diskette(roomy.path(), 4 * database.size());
    BackupRun backup(session, console, diskette);
    const Outcome outcome = backup.run(u"A:\\"_s);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_EQ(QDir(roomy.path()).entryList(QDir::Files), QStringList{u"BKUP0415.001"_s});
}

// The repair before a backup meets a work file that the disk will not
// remove: the sound database is not taken for damaged, stays as it was, and
// no set is written.
TEST_F(ProgramFolder, BackupBesideAWorkFileThatCannotBeRemovedLeavesTheDatabase)
{
    session.memberDb.close();
    const QByteArray before = readFile(member());
    QTemporaryDir sets;
    ScriptedMessages messages;
    DiskMedium disk;
    Outcome outcome;
    {
        FaultyFiles faulty;
        faulty.failRemoval(FaultyFiles::containing("tempdata"));
        outcome = BackupRun(session, messages, disk).run(sets.path());
        ASSERT_TRUE(faulty.fired());
    }
    EXPECT_EQ(outcome.status, Outcome::Status::Failed);
    EXPECT_TRUE(outcome.message().startsWith(u"Fejl ved lagring af backup."_s)) << outcome.message().toStdString();
    EXPECT_TRUE(outcome.message().contains(u"Databasen er ikke beskadiget"_s)) << outcome.message().toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(QDir(sets.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(readFile(member()) == before);
    EXPECT_EQ(QDir(dir.path()).entryList({u"medldata-*"_s}, QDir::Files), QStringList());
    EXPECT_TRUE(session.memberDb.isOpen());
}

namespace {

CliRun cli(const QStringList &args) { return runCliCaptured(args); }

} // namespace

TEST_F(ProgramFolder, CommandLineBacksUpRestoresAndPutsThePreviousBack)
{
    session.memberDb.close();
    QTemporaryDir sets;
    const QString folder = dir.path();
    const QString query = u"SELECT group_concat(Ringnummer) FROM Duer"_s;

    CliRun r = cli({u"--folder"_s, folder, u"backup"_s, sets.path()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"Skrevet: %1/BKUP0415.001\nBackup-kopiering færdig.\n"_s.arg(sets.path()));

    ASSERT_EQ(cli({u"--folder"_s, folder, u"query"_s, u"INSERT INTO Duer (Ringnummer) VALUES ('220-26-0009')"_s}).rc, 0);
    r = cli({u"--folder"_s, folder, u"restore"_s, sets.path()});
    EXPECT_EQ(r.rc, 1) << "the question's default is No";
    EXPECT_TRUE(r.err.endsWith(u"Fejl: Der er ikke gendannet noget; databasen er uændret.\n"_s)) << r.err.toStdString();
    EXPECT_TRUE(cli({u"--folder"_s, folder, u"query"_s, query}).out.contains(u"0009"_s));

    r = cli({u"--folder"_s, folder, u"--yes"_s, u"restore"_s, sets.path()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"Gendannet: sættet BKUP0415 fra "_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u": BKUP0415.001\n"_s));
    EXPECT_FALSE(cli({u"--folder"_s, folder, u"query"_s, query}).out.contains(u"0009"_s));

    r = cli({u"--folder"_s, folder, u"--yes"_s, u"restore"_s, u"--previous"_s});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(cli({u"--folder"_s, folder, u"query"_s, query}).out.contains(u"0009"_s));
}

// Nobody changes diskettes for a command: a question that comes back is
// answered No, and the command ends.
TEST_F(ProgramFolder, CommandLineNeverAsksForeverForAMissingVolume)
{
    session.memberDb.close();
    const QByteArray before = readFile(member());
    QTemporaryDir sets;
    ASSERT_TRUE(writeFile(sets.filePath(u"BKUP0415.001"_s), before.left(4096)));
    ASSERT_TRUE(writeFile(sets.filePath(u"BKUP.CNT"_s), {}));

    const CliRun r = cli({u"--folder"_s, dir.path(), u"--yes"_s, u"restore"_s, sets.path()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.count(u"Indsæt backup-diskette 2."_s), 1) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u"Ingen backupfil fundet på diskette 2."_s), 2) << r.err.toStdString();
    EXPECT_TRUE(readFile(member()) == before);
}
