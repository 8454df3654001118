/*
 * Tests the program's command line, mostly in process through runCliCaptured and, where
 * concurrency or painting without a display matters, as a separate devires process. Each test
 * builds a temporary program folder, by init or by copying TOM.MDB, and checks the exit code, the
 * printed output and the database afterwards. In these cases 0 means done, 1 a refusal or failure,
 * and 2 wrong usage. The helpers fillFolder, entryFolder, writeFolder and entryRow set up folders
 * and read them back by opening the database file directly, as another program would. The
 * concurrency tests write or hold a lock while a child process runs, to show that no committed row
 * is lost and no limit is passed.
 */
#include "cli/Cli.h"
#include "tests/cli/CliRun.h"
#include "database/Database.h"

#include "../database/OldSchemaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace devires;

namespace {

// A short name for the in-process run with captured output.
CliRun run(const QStringList &args) { return runCliCaptured(args); }

} // namespace

TEST(Cli, InitCreatesTheDatabaseOnceAndQueryReadsIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // init on an empty folder creates medldata.mdb and prints the schema version.
    CliRun r = run({QStringLiteral("--folder"), folder, QStringLiteral("init")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("version 10\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb"))));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"),
             QStringLiteral("INSERT INTO Stationer VALUES ('001', 'Hamburg, Nord \"X\"', 300)")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // A second init on an existing database still succeeds.
    r = run({QStringLiteral("--folder"), folder, QStringLiteral("init")});
    EXPECT_EQ(r.rc, 0);
    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT Nr, Navn, Afstand, NULL AS Tom FROM Stationer")});
    EXPECT_EQ(r.rc, 0);
    // A NULL prints as an empty field, and quotes inside a quoted field are doubled.
    EXPECT_EQ(r.out, QStringLiteral("Nr,Navn,Afstand,Tom\n001,\"Hamburg, Nord \"\"X\"\"\",300,\n"))
        << "a second init keeps the data; fields with commas and quotes are quoted";

    // A stored query's name alone serves as query text. With no rows, the output is its header
    // line, checked at both ends.
    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("Q_Regnskab")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Uge,Farvekode,Station,Slip,Lbnr,Ringnummer,"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().endsWith(QStringLiteral("Beløb,GebyrSlag,Gebyr,Tillæg_Fast,Tillæg_Due,GratisDuer")));
}

TEST(Cli, ErrorsAndUsage)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    struct {
        const char *why;
        QStringList args;
        // 2 is expected for wrong usage and 1 for a failure while running.
        int rc;
    } cases[] = {
        {"no command", {}, 2},
        {"unknown command", {QStringLiteral("bogus")}, 2},
        {"unknown flag", {QStringLiteral("--bogus"), QStringLiteral("init")}, 2},
        {"query without text", {QStringLiteral("--folder"), folder, QStringLiteral("query")}, 2},
        {"query before init: no database", {QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT 1")}, 1},
        {"missing folder", {QStringLiteral("--folder"), folder + QStringLiteral("/none"), QStringLiteral("init")}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.args).rc, c.rc) << c.why;
    // This holds after every case, including the query before init.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb")))) << "query never creates the database";

    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("init")}).rc, 0);
    // An SQL error exits 1, and its message names the missing table.
    const CliRun bad = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT x FROM Nowhere")});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Nowhere"))) << bad.err.toStdString();
}

TEST(Cli, AForeignDatabaseFileIsRefusedAndKept)
{
    QTemporaryDir dir;
    // 20 header bytes holding the Jet signature plus 4096 filler bytes, 4116 in all.
    const QByteArray old = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x7f');
    QFile f(dir.filePath(QStringLiteral("MEDLDATA.MDB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("init")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ikke en database"))) << r.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // init refuses the file with exit code 1 and leaves every byte as it was.
    EXPECT_EQ(f.readAll(), old);
    // init must take MEDLDATA.MDB as the database and not create a separate lower-case file beside
    // it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb")))) << "the upper-case name is the same file";
}

TEST(Cli, UpgradeAndRepairKeepTheData)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The template is in the folder before init.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(QStringLiteral("TOM.MDB"))));
    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("init")}).rc, 0);
    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("query"),
                   QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('220-14-0001')")})
                  .rc,
              0);

    CliRun r = run({QStringLiteral("--folder"), folder, QStringLiteral("upgrade")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // upgrade prints its done message, then the version it ended at.
    EXPECT_EQ(r.out, QStringLiteral("Opgradering færdig.\nversion 10\n"));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("repair")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Komprimeret\n"));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT Ringnummer FROM Duer")});
    // The row inserted before both commands is still there.
    EXPECT_EQ(r.out, QStringLiteral("Ringnummer\n220-14-0001\n"));
}

// Databases of older versions end at version 10 with their rows, through init.
TEST(Cli, InitBringsOlderDatabasesToTheCurrentVersion)
{
    struct Fixture {
        const char *name;
        // Each builder fills an empty database with an older schema and some rows.
        std::function<bool(Database &)> build;
    };
    const Fixture fixtures[] = {
        {"version 0", [](Database &db) { return OldSchema::buildVersion0(db); }},
        {"version 4", [](Database &db) { return OldSchema::buildVersion4(db); }},
        {"version 6", [](Database &db) { return OldSchema::buildVersion6(db); }},
        {"no Generelt row",
         [](Database &db) { return OldSchema::buildVersion0(db) && db.execute(QStringLiteral("DELETE FROM Generelt")); }},
        {"everything, version lost", [](Database &db) { return OldSchema::buildCurrentWithVersion(db, Value()); }},
    };
    for (const Fixture &f : fixtures) {
        QTemporaryDir dir;
        qint64 entries = 0;
        {
            Database db;
            ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("medldata.mdb"))));
            ASSERT_TRUE(f.build(db)) << f.name << ": " << db.lastError().description.toStdString();
            // The entries are counted before the CLI runs; the scope closes the database so the
            // command line opens it alone.
            entries = db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt();
        }
        // Without rows, the count comparison after init would prove nothing.
        ASSERT_GT(entries, 0) << f.name;
        const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("init")});
        EXPECT_EQ(r.rc, 0) << f.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("version 10\n")) << f.name;
        const CliRun q = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("query"),
                              QStringLiteral("SELECT count(*) AS n FROM Q_Regnskab")});
        // Q_Regnskab yields as many rows as Deltagere held, so the rows survived and the query
        // works on the upgraded schema.
        EXPECT_EQ(q.out, QStringLiteral("n\n%1\n").arg(entries)) << f.name << ": " << q.err.toStdString();
    }
}

// The exit code follows from what the procedure reports, not from which boxes
// were shown: an upgrade step that failed is a failure of init.
TEST(Cli, InitFailsWhenAnUpgradeStepFailed)
{
    QTemporaryDir dir;
    {
        Database db;
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("medldata.mdb"))));
        // A version-8 database without its stored queries and without the Forening column, so an
        // upgrade step fails.
        ASSERT_TRUE(OldSchema::buildCurrentWithVersion(db, 8));
        for (const QString &q : db.storedQueryNames())
            ASSERT_TRUE(db.dropStoredQuery(q));
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Deltagere DROP COLUMN Forening")));
    }
    // --no answers every question No.
    const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("--no"), QStringLiteral("init")});
    EXPECT_EQ(r.rc, 1) << r.err.toStdString();
    // The version printed is still 8.
    EXPECT_EQ(r.out, QStringLiteral("version 8\n")) << "the version stays, so the next start tries again";
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fejl ved opgradering af database."))) << r.err.toStdString();
}

namespace {

// A program folder whose database has enough rows that a repair or a rebuild
// takes a while.
void fillFolder(const QTemporaryDir &dir, int entries)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(QStringLiteral("TOM.MDB"))));
    // The template itself becomes the database, and the rows are added to it.
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("TOM.MDB")), dir.filePath(QStringLiteral("medldata.mdb"))));
    // The copy is made writable by its owner, whatever the template's permissions are.
    QFile::setPermissions(dir.filePath(QStringLiteral("medldata.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    // All the inserts go in one transaction, so setting up 20000 rows is a single commit.
    Transaction tx(db);
    for (int i = 0; i < entries; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Kommentarer) VALUES (20, '92', ?, ?)"),
                               {QStringLiteral("220-14-%1").arg(i, 5, 10, QLatin1Char('0')), QString(60, QLatin1Char('k'))}));
    ASSERT_TRUE(tx.commit());
}

// The caller owns the returned process, and the tests wrap it in unique_ptr. It starts
// asynchronously, so the caller waits for it.
QProcess *startCli(const QStringList &args)
{
    auto *p = new QProcess;
    p->setProgram(QStringLiteral(DEVIRES_PROGRAM_DIR "/devires"));
    p->setArguments(args);
    p->start();
    return p;
}

} // namespace

// Another program writes while the command line repairs or rebuilds the same
// file. A commit either lands in the file that stays or is refused; a
// commit that succeeded is never lost.
TEST(Cli, AWriterBesideARepairOrRebuildLosesNoCommit)
{
    // upgrade is the command that rebuilds the file.
    for (const char *command : {"repair", "upgrade"}) {
        SCOPED_TRACE(command);
        QTemporaryDir dir;
        // 20000 entries make the command run long enough for the writes to overlap it.
        fillFolder(dir, 20000);
        Database writer;
        ASSERT_TRUE(writer.open(dir.filePath(QStringLiteral("medldata.mdb"))));
        // Waiting at most 20 ms for a lock, a write that meets the command's lock is refused
        // quickly instead of stalling the loop.
        writer.setBusyTimeout(20);

        std::unique_ptr<QProcess> cli(startCli({QStringLiteral("--folder"), dir.path(), QString::fromUtf8(command)}));
        ASSERT_TRUE(cli->waitForStarted());
        QStringList committed;
        int refused = 0;
        // Writing goes on for a while after the command ended, into whatever
        // file the writer has open.
        int afterwards = 0, committedAfterwards = 0;
        // The loop runs until 20 iterations after the child has ended, and stops after 3001
        // iterations at the most.
        for (int i = 0; afterwards < 20; ++i) {
            if (cli->state() == QProcess::NotRunning)
                ++afterwards;
            const QString ring = QStringLiteral("W-%1").arg(i);
            Transaction tx(writer);
            // A ring counts as committed only when both the insert and the commit succeed;
            // anything else counts as refused.
            if (writer.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES (?)"), {ring}) && tx.commit())
                committed << ring;
            else
                ++refused;
            if (afterwards > 0 && committed.contains(ring))
                ++committedAfterwards;
            // A person writes now and then, not without pause.
            cli->waitForFinished(10);
            if (i > 3000)
                break;
        }
        ASSERT_EQ(cli->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli->exitCode(), 0) << cli->readAllStandardError().toStdString();
        // The writer is closed before checking, so the reader opens the file that stays on disk.
        writer.close();

        Database reader;
        ASSERT_TRUE(reader.open(dir.filePath(QStringLiteral("medldata.mdb"))));
        QStringList saved;
        // If the select fails, the empty list leaves every committed ring reported as missing.
        for (const Row &r : reader.select(QStringLiteral("SELECT Ringnummer FROM Duer ORDER BY rowid")).value_or(std::vector<Row>{}))
            saved << r[0].toText();
        QStringList missing;
        for (const QString &ring : committed)
            if (!saved.contains(ring))
                missing << ring;
        EXPECT_EQ(missing, QStringList()) << committed.size() << " committed, " << refused << " refused";
        // The writer was refused at most once on the replaced file, then
        // carried on in the new one.
        EXPECT_GE(committedAfterwards, 19);
        // The command itself kept every one of the 20000 entries.
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt(), 20000);
    }
}

// Two rebuilds of one folder at once: each works on a file of its own and
// holds the database while it does, so every row survives both.
TEST(Cli, TwoRebuildsAtOnceKeepEveryRow)
{
    QTemporaryDir dir;
    fillFolder(dir, 20000);
    const QStringList args{QStringLiteral("--folder"), dir.path(), QStringLiteral("upgrade")};
    // Both rebuilds start at once on the same folder.
    std::unique_ptr<QProcess> first(startCli(args)), second(startCli(args));
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_TRUE(second->waitForFinished(60000));
    for (QProcess *p : {first.get(), second.get()}) {
        const QString err = QString::fromUtf8(p->readAllStandardError());
        // Done, or refused because the other one held the database too long.
        EXPECT_TRUE(p->exitCode() == 0 || err.contains(QStringLiteral("bruges lige nu"))) << err.toStdString();
    }
    Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt(), 20000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100);
    // No temporary files and no rollback journal are left behind by either run.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("TEMP*")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-journal")}, QDir::Files), QStringList());
}

// A painting command runs in its own process on the offscreen platform,
// without a display.
TEST(Cli, IconWritesTheProgramsPicture)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the platform variable and DISPLAY removed, the program must choose a platform that
    // needs no display by itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DEVIRES_PROGRAM_DIR "/devires"), {QStringLiteral("icon"), dir.filePath(QStringLiteral("ikon.png")), QStringLiteral("32")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage picture(dir.filePath(QStringLiteral("ikon.png")));
    ASSERT_EQ(picture.size(), QSize(32, 32));
    // Pixel (0, 0) is fully transparent.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "a transparent corner";
    // A missing size, or a size that is not a number, is wrong usage.
    EXPECT_EQ(run({QStringLiteral("icon")}).rc, 2);
    EXPECT_EQ(run({QStringLiteral("icon"), dir.filePath(QStringLiteral("x.png")), QStringLiteral("nul")}).rc, 2);

    // A link in the place of the picture is replaced, never written through.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("kept.txt"));
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("keep me");
    keep.close();
    const QString linked = dir.filePath(QStringLiteral("link.png"));
    // The output path is a symbolic link to a file in another folder.
    ASSERT_TRUE(QFile::link(outside, linked));
    EXPECT_EQ(run({QStringLiteral("icon"), linked, QStringLiteral("16")}).rc, 0);
    // Afterwards the link is a plain 16×16 picture, and the file it pointed to still holds its
    // text.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(QImage(linked).size(), QSize(16, 16));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("keep me"));
}

namespace {

// A program folder with race 91 of week 20: sport limit 2, marking limit 1,
// pool offered, federation stakes without class 4, no zone stake; three
// entries. Race 95 has one entry and room for every entry as a sport pigeon.
void entryFolder(const QTemporaryDir &dir)
{
    // init first, so the rows go into a current schema.
    ASSERT_EQ(run({QStringLiteral("--folder"), dir.path(), QStringLiteral("init")}).rc, 0);
    Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    // The Duer sex codes are A, u, U and X: the counts test below finds one cock, two hens and one
    // young pigeon among them.
    for (const char *sql : {
             "INSERT INTO Indskud VALUES ('ZEF', 5,5,10,0,20,20, 0,0,0,0,0,0, 10,0,0,20, 25)",
             "INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 4,4,8,8,16,16, 8,8,16,16, 20)",
             "INSERT INTO Markering VALUES (3, 8, 6, 5, 4)",
             "INSERT INTO Stationer VALUES ('001', 'Hamborg', 300)",
             "INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Kl_P, Kl_Z, MaxAntSport, MaxAntMark)"
             " VALUES (20, '91', '001', -1, -1, 2, 1), (20, '95', '001', 0, 0, NULL, NULL)",
             "INSERT INTO Duer VALUES ('050-20-0012', 'A', -1, 0), ('050-20-0013', 'u', -1, 0),"
             " ('050-20-0014', 'U', -1, 0), ('050-20-0015', 'X', -1, 0)",
             "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0012'),"
             " (20, '91', '050-20-0013'), (20, '91', '050-20-0014'), (20, '95', '050-20-0015')",
         })
        ASSERT_TRUE(db.execute(QString::fromLatin1(sql))) << db.lastError().description.toStdString();
}

// Runs SQL on the folder's database, as another program would.
void writeFolder(const QTemporaryDir &dir, const QString &sql)
{
    Database db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    // executeScript runs several statements separated by semicolons.
    ASSERT_TRUE(db.executeScript(sql)) << db.lastError().description.toStdString();
}

// The games of one entry as "Sportsdue,SektionA,Pulje,DueMarkering,Forening".
QString entryRow(const QTemporaryDir &dir, const QString &code, const QString &ring)
{
    Database db;
    // EXPECT instead of ASSERT, since a gtest ASSERT can only be used in a function returning
    // void.
    EXPECT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    const auto rows = db.select(QStringLiteral("SELECT Sportsdue, SektionA, Pulje, DueMarkering, Forening FROM Deltagere"
                                               " WHERE Uge = 20 AND Farvekode = ? AND Ringnummer = ?"),
                                {code, ring});
    // Zero or several matching rows both give "no such entry".
    if (!rows || rows->size() != 1)
        return QStringLiteral("no such entry");
    QStringList values;
    for (const Value &v : rows->front().values())
        values << v.toText();
    return values.join(u',');
}

} // namespace

TEST(Cli, GamePressesKeysInOneEntrysRowUntilOneIsRefused)
{
    QTemporaryDir dir;
    entryFolder(dir);
    const QStringList race{QStringLiteral("--folder"), dir.path(), QStringLiteral("game"), QStringLiteral("--week"),
                           QStringLiteral("20"), QStringLiteral("--race"), QStringLiteral("91"), QStringLiteral("--ring")};

    // Keys are pressed in order. The resulting row "-1,3,-1,-1,ABC" shows that the club is
    // upper-cased and that a lower-case x sets the field like X.
    CliRun r = run(race + QStringList{QStringLiteral("050-20-0012"), QStringLiteral("Sportsdue=X"),
                                      QStringLiteral("SektionA=3"), QStringLiteral("Forening=abc"),
                                      QStringLiteral("Pulje= "), QStringLiteral("DueMarkering=x")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0012")), QStringLiteral("-1,3,-1,-1,ABC"));

    // The marking limit is reached: the sport pigeon and the class before it
    // stay saved, the key after it is not pressed.
    r = run(race + QStringList{QStringLiteral("050-20-0013"), QStringLiteral("Sportsdue=X"), QStringLiteral("SektionA=2"),
                               QStringLiteral("DueMarkering=X"), QStringLiteral("Pulje=X")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: DueMarkering: Der kan ikke foretages flere markeringer.\n"));
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0013")), QStringLiteral("-1,2,0,0,"));

    struct {
        QStringList keys;
        QString err;
    } refused[] = {
        {{QStringLiteral("Sportsdue=X")}, QStringLiteral("Fejl: Sportsdue: Der kan ikke anmeldes flere sportsduer.\n")},
        {{QStringLiteral("SektionA=4")}, QStringLiteral("Fejl: SektionA: Tasten \"4\" ændrer intet i feltet.\n")},
        {{QStringLiteral("Z_spil=X")}, QStringLiteral("Fejl: Z_spil: Feltet er låst i denne kapflyvning.\n")},
        {{QStringLiteral("Forening=k1"), QStringLiteral("Kulør=X")}, QStringLiteral("Fejl: Kulør: Ukendt felt.\n")},
    };
    for (const auto &c : refused) {
        r = run(race + QStringList{QStringLiteral("050-20-0014")} + c.keys);
        EXPECT_EQ(r.rc, 1) << c.keys.join(u' ').toStdString();
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0014")), QStringLiteral("0,,0,0,K1"));

    // A ring that is not entered in the race is refused by name.
    r = run(race + QStringList{QStringLiteral("050-20-0099"), QStringLiteral("Pulje=X")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Ringnummer 050-20-0099 er ikke anmeldt til kapflyvningen.\n"));

    // The ring by its serial number, as "enter" takes it; a club the entries
    // file cannot carry is refused and changes nothing, "µ" stays the micro sign.
    r = run(race + QStringList{QStringLiteral("14"), QStringLiteral("Forening=µ-klub")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0014")), QStringLiteral("0,,0,0,µ-KLUB"));
    // "0014" is taken as the serial number too. The refusal names the character that cannot be
    // stored, and nothing is saved.
    r = run(race + QStringList{QStringLiteral("0014"), QStringLiteral("Forening=łódź")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Forening: Tegnet \"ł\" kan ikke bruges: foreningsprogrammets filer kan ikke rumme det.\n"));
    // Here ó is accepted and ź is the character named.
    r = run(race + QStringList{QStringLiteral("050-20-0014"), QStringLiteral("Forening=lódź")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Forening: Tegnet \"ź\" kan ikke bruges: foreningsprogrammets filer kan ikke rumme det.\n"));
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0014")), QStringLiteral("0,,0,0,µ-KLUB"));
    // A quote inside the race code is just part of a code that is not registered.
    r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("game"), QStringLiteral("--week"), QStringLiteral("20"),
             QStringLiteral("--race"), QStringLiteral("9'"), QStringLiteral("--ring"), QStringLiteral("050-20-0012"),
             QStringLiteral("Pulje=X")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Kapflyvning er ikke registreret.\n"));
    // A ring without keys is wrong usage.
    EXPECT_EQ(run(race + QStringList{QStringLiteral("050-20-0012")}).rc, 2) << "no keys";

    // Leaving race 95 with room for every entry as a sport pigeon: --yes
    // answers the automatic question, --no leaves it as it is.
    const QStringList leave95{QStringLiteral("game"), QStringLiteral("--week"), QStringLiteral("20"), QStringLiteral("--race"),
                              QStringLiteral("95"), QStringLiteral("--ring"), QStringLiteral("050-20-0015"),
                              QStringLiteral("Forening=ost")};
    // Without --yes or --no, a question whose Yes changes other rows is
    // printed and answered No.
    r = run(QStringList{QStringLiteral("--folder"), dir.path()} + leave95);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Skal sportsduer markeres automatisk?"))) << r.err.toStdString();
    EXPECT_EQ(entryRow(dir, QStringLiteral("95"), QStringLiteral("050-20-0015")), QStringLiteral("0,,0,0,OST"));
    r = run(QStringList{QStringLiteral("--folder"), dir.path(), QStringLiteral("--no")} + leave95);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Skal sportsduer markeres automatisk?"))) << r.err.toStdString();
    EXPECT_EQ(entryRow(dir, QStringLiteral("95"), QStringLiteral("050-20-0015")), QStringLiteral("0,,0,0,OST"));
    // With --yes the automatic marking sets Sportsdue to -1 for 0015.
    r = run(QStringList{QStringLiteral("--folder"), dir.path(), QStringLiteral("--yes")} + leave95);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(entryRow(dir, QStringLiteral("95"), QStringLiteral("050-20-0015")), QStringLiteral("-1,,0,0,OST"));
}

// A key whose row is no longer there (here a trigger stands in for another
// program that deleted it) saves nothing and ends with exit code 1.
TEST(Cli, GameOnARowThatIsNoLongerThereFails)
{
    QTemporaryDir dir;
    entryFolder(dir);
    // RAISE(IGNORE) silently skips the update of ring 0013, so every key on it updates no row.
    writeFolder(dir, QStringLiteral("CREATE TRIGGER Vanished BEFORE UPDATE ON Deltagere"
                                    " WHEN OLD.Ringnummer = '050-20-0013' BEGIN SELECT RAISE(IGNORE); END"));
    const QStringList race{QStringLiteral("--folder"), dir.path(), QStringLiteral("game"), QStringLiteral("--week"),
                           QStringLiteral("20"), QStringLiteral("--race"), QStringLiteral("91"), QStringLiteral("--ring"),
                           QStringLiteral("050-20-0013")};
    for (const char *key : {"Pulje=X", "Sportsdue=X", "SektionA=2", "Forening=abc"}) {
        const CliRun r = run(race + QStringList{QString::fromLatin1(key)});
        EXPECT_EQ(r.rc, 1) << key;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Deltageren findes ikke længere."))) << r.err.toStdString();
    }
    // No key changed anything in the row.
    EXPECT_EQ(entryRow(dir, QStringLiteral("91"), QStringLiteral("050-20-0013")), QStringLiteral("0,,0,0,"));
}

TEST(Cli, CountsPrintsTheRacesCountsBySex)
{
    QTemporaryDir dir;
    entryFolder(dir);
    // Race 95 does not offer the loft game but has a row of it: counting
    // only reads, so the row stays, and so does every byte of the file.
    writeFolder(dir, QStringLiteral("INSERT INTO Slagspil (Uge, Farvekode) VALUES (20, '95')"));
    // Gives an empty array if the file cannot be opened.
    const auto fileBytes = [&dir] {
        QFile file(dir.filePath(QStringLiteral("medldata.mdb")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    CliRun counted = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("counts"), QStringLiteral("--week"),
                          QStringLiteral("20"), QStringLiteral("--race"), QStringLiteral("95")});
    EXPECT_EQ(counted.rc, 0) << counted.err.toStdString();
    EXPECT_EQ(counted.out, QStringLiteral("Hanner : 0\nHunner : 0\nUnger : 1\n"));
    // Byte equality shows that counting wrote nothing to the file.
    EXPECT_TRUE(fileBytes() == before) << "the database file was written";

    CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("counts"), QStringLiteral("--week"),
                    QStringLiteral("20"), QStringLiteral("--race"), QStringLiteral("91")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // Race 91 holds A, u and U: one cock and two hens.
    EXPECT_EQ(r.out, QStringLiteral("Hanner : 1\nHunner : 2\nUnger : 0\n")) << "a lower-case u is a hen";

    r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("counts"), QStringLiteral("--week"),
             QStringLiteral("21"), QStringLiteral("--race"), QStringLiteral("91")});
    EXPECT_EQ(r.rc, 1);
    // A refusal prints nothing on standard output.
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Kapflyvning er ikke registreret.\n"));
    // A week that is not a number is wrong usage.
    EXPECT_EQ(run({QStringLiteral("--folder"), dir.path(), QStringLiteral("counts"), QStringLiteral("--week"),
                   QStringLiteral("uge"), QStringLiteral("--race"), QStringLiteral("91")})
                  .rc,
              2);
}

TEST(Cli, EnterRemoveHistoryAndRetireFollowTheWindowsRules)
{
    QTemporaryDir dir;
    entryFolder(dir);
    // Serial 0016 is now shared by two rings with different prefixes, and both races allow five
    // pigeons.
    writeFolder(dir, QStringLiteral("INSERT INTO Duer VALUES ('050-20-0016', 'A', -1, 0),"
                                    " ('051-20-0016', 'U', -1, 0), ('050-20-0017', 'X', -1, 0);"
                                    " UPDATE Kapflyvninger SET MaxAntDuer = 5"));
    const QStringList folder{QStringLiteral("--folder"), dir.path()};
    const QStringList race{QStringLiteral("--week"), QStringLiteral("20"), QStringLiteral("--race"), QStringLiteral("91")};
    auto command = [&](const char *word, const QStringList &rest) {
        return run(folder + QStringList{QString::fromLatin1(word)} + rest);
    };
    // The rings entered in race 91, sorted and joined by commas.
    auto entered = [&dir] {
        Database db;
        EXPECT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
        return db.scalar(QStringLiteral("SELECT group_concat(Ringnummer) FROM (SELECT Ringnummer FROM Deltagere"
                                        " WHERE Farvekode = '91' ORDER BY Ringnummer)"))
            .toText();
    };

    // A pigeon not offered is named; the one offered goes in.
    CliRun r = command("enter", race + QStringList{QStringLiteral("050-20-0017"), QStringLiteral("050-20-0012")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, QStringLiteral("Anmeldt: 050-20-0017\n"));
    EXPECT_EQ(r.err, QStringLiteral("Fejl: 050-20-0012: Løbenummer ikke fundet, eller duen er anmeldt anden kapflyvning.\n"));

    // A serial number of two pigeons is refused with both named.
    r = command("enter", race + QStringList{QStringLiteral("16")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: 16: Løbenummeret passer på flere duer: 050-20-0016, 051-20-0016.\n"));

    // Four entered and a limit of five: both are refused, each named.
    r = command("enter", race + QStringList{QStringLiteral("050-20-0016"), QStringLiteral("051-20-0016")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Der kan kun anmeldes 5 duer på den valgte flyvning.\n"
                                    "Ikke anmeldt: 050-20-0016\nIkke anmeldt: 051-20-0016\n"));
    EXPECT_EQ(entered(), QStringLiteral("050-20-0012,050-20-0013,050-20-0014,050-20-0017"));

    // Removing, by ring or serial number: the entry goes, a ring not entered is named.
    r = command("remove", race + QStringList{QStringLiteral("13"), QStringLiteral("050-20-0099")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, QStringLiteral("Slettet: 050-20-0013\n"));
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Ringnummer 050-20-0099 er ikke anmeldt til kapflyvningen.\n"));

    // A pigeon gone is no longer offered; brought back, it is.
    EXPECT_EQ(command("retire", {QStringLiteral("050-20-0016")}).out, QStringLiteral("Udgået: 050-20-0016\n"));
    // A retired pigeon cannot be entered.
    EXPECT_EQ(command("enter", race + QStringList{QStringLiteral("050-20-0016")}).rc, 1);
    EXPECT_EQ(command("retire", {QStringLiteral("--undo"), QStringLiteral("050-20-0016")}).rc, 0);
    // After the undo, serial 0016 matches both rings again.
    r = command("enter", race + QStringList{QStringLiteral("0016")});
    EXPECT_EQ(r.rc, 1) << "still two pigeons";
    r = command("enter", race + QStringList{QStringLiteral("050-20-0016")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(entered(), QStringLiteral("050-20-0012,050-20-0014,050-20-0016,050-20-0017"));
    r = command("retire", {QStringLiteral("050-20-0099")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Ringnummer 050-20-0099 findes ikke i duebestanden.\n"));

    // The history as the window shows it, by ring or serial number; a ring
    // the loft does not know, a quote in it or not, is refused.
    const struct {
        QString ring;
        int rc;
        QString out, err;
    } histories[] = {
        {QStringLiteral("050-20-0016"), 0, QStringLiteral("Uge,KFK,Station,Afstand\n20,91,001 - Hamborg,300\n"), QString()},
        {QStringLiteral("17"), 0, QStringLiteral("Uge,KFK,Station,Afstand\n20,91,001 - Hamborg,300\n"), QString()},
        {QStringLiteral("050-20-0015"), 0, QStringLiteral("Uge,KFK,Station,Afstand\n20,95,001 - Hamborg,300\n"), QString()},
        {QStringLiteral("051-20-0016"), 0, QStringLiteral("Uge,KFK,Station,Afstand\n"), QString()},
        {QStringLiteral("16"), 1, QString(),
         QStringLiteral("Fejl: 16: Løbenummeret passer på flere duer: 050-20-0016, 051-20-0016.\n")},
        {QStringLiteral("050-20-0099"), 1, QString(), QStringLiteral("Fejl: Ringnummer 050-20-0099 findes ikke i duebestanden.\n")},
        {QStringLiteral("x' OR '1'='1"), 1, QString(), QStringLiteral("Fejl: Ringnummer x' OR '1'='1 findes ikke i duebestanden.\n")},
    };
    for (const auto &h : histories) {
        r = command("history", {h.ring});
        EXPECT_EQ(r.rc, h.rc) << h.ring.toStdString();
        EXPECT_EQ(r.out, h.out) << h.ring.toStdString();
        EXPECT_EQ(r.err, h.err) << h.ring.toStdString();
    }

    // Enter with no rings, retire or history with no ring, and remove without week and race are
    // all wrong usage.
    for (const QStringList &wrong : {QStringList{QStringLiteral("enter")} + race, QStringList{QStringLiteral("retire")},
                                     QStringList{QStringLiteral("history")}, QStringList{QStringLiteral("remove"), QStringLiteral("x")}})
        EXPECT_EQ(run(folder + wrong).rc, 2) << wrong.join(u' ').toStdString();
}

// Two command lines enter many pigeons into one race at the same time. The
// test holds the write lock while both start, so both have read the race
// before either may write; the limit is counted when writing, so they never
// pass it together: one enters all of its pigeons, the other none.
TEST(Cli, TwoEntersAtOnceStayWithinTheLimit)
{
    QTemporaryDir dir;
    entryFolder(dir);
    // Together 80 pigeons would pass the limit of 60, but either set of 40 fits alone.
    const int each = 40, limit = 60;
    QStringList rings[2];
    {
        Database db;
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("medldata.mdb"))));
        Transaction tx(db);
        // Race 98 starts without entries.
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, MaxAntDuer) VALUES (20, '98', ?)"),
                               {limit}));
        for (int p = 0; p < 2; ++p) {
            for (int i = 0; i < each; ++i) {
                // Rings run from 060-20-0000 to 061-20-0039.
                rings[p] << QStringLiteral("06%1-20-%2").arg(p).arg(i, 4, 10, QLatin1Char('0'));
                ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer VALUES (?, 'A', -1, 0)"), {rings[p].last()}));
            }
        }
        ASSERT_TRUE(tx.commit());
    }
    Database holder;
    ASSERT_TRUE(holder.open(dir.filePath(QStringLiteral("medldata.mdb"))));
    // The immediate transaction takes the write lock before either child starts.
    ASSERT_TRUE(holder.beginImmediate());
    std::unique_ptr<QProcess> enters[2];
    for (int p = 0; p < 2; ++p) {
        enters[p].reset(startCli(QStringList{QStringLiteral("--folder"), dir.path(), QStringLiteral("enter"),
                                             QStringLiteral("--week"), QStringLiteral("20"), QStringLiteral("--race"),
                                             QStringLiteral("98")}
                                 + rings[p]));
        ASSERT_TRUE(enters[p]->waitForStarted());
    }
    QThread::msleep(1000);
    // The rollback releases the lock without writing anything, and both children may then write.
    ASSERT_TRUE(holder.rollback());
    int succeeded = 0;
    for (auto &p : enters) {
        ASSERT_TRUE(p->waitForFinished(30000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        if (p->exitCode() == 0)
            ++succeeded;
        else
            EXPECT_TRUE(err.contains(QStringLiteral("Der kan kun anmeldes 60 duer"))) << err.toStdString();
    }
    EXPECT_EQ(succeeded, 1);
    // Exactly one set of 40 is in race 98.
    EXPECT_EQ(holder.scalar(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Farvekode = '98'")).toInt(), each);
}

// A folder of its own for the data: the layouts it lacks are the installed
// program folder's, as the template is.
TEST(Cli, ReportReadsTheInstalledLayoutsThatTheFolderLacks)
{
    QTemporaryDir dir;
    entryFolder(dir);
    // The folder holds no layout file of its own.
    ASSERT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.RPT")}, QDir::Files).isEmpty());
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    for (const char *kind : {"anmeld", "regnskab", "journal"}) {
        const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("report"), QString::fromLatin1(kind),
                              QStringLiteral("--week"), QStringLiteral("20"), QStringLiteral("--csv"), csv});
        EXPECT_EQ(r.rc, 0) << kind << ": " << r.err.toStdString();
        // Removing the CSV succeeds only if the report wrote it.
        EXPECT_TRUE(QFile::remove(csv)) << kind;
    }
}

// The entry folder with the report layouts of the built program folder.
TEST(Cli, ReportWritesTheLayoutsRowsAsCsvOrItsPagesAsPdf)
{
    QTemporaryDir dir;
    entryFolder(dir);
    for (const char *layout : {"ANMELD.RPT", "KAPANM.RPT", "KAPANM2.RPT", "KAPJOURN.RPT", "STAT.RPT", "STAT2.RPT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/") + QLatin1String(layout), dir.filePath(QLatin1String(layout))));
    const QStringList folder{QStringLiteral("--folder"), dir.path(), QStringLiteral("report")};
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    // The CSV's lines, without empty ones; an empty list if the file is missing.
    const auto lines = [&csv] {
        QFile f(csv);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    };

    CliRun r = run(folder + QStringList{QStringLiteral("anmeld"), QStringLiteral("--week"), QStringLiteral("20"),
                                        QStringLiteral("--csv"), csv});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    QStringList rows = lines();
    // One header line plus 27 rows for each race's page.
    ASSERT_EQ(rows.size(), 1 + 27 + 27) << "two races of one page each";
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Nr,Uge,Farvekode,Station,Slip,Lbnr,Ringnummer,Køn,")));
    // The first row: Nr 0, week 20, race 91, the station's name, an empty Slip, serial 0012, the
    // ring and sex A.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("0,20,91,Hamborg,,0012,050-20-0012,A,"))) << rows[1].toStdString();

    r = run(folder + QStringList{QStringLiteral("statistik"), QStringLiteral("--sort"), QStringLiteral("ring"),
                                 QStringLiteral("--ring"), QStringLiteral("050-*"), QStringLiteral("--csv"), csv});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // No ring matches 050-*, so only the header is written.
    EXPECT_EQ(lines().size(), 1) << "no results: the header alone";

    // Refusals tell why and write nothing; wrong usage is told as such.
    QFile::remove(csv);
    r = run(folder + QStringList{QStringLiteral("regnskab"), QStringLiteral("--week"), QStringLiteral("54"),
                                 QStringLiteral("--csv"), csv});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Fejl: Angiv uge.\n"));
    EXPECT_FALSE(QFile::exists(csv));
    // An unknown report, no output given, both CSV and PDF at once, a week for statistik, and an
    // unknown sort key are all wrong usage.
    for (const QStringList &wrong : {QStringList{QStringLiteral("udskrift"), QStringLiteral("--csv"), csv},
                                     QStringList{QStringLiteral("anmeld"), QStringLiteral("--week"), QStringLiteral("20")},
                                     QStringList{QStringLiteral("journal"), QStringLiteral("--week"), QStringLiteral("20"),
                                                 QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), csv},
                                     QStringList{QStringLiteral("statistik"), QStringLiteral("--week"), QStringLiteral("20"),
                                                 QStringLiteral("--csv"), csv},
                                     QStringList{QStringLiteral("statistik"), QStringLiteral("--sort"), QStringLiteral("kfk"),
                                                 QStringLiteral("--csv"), csv}})
        EXPECT_EQ(run(folder + wrong).rc, 2) << wrong.join(u' ').toStdString();

    // The PDF is drawn by the program itself, without a display.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    const QString pdf = dir.filePath(QStringLiteral("regnskab.pdf"));
    p.start(QStringLiteral(DEVIRES_PROGRAM_DIR "/devires"),
            folder + QStringList{QStringLiteral("regnskab"), QStringLiteral("--week"), QStringLiteral("20"),
                                 QStringLiteral("--race"), QStringLiteral("91 - Hamborg"), QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The program names the file it wrote and its page count.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Skrevet: %1 (1 side)\n").arg(pdf));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file starts with the PDF signature.
    EXPECT_EQ(written.read(5), QByteArray("%PDF-"));
}
