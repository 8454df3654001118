// The disk reports an error at the commit of a command's change: the command
// reads the database again and goes by what it finds there.
#include "tests/cli/CliRun.h"
#include "tests/database/FaultyFiles.h"
#include "tests/database/OtherProgram.h"

#include "database/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

CliRun run(const QStringList &args) { return runCliCaptured(args); }

// A folder with two pigeons, both entered in race 91 of week 20.
void raceFolder(const QTemporaryDir &dir)
{
    ASSERT_EQ(run({u"--folder"_s, dir.path(), u"init"_s}).rc, 0);
    Database db;
    ASSERT_TRUE(db.open(dir.filePath(u"medldata.mdb"_s)));
    ASSERT_TRUE(db.executeScript(u"INSERT INTO Stationer VALUES ('001', 'Hamborg', 300);"
                                 " INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (20, '91', '001');"
                                 " INSERT INTO Duer VALUES ('050-20-0012', 'A', -1, 0), ('050-20-0013', 'U', -1, 0);"
                                 " INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0012'),"
                                 " (20, '91', '050-20-0013')"_s))
        << db.lastError().description.toStdString();
}

// Whether the command's change is in the file, read by a connection of the test's own.
bool changed(const QTemporaryDir &dir, const QString &probe)
{
    Database db;
    EXPECT_TRUE(db.open(dir.filePath(u"medldata.mdb"_s)));
    return db.scalar(probe).toBool();
}

enum class Fault {
    AfterTheJournalWent, // the journal is removed, then the disk reports an error: the change is there
    JournalStays,        // the journal cannot be removed: the next read rolls the change back
    Locked,              // another program holds the write lock: refused, the file as it was
};

TEST(CommitError, RemoveAndRetireSayWhetherTheChangeIsThere)
{
    const QString removed = u"SELECT NOT EXISTS (SELECT 1 FROM Deltagere WHERE Ringnummer = '050-20-0013')"_s;
    const QString gone = u"SELECT \"Udgået\" <> 0 FROM Duer WHERE Ringnummer = '050-20-0013'"_s;
    const QStringList remove{u"remove"_s, u"--week"_s, u"20"_s, u"--race"_s, u"91"_s, u"050-20-0013"_s};
    const QStringList retire{u"retire"_s, u"050-20-0013"_s};
    const struct {
        const char *why;
        QStringList command;
        Fault fault;
        QString probe;
        bool there;
        int rc;
        QString out;
    } cases[] = {
        {"remove, the entry is gone", remove, Fault::AfterTheJournalWent, removed, true, 0, u"Slettet: 050-20-0013\n"_s},
        {"remove, the entry is still there", remove, Fault::JournalStays, removed, false, 1, QString()},
        {"retire, the mark is saved", retire, Fault::AfterTheJournalWent, gone, true, 0, u"Udgået: 050-20-0013\n"_s},
        {"retire, the mark is not saved", retire, Fault::JournalStays, gone, false, 1, QString()},
        {"remove refused by a lock: nothing to read again", remove, Fault::Locked, removed, false, 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        raceFolder(dir);
        CliRun r;
        if (c.fault == Fault::Locked) {
            OtherProgram other(dir.filePath(u"medldata.mdb"_s));
            ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            r = run(QStringList{u"--folder"_s, dir.path()} + c.command);
        } else {
            FaultyFiles disk;
            if (c.fault == Fault::AfterTheJournalWent)
                disk.failAfterRemoval(FaultyFiles::endingWith("medldata.mdb-journal"));
            else
                disk.failRemoval(FaultyFiles::endingWith("medldata.mdb-journal"));
            r = run(QStringList{u"--folder"_s, dir.path()} + c.command);
            ASSERT_TRUE(disk.fired()) << "the fault was met";
        }
        EXPECT_EQ(changed(dir, c.probe), c.there);
        EXPECT_EQ(r.rc, c.rc) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
        if (c.fault == Fault::Locked)
            EXPECT_FALSE(r.err.contains(u"læst igen"_s)) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains(c.there ? u"Databasen er læst igen efter fejlen: ændringen er gemt."_s
                                               : u"Databasen er læst igen efter fejlen: ændringen er ikke gemt."_s))
                << r.err.toStdString();
    }
}

} // namespace
