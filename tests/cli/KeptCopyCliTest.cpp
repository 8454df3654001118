// The copy of the database that an undo, a restore or an import keeps: a run
// cut short between putting the database in place and giving the copy its
// name leaves the database it replaced only in its own file, which the next
// run completes or names, and never deletes.
#include "tests/backup/BackupFixtures.h"
#include "tests/cli/ExchangeFolder.h"
#include "tests/support/EndedRun.h"

#include "database/Database.h"
#include "support/FileNames.h"

#include <QProcess>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

// Puts `bytes` in place of the file by a rename, as the runs do.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path + u".tmp"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(file.fileName(), path));
}

// The pigeons of the database in the file.
QString pigeonsIn(const QString &path)
{
    Database db;
    if (!db.openReadOnly(path))
        return u"(ingen database)"_s;
    QStringList rings;
    for (const Row &r : db.select(u"SELECT Ringnummer FROM Duer ORDER BY Ringnummer"_s).value_or(std::vector<Row>{}))
        rings << r[0].toText();
    return rings.join(u',');
}

// A folder in the state that a run killed between its two renames leaves:
// the new database in place, the one it replaced only in the run's own file
// beside the kept copy.
struct CutShort : ExchangeFolder {
    enum class Run { Undo, Restore };

    // An import put pigeon 0010 in; the undo of it was cut short.
    void undoCutShort(const QString &leftoverName)
    {
        ASSERT_EQ(run({u"--yes"_s, u"import-programme"_s, write(u"SLAG007.TXT"_s, Programme)}).rc, 0);
        replaced = pigeonsIn(member());
        leftover = dir.filePath(leftoverName);
        putFile(leftover, readFile(member()));
        putFile(member(), readFile(dir.filePath(FileNames::BeforeImport)));
    }
    // A backup holds pigeon 0001, then 0002 came; the restore of the set was cut short.
    void restoreCutShort(const QString &leftoverName)
    {
        ASSERT_EQ(run({u"query"_s, u"INSERT INTO Duer (Ringnummer) VALUES ('050-20-0001')"_s}).rc, 0);
        ASSERT_EQ(run({u"backup"_s, dir.filePath(u"ud"_s)}).rc, 0);
        ASSERT_EQ(run({u"query"_s, u"INSERT INTO Duer (Ringnummer) VALUES ('050-20-0002')"_s}).rc, 0);
        replaced = pigeonsIn(member());
        leftover = dir.filePath(leftoverName);
        putFile(leftover, readFile(member()));
        const QStringList set = QDir(dir.filePath(u"ud"_s)).entryList({u"BKUP*.001"_s});
        ASSERT_EQ(set.size(), 1);
        putFile(member(), readFile(dir.filePath(u"ud/"_s + set.first())));
    }
    QString member() const { return dir.filePath(FileNames::MemberDb); }

    QString replaced; // the pigeons of the database the cut-short run replaced
    QString leftover; // where it left that database
};

TEST(KeptCopyCli, TheDatabaseThatARunCutShortReplacedIsCompletedOrNamedByTheNextRun)
{
    const QString gone = QString::number(endedProcess());
    const QString undoLeft = FileNames::BeforeImport + u'-' + gone + u"-1.ny"_s;
    const QString restoreLeft = FileNames::BeforeRestore + u'-' + gone + u"-1.ny"_s;
    const QString completed = u"er gjort færdig"_s;
    const struct {
        const char *why;
        CutShort::Run cut;
        QString leftoverName;
        QStringList args;
        int rc;
        QString told;     // in what the run says
        QString keptAs;   // the file that holds the replaced database afterwards
    } cases[] = {
        {"the next undo completes it and puts nothing back: the kept copy is not the one the user thinks of",
         CutShort::Run::Undo, undoLeft, {u"--yes"_s, u"undo-import"_s}, 1, completed, FileNames::BeforeImport},
        {"an import replaces the kept copy itself, so the leftover stays and is named",
         CutShort::Run::Undo, undoLeft, {u"--yes"_s, u"import-results"_s, u"RES.TXT"_s}, 0, undoLeft, undoLeft},
        {"restore --previous completes the undo's copy, whose kept copy is the database in place",
         CutShort::Run::Undo, undoLeft, {u"--yes"_s, u"restore"_s, u"--previous"_s}, 1, completed, FileNames::BeforeImport},
        {"a copy an earlier version left under its one name is completed the same way",
         CutShort::Run::Undo, FileNames::BeforeImport + u".ny"_s, {u"--yes"_s, u"undo-import"_s}, 1, completed,
         FileNames::BeforeImport},
        {"restore --previous completes a restore whose kept name is free",
         CutShort::Run::Restore, restoreLeft, {u"--yes"_s, u"restore"_s, u"--previous"_s}, 1, completed,
         FileNames::BeforeRestore},
        {"a new restore replaces the kept copy itself, so the leftover stays and is named",
         CutShort::Run::Restore, restoreLeft, {u"--yes"_s, u"restore"_s, u"ud"_s}, 0, restoreLeft, restoreLeft},
        {"the undo of an import completes the restore's copy before it finds no copy of its own",
         CutShort::Run::Restore, restoreLeft, {u"--yes"_s, u"undo-import"_s}, 1, completed, FileNames::BeforeRestore},
        {"an import names the restore's copy", CutShort::Run::Restore, restoreLeft,
         {u"--yes"_s, u"import-results"_s, u"RES.TXT"_s}, 0, restoreLeft, restoreLeft},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        CutShort f;
        f.write(u"RES.TXT"_s, Results);
        if (c.cut == CutShort::Run::Undo)
            f.undoCutShort(c.leftoverName);
        else
            f.restoreCutShort(c.leftoverName);
        QStringList args = c.args;
        if (args.last() == u"ud"_s || args.last() == u"RES.TXT"_s)
            args.last() = f.dir.filePath(args.last());

        const CliRun r = f.run(args);
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.told)) << r.err.toStdString();
        EXPECT_EQ(pigeonsIn(f.dir.filePath(c.keptAs)), f.replaced);
        EXPECT_EQ(QFile::exists(f.leftover), c.keptAs == c.leftoverName);
    }
}

// The files of a run still going (another program's import or restore) are
// neither touched nor named.
TEST(KeptCopyCli, TheFilesOfARunStillGoingAreLeftAlone)
{
    QProcess other;
    other.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(other.waitForStarted());
    CutShort f;
    const QString name = FileNames::BeforeImport + u'-' + QString::number(other.processId()) + u"-1.ny"_s;
    f.undoCutShort(name);
    const QByteArray left = readFile(f.leftover);
    for (const QStringList &args : {QStringList{u"--yes"_s, u"import-programme"_s, f.dir.filePath(u"SLAG007.TXT"_s)},
                                    QStringList{u"--yes"_s, u"undo-import"_s}}) {
        const CliRun r = f.run(args);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(name)) << r.err.toStdString();
        EXPECT_EQ(readFile(f.leftover), left);
    }
    other.kill();
    other.waitForFinished();
}

// A copy that cannot take the kept name (a folder has it) is the only copy
// of the database as it was: it stays, the run fails and says where it is.
TEST(KeptCopyCli, AKeptCopyThatCannotTakeItsNameFailsAndSaysWhereItIs)
{
    const struct {
        const char *why;
        QString kept;
        QStringList args;
        QString done; // what was done all the same
    } cases[] = {
        {"an import", FileNames::BeforeImport, {u"--yes"_s, u"import-programme"_s, u"SLAG007.TXT"_s},
         u"Importen er gennemført."_s},
        {"a restore", FileNames::BeforeRestore, {u"--yes"_s, u"restore"_s, u"ud"_s}, u"Backup er nu indlæst."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        ExchangeFolder f;
        f.write(u"SLAG007.TXT"_s, Programme);
        ASSERT_EQ(f.run({u"query"_s, u"INSERT INTO Duer (Ringnummer) VALUES ('050-20-0001')"_s}).rc, 0);
        ASSERT_EQ(f.run({u"backup"_s, f.dir.filePath(u"ud"_s)}).rc, 0);
        ASSERT_EQ(f.run({u"query"_s, u"INSERT INTO Duer (Ringnummer) VALUES ('050-20-0002')"_s}).rc, 0);
        ASSERT_TRUE(QDir(f.dir.path()).mkdir(c.kept));
        QStringList args = c.args;
        args.last() = f.dir.filePath(args.last());

        const CliRun r = f.run(args);
        EXPECT_EQ(r.rc, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.done)) << r.err.toStdString();
        const QStringList left = QDir(f.dir.path()).entryList({c.kept + u"-*.ny"_s}, QDir::Files);
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(r.err.contains(u"Den ligger i filen "_s + QDir::toNativeSeparators(f.dir.filePath(left.first()))))
            << r.err.toStdString();
        EXPECT_EQ(pigeonsIn(f.dir.filePath(left.first())), u"050-20-0001,050-20-0002"_s) << "the database as it was";
    }
}

} // namespace
