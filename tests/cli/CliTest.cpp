#include "cli/Cli.h"
#include "database/Database.h"

#include "../database/OldSchemaFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace devires;

namespace {

struct CliRun {
    int rc;
    QString out, err;
};

CliRun run(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = runCli(args, QStringLiteral(DEVIRES_PROGRAM_DIR), o, e);
    return {rc, out, err};
}

} // namespace

TEST(Cli, InitCreatesTheDatabaseOnceAndQueryReadsIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    CliRun r = run({QStringLiteral("--folder"), folder, QStringLiteral("init")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("version 10\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb"))));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"),
             QStringLiteral("INSERT INTO Stationer VALUES ('001', 'Hamburg, Nord \"X\"', 300)")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    r = run({QStringLiteral("--folder"), folder, QStringLiteral("init")});
    EXPECT_EQ(r.rc, 0);
    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT Nr, Navn, Afstand, NULL AS Tom FROM Stationer")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("Nr,Navn,Afstand,Tom\n001,\"Hamburg, Nord \"\"X\"\"\",300,\n"))
        << "a second init keeps the data; fields with commas and quotes are quoted";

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
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb")))) << "query never creates the database";

    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("init")}).rc, 0);
    const CliRun bad = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT x FROM Nowhere")});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Nowhere"))) << bad.err.toStdString();
}

TEST(Cli, AForeignDatabaseFileIsRefusedAndKept)
{
    QTemporaryDir dir;
    const QByteArray old = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x7f');
    QFile f(dir.filePath(QStringLiteral("MEDLDATA.MDB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("init")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ikke en database"))) << r.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("medldata.mdb")))) << "the upper-case name is the same file";
}

TEST(Cli, UpgradeAndRepairKeepTheData)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(QStringLiteral("TOM.MDB"))));
    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("init")}).rc, 0);
    ASSERT_EQ(run({QStringLiteral("--folder"), folder, QStringLiteral("query"),
                   QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('220-14-0001')")})
                  .rc,
              0);

    CliRun r = run({QStringLiteral("--folder"), folder, QStringLiteral("upgrade")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("version 10\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Opgradering færdig.")));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("repair")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("compacted\n"));

    r = run({QStringLiteral("--folder"), folder, QStringLiteral("query"), QStringLiteral("SELECT Ringnummer FROM Duer")});
    EXPECT_EQ(r.out, QStringLiteral("Ringnummer\n220-14-0001\n"));
}

// Databases of older versions end at version 10 with their rows, through init.
TEST(Cli, InitBringsOlderDatabasesToTheCurrentVersion)
{
    struct Fixture {
        const char *name;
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
            entries = db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt();
        }
        ASSERT_GT(entries, 0) << f.name;
        const CliRun r = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("init")});
        EXPECT_EQ(r.rc, 0) << f.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("version 10\n")) << f.name;
        const CliRun q = run({QStringLiteral("--folder"), dir.path(), QStringLiteral("query"),
                              QStringLiteral("SELECT count(*) AS n FROM Q_Regnskab")});
        EXPECT_EQ(q.out, QStringLiteral("n\n%1\n").arg(entries)) << f.name << ": " << q.err.toStdString();
    }
}
