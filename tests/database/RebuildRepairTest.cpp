/*
 * Tests the template upgrade (UpgradeByTemplate) and the repair (RepairDatabase) against a real
 * program folder in a temporary directory. The ProgramFolder fixture copies the built template
 * TOM.MDB into that folder, copies it again as medldata.mdb and puts rows into every table. Each
 * test then shapes the folder and calls the function under test with a ScriptedMessages that
 * records every dialog. It checks the Outcome, the RepairReport, the files left in the folder and
 * the rows. Whole databases are compared as row text through contents(), and files that must stay
 * untouched are compared byte for byte through fileBytes(). FaultyFiles makes one removal fail,
 * and OtherProgram opens a second raw connection on the member file.
 */
#include "database/Database.h"
#include "support/FileNames.h"
#include "database/MemberFiles.h"
#include "support/Clock.h"
#include "database/Repair.h"
#include "database/Schema.h"
#include "database/TemplateRebuild.h"
#include "support/ScriptedMessages.h"

#include "FaultyFiles.h"
#include "OtherProgram.h"
#include "OldSchemaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace devires;

namespace {

// A file that cannot be opened yields an empty array, so a comparison with bytes read earlier
// fails instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table, as text, for comparing whole databases.
QStringList contents(const QString &path, const QStringList &tables)
{
    // Each table that cannot be queried records a non-fatal failure and adds no rows, so the two
    // lists then differ. Rows come in rowid order, and each becomes "Table:col=value|col=value".
    // Null prints as <null>, so a Null and an empty text compare as different.
    Database db;
    EXPECT_TRUE(db.open(path));
    QStringList all;
    for (const QString &t : tables) {
        const auto rows = db.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        EXPECT_TRUE(rows.has_value()) << t.toStdString();
        for (const Row &r : rows.value_or(std::vector<Row>{})) {
            QStringList fields;
            for (int i = 0; i < r.size(); ++i)
                fields << r.names()[i] + QLatin1Char('=') + (r[i].isNull() ? QStringLiteral("<null>") : r[i].toText());
            all << t + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return all;
}

// A program folder with the built template and a member database with a row
// or more in every table.
// Fills Deltagere with 3000 more rows and overwrites one of its leaf pages
// with garbage; returns how many rows that page held.
qint64 damageOneLeafOfDeltagere(const QString &member)
{
    // Inserts 3000 entries in race 30/'92', each with a 40-character comment, which spreads
    // Deltagere over many leaf pages. dbstat, SQLite's page statistics table, then lists those
    // leaves in page order. With 10 leaves or fewer the helper returns 0, which callers reject
    // with ASSERT_GT. Otherwise it takes the middle leaf, for example index 12 of 24, together
    // with its cell count, which is the number of rows the damage destroys.
    int damagedPage = 0, pageSize = 0;
    qint64 onDamagedPage = 0;
    {
        Database db;
        EXPECT_TRUE(db.open(member));
        Transaction tx(db);
        // Ring numbers run from 220-14-0000 to 220-14-2999, zero-padded to four digits, so every
        // key in race 30/'92' is unique.
        for (int i = 0; i < 3000; ++i)
            EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Kommentarer) VALUES (30, '92', ?, ?)"),
                                   {QStringLiteral("220-14-%1").arg(i, 4, 10, QLatin1Char('0')), QString(40, QLatin1Char('k'))}));
        EXPECT_TRUE(tx.commit());
        pageSize = int(db.scalar(QStringLiteral("PRAGMA page_size")).toInt());
        const auto leaves = db.select(QStringLiteral(
            "SELECT pageno, ncell FROM dbstat WHERE name = 'Deltagere' AND pagetype = 'leaf' ORDER BY pageno"));
        EXPECT_TRUE(leaves && leaves->size() > 10);
        if (!leaves || leaves->size() <= 10)
            return 0;
        damagedPage = int((*leaves)[leaves->size() / 2][0].toInt());
        onDamagedPage = (*leaves)[leaves->size() / 2][1].toInt();
    }
    {
        // The Database block has closed before the raw write, so no connection holds the file
        // while its bytes change.
        QFile f(member);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page n starts at (n-1) times the page size; page 5 of
        // 4096-byte pages starts at byte 16384.
        EXPECT_TRUE(f.seek(qint64(damagedPage - 1) * pageSize));
        // The whole page, header included, becomes one repeated byte, so neither its rows nor its
        // cell count can be read.
        f.write(QByteArray(pageSize, '\xA5'));
    }
    return onDamagedPage;
}

// Each test gets a fresh folder from m_dir; SetUp fills it, and renew() can rebuild it within a
// single test.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DEVIRES_PROGRAM_DIR is a string literal joined to the file name at compile time; the
        // copy in the folder is the template that the code under test reads.
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), path(QStringLiteral("TOM.MDB"))));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("TOM.MDB")), member()));
        // QFile::copy keeps the source's permissions, so owner write permission is added before
        // medldata.mdb is opened for writing.
        QFile::setPermissions(member(), QFile::permissions(member()) | QFile::WriteOwner);
        Database db;
        ASSERT_TRUE(db.open(member()));
        Transaction tx(db);
        // Every table gets at least one row: two pigeons, one entry in race 20/91 and one
        // Kapflyvninger_X row. Later counts start from these, for example Duer = 2 or Deltagere =
        // 3001 minus one page.
        const char *script =
            "UPDATE Generelt SET Slagnr = '123', Slagnavn = 'Solhøj', Sektion = '04', \"E_anlæg\" = -1;"
            "INSERT INTO Markering VALUES (1, 2, 3, 4, 5);"
            "INSERT INTO Indskud (Regi, A_Klasse1, Slagspil) VALUES ('ZEF', 5, 25), ('Sektion', 4, 20);"
            "INSERT INTO Stationer VALUES ('001', 'Padborg', 120.5);"
            "INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Gebyr, GebyrSlag) VALUES (20, '91', '001', '2015-05-09', 150, 200);"
            "INSERT INTO Slagspil VALUES (20, '91');"
            "INSERT INTO Duer VALUES ('220-14-0001', 'A', -1, 0), ('220-14-0002', NULL, -1, -1);"
            "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA, Forening, Kommentarer) VALUES (20, '91', '220-14-0001', 3, 'K1', 'god');"
            "INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr, \"Nr egne\") VALUES ('20', '91', '220-14-0001', 123, 1);"
            "INSERT INTO Kapflyvninger_X VALUES (20, '91', 'Regn');";
        // A failure prints the database's own reason before the test stops.
        ASSERT_TRUE(db.executeScript(QString::fromUtf8(script))) << db.lastError().description.toStdString();
        ASSERT_TRUE(tx.commit());
    }

public:
    QString path(const QString &name) const { return dir().filePath(name); }
    QString member() const { return path(QStringLiteral("medldata.mdb")); }
    // Ends in '/', the form in which the folder is passed to UpgradeByTemplate and RepairDatabase.
    QString folder() const { return dir().path() + QLatin1Char('/'); }

    // A new folder with a new member database, for each case of a table.
    void renew()
    {
        // emplace destroys the old QTemporaryDir, which removes its folder, and creates a new one;
        // SetUp then copies the template and fills the member anew.
        m_dir.emplace();
        SetUp();
    }
    QTemporaryDir &dir() { return *m_dir; }
    const QTemporaryDir &dir() const { return *m_dir; }

    // Kept in an optional so renew() can replace it; in_place creates the first folder when the
    // fixture is constructed, before SetUp runs.
    std::optional<QTemporaryDir> m_dir{std::in_place};
    // Constructed without answers; tests check that shown() is empty to prove that no dialog was
    // raised.
    ScriptedMessages messages;
};

} // namespace

TEST_F(ProgramFolder, TemplateRebuildKeepsEveryRowOfEveryTable)
{
    const QStringList tables = TemplateRebuildTables();
    const QStringList before = contents(member(), tables);
    // A file named like a work file of an earlier run; the rebuild must still succeed and remove
    // every TEMP file.
    QFile leftover(path(QStringLiteral("TEMP-1-1.MDB")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left by a run that was cut short");
    leftover.close();
    const Outcome outcome = UpgradeByTemplate(folder(), messages);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("Opgradering færdig."));
    EXPECT_EQ(outcome.icon, Messages::Icon::Exclamation);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(contents(member(), tables), before);
    EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("TEMP*")}, QDir::Files), QStringList()) << "no work file stays";

    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100) << "row numbers are not doubled";
    // Every stored query that the schema defines exists again after the rebuild.
    EXPECT_EQ(db.storedQueryNames().size(), Schema::storedQueryNames().size());
}

TEST_F(ProgramFolder, TemplateRebuildFillsMissingFieldsWithDefaults)
{
    {
        Database db;
        ASSERT_TRUE(db.open(member()));
        // The old shape had none of today's queries; SQLite checks them on every column change.
        for (const QString &q : db.storedQueryNames())
            ASSERT_TRUE(db.dropStoredQuery(q));
        // An older shape: no comment field, and a yes/no field that allowed Null.
        ASSERT_TRUE(db.executeScript(QStringLiteral(
            "ALTER TABLE Deltagere DROP COLUMN Kommentarer;"
            "DROP TABLE Duer; CREATE TABLE Duer (Ringnummer TEXT, \"Køn\" TEXT, Aktiv BOOLEAN);"
            "INSERT INTO Duer VALUES ('220-14-0003', 'U', NULL);"
            "DROP TABLE Statistik;"))) << db.lastError().description.toStdString();
    }
    // After the rebuild the member has the template's columns; each check below reads back one of
    // the gaps made above.
    const Outcome outcome = UpgradeByTemplate(folder(), messages);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    Database db;
    ASSERT_TRUE(db.open(member()));
    // Kommentarer had been dropped, so it comes back Null, while Forening keeps its 'K1'.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT Kommentarer FROM Deltagere")).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Forening FROM Deltagere")).toText(), QStringLiteral("K1"));
    const auto duer = db.select(QStringLiteral("SELECT Ringnummer, Aktiv, \"Udgået\" FROM Duer"));
    ASSERT_TRUE(duer && duer->size() == 1);
    EXPECT_EQ((*duer)[0][1].toInt(), 0) << "a Null takes the target's default";
    EXPECT_EQ((*duer)[0][2].toInt(), 0);
    // Statistik had been dropped along with the fixture's row in it, so the rebuilt table is
    // empty.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Statistik")).toInt(), 0);
    EXPECT_TRUE(db.select(QStringLiteral("SELECT * FROM Q_Regnskab")).has_value()) << "the template's queries are back";
}

// A version-0 file has no Dummy table: the template's numbers must stay, or
// every entry form loses its blank lines.
TEST_F(ProgramFolder, TemplateRebuildOfAVersionZeroFileKeepsTheTemplatesOwnRows)
{
    // The fixture's member is replaced by a fresh file from buildVersion0 with Version 0, which
    // has no Dummy table.
    ASSERT_TRUE(QFile::remove(member()));
    {
        Database db;
        ASSERT_TRUE(db.create(member()));
        ASSERT_TRUE(OldSchema::buildVersion0(db)) << db.lastError().description.toStdString();
    }
    const Outcome outcome = UpgradeByTemplate(folder(), messages);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100);
    // The rebuild sets Version to the template's 10 and keeps all six sample entries.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Version FROM Generelt")).toInt(), 10);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt(), 6);
    // Q_Anmeld_Tom must return rows for race 18/91 of the sample data.
    const auto blank = db.select(QStringLiteral("SELECT * FROM Q_Anmeld_Tom WHERE Uge = 18 AND Farvekode = '91'"));
    ASSERT_TRUE(blank.has_value()) << db.lastError().description.toStdString();
    EXPECT_GT(blank->size(), 0u) << "blank lines pad the entry form";
}

// Every refusal leaves medldata.mdb byte for byte as it was.
TEST_F(ProgramFolder, TemplateRebuildRefusesWhatItCannotUse)
{
    // Each case gives its reason, a step that changes the fresh folder, and a part of the expected
    // refusal text.
    struct Case {
        const char *why;
        std::function<void(ProgramFolder &)> arrange;
        const char *textPart;
    };
    // Builds an arrange step that runs sql on the folder's template; sql points at a string
    // literal, so it is still valid when the lambda runs later.
    const auto editTemplate = [](const char *sql) {
        return [sql](ProgramFolder &f) {
            Database t;
            ASSERT_TRUE(t.open(f.path(QStringLiteral("TOM.MDB"))));
            ASSERT_TRUE(t.executeScript(QString::fromUtf8(sql))) << t.lastError().description.toStdString();
        };
    };
    const std::vector<Case> cases = {
        {"no template", [](ProgramFolder &f) { ASSERT_TRUE(QFile::remove(f.path(QStringLiteral("TOM.MDB")))); }, "findes ikke"},
        {"a template without a member table", editTemplate("DROP TABLE Kapflyvninger_X;"), "Kapflyvninger_X mangler"},
        {"a template of another version", editTemplate("UPDATE Generelt SET Version = 7;"), "version 7"},
        {"an SQLite file of another program", [](ProgramFolder &f) {
             ASSERT_TRUE(QFile::remove(f.member()));
             Database other;
             ASSERT_TRUE(other.create(f.member()));
             ASSERT_TRUE(other.executeScript(QStringLiteral("CREATE TABLE Kunder (Navn TEXT); INSERT INTO Kunder VALUES ('Hansen');")));
         }, "ikke en database"},
        {"a file of another format", [](ProgramFolder &f) {
             QFile file(f.member());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // A 20-byte header of another format followed by 4096 filler bytes; the explicit
             // length keeps the embedded zero bytes.
             file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, 'j'));
         }, "ikke en database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // renew() gives each case its own folder, so no change made by one case reaches the next.
        renew();
        c.arrange(*this);
        // Read after arrange, so the comparison covers exactly what the refusal must leave alone.
        const QByteArray before = fileBytes(member());
        const Outcome outcome = UpgradeByTemplate(folder(), messages);
        EXPECT_EQ(outcome.status, Outcome::Status::Refused) << outcome.message().toStdString();
        EXPECT_TRUE(outcome.message().contains(QString::fromUtf8(c.textPart))) << outcome.message().toStdString();
        EXPECT_EQ(fileBytes(member()), before);
        EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("TEMP*")}, QDir::Files), QStringList());
    }
}

TEST_F(ProgramFolder, RepairCompactsASoundFileDespiteALeftoverWorkFile)
{
    {
        Database db;
        ASSERT_TRUE(db.open(member()));
        Transaction tx(db);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Stationer VALUES (?, 'Fyld', 1)"), {QStringLiteral("x%1").arg(i)}));
        ASSERT_TRUE(tx.commit());
        // The 2000 rows are committed first and then deleted, which leaves free pages inside the
        // file; the compaction must reclaim them, so the size has to drop.
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Stationer WHERE Navn = 'Fyld'")));
    }
    // A stale file named like the repair's work file; the repair must still compact and then leave
    // no tempdata file.
    QFile leftover(path(QStringLiteral("tempdata.mdb")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier run");
    leftover.close();
    const QStringList before = contents(member(), TemplateRebuildTables());
    const qint64 sizeBefore = QFileInfo(member()).size();

    RepairReport report;
    const Outcome outcome = RepairDatabase(folder(), messages, &report);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    // A plain compaction returns no text to show.
    EXPECT_TRUE(outcome.text.isEmpty());
    EXPECT_TRUE(report.compacted);
    EXPECT_FALSE(report.salvaged);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_LT(QFileInfo(member()).size(), sizeBefore);
    EXPECT_EQ(contents(member(), TemplateRebuildTables()), before);
    EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("tempdata*")}, QDir::Files), QStringList());
}

TEST_F(ProgramFolder, RepairSalvagesTheReadableRowsOfADamagedFileAndKeepsIt)
{
    // Deltagere now holds 3001 rows: the fixture's one plus the helper's 3000.
    const qint64 onDamagedPage = damageOneLeafOfDeltagere(member());
    ASSERT_GT(onDamagedPage, 0);
    const QByteArray damaged = fileBytes(member());

    // Pins the clock, so the time stamp in the kept copy's name is known.
    const Clock::Pinned at(QDateTime(QDate(2026, 5, 9), QTime(14, 30, 5)));
    RepairReport report;
    const Outcome outcome = RepairDatabase(folder(), messages, &report);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_TRUE(report.salvaged);
    // The page is garbage through and through, so how many rows it held cannot be read either.
    EXPECT_EQ(report.lostRows, QStringList{QStringLiteral("Deltagere: et ukendt antal rækker")});
    EXPECT_EQ(QFileInfo(report.keptCopy).fileName(), QStringLiteral("medldata-beskadiget-20260509-143005.mdb"));
    EXPECT_EQ(fileBytes(report.keptCopy), damaged) << "the damaged original is kept as it was";
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("Deltagere"))) << outcome.text.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty()) << "the caller presents the outcome";

    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_TRUE(db.integrityCheck());
    // For example, with 50 rows on the damaged page, 2951 must remain.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt(), 3001 - onDamagedPage)
        << "every row of every other page is saved";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Kommentarer FROM Kapflyvninger_X")).toText(), QStringLiteral("Regn"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Version FROM Generelt")).toInt(), 10);
}

// Another program has the damaged file open while the salvage replaces it,
// and then writes the new file with more changes than its cache holds: the
// connection still open on the replaced file never reaches the kept
// original, which stays byte for byte as it was.
TEST_F(ProgramFolder, TheKeptDamagedOriginalStaysAsItWasBesideAnotherProgram)
{
    ASSERT_GT(damageOneLeafOfDeltagere(member()), 0);
    const QByteArray damaged = fileBytes(member());
    RepairReport report;
    {
        // Opens a raw connection on the damaged file and reads from it before the repair, so the
        // repair replaces a file that another connection still has open.
        OtherProgram reader(member());
        ASSERT_EQ(reader.readAll("Duer"), SQLITE_OK);

        const Outcome outcome = RepairDatabase(folder(), messages, &report);
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        ASSERT_TRUE(report.salvaged);

        OtherProgram writer(member());
        // With a cache of five pages the writer must spill changed pages to the file before
        // COMMIT, which is why the journal already exists mid-transaction.
        ASSERT_EQ(writer.exec("PRAGMA cache_size=5"), SQLITE_OK);
        ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        ASSERT_EQ(writer.exec("UPDATE Deltagere SET Kommentarer = 'andet program'"), SQLITE_OK);
        ASSERT_TRUE(QFile::exists(member() + QStringLiteral("-journal"))) << "the writer's changes spilled into the file";
        // The reader reads again while the writer's transaction is open; neither of these results
        // is checked, only the files afterwards.
        reader.readAll("Duer");
        writer.exec("COMMIT");
    }
    // None of the writes made through the old connections may have reached the kept copy.
    EXPECT_EQ(fileBytes(report.keptCopy), damaged);
    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_TRUE(db.integrityCheck());
}

// A work file that the disk will not remove is a leftover, not damage: the
// sound database is neither salvaged nor put aside, it stays byte for byte,
// and the next repair clears the leftover and compacts.
TEST_F(ProgramFolder, AWorkFileThatCannotBeRemovedIsNoDamage)
{
    // Read before FaultyFiles takes over and compared after it is gone.
    const QByteArray before = fileBytes(member());
    {
        FaultyFiles disk;
        // The first removal of any path containing "tempdata" fails with SQLITE_IOERR_DELETE and
        // leaves the file on disk.
        disk.failRemoval(FaultyFiles::containing("tempdata"));
        RepairReport report;
        const Outcome outcome = RepairDatabase(folder(), messages, &report);
        ASSERT_TRUE(disk.fired()) << "the repair removes a work file through SQLite";
        // The repair reports Failed rather than salvaging, and its message must say both that the
        // database is not damaged and that medldata.mdb is unchanged.
        EXPECT_EQ(outcome.status, Outcome::Status::Failed);
        EXPECT_TRUE(outcome.message().contains(QStringLiteral("Databasen er ikke beskadiget"))) << outcome.message().toStdString();
        EXPECT_TRUE(outcome.message().contains(QStringLiteral("medldata.mdb er ikke ændret"))) << outcome.message().toStdString();
        EXPECT_FALSE(report.salvaged);
        EXPECT_FALSE(report.putAside);
        EXPECT_TRUE(messages.shown().isEmpty());
    }
    // Checked after FaultyFiles is destroyed and the previous default VFS is back; no medldata-*
    // copy may exist, since nothing was put aside.
    EXPECT_EQ(fileBytes(member()), before);
    EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("medldata-*")}, QDir::Files), QStringList());
}

// The same disk under a damaged file: what the salvage puts in place holds
// every row it could read, never a copy emptied by the leftover's journal.
TEST_F(ProgramFolder, ASalvageBesideAWorkFileThatCannotBeRemovedKeepsEveryReadableRow)
{
    const qint64 onDamagedPage = damageOneLeafOfDeltagere(member());
    ASSERT_GT(onDamagedPage, 0);
    const QByteArray damaged = fileBytes(member());
    RepairReport report;
    // Declared outside the block so the result outlives FaultyFiles; the database is opened only
    // after the previous default VFS has been restored.
    Outcome outcome;
    {
        FaultyFiles disk;
        disk.failRemoval(FaultyFiles::containing("tempdata"));
        outcome = RepairDatabase(folder(), messages, &report);
        ASSERT_TRUE(disk.fired()) << "the repair removes a work file through SQLite";
    }
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_TRUE(report.salvaged);
    EXPECT_EQ(fileBytes(report.keptCopy), damaged);
    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_TRUE(db.integrityCheck());
    // The same count as a salvage on a sound disk: 3001 minus the rows of the damaged page.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt(), 3001 - onDamagedPage);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt(), 2);
}

// A journal that a run cut short left without its work file (its removal
// failed) is cleared by the next repair.
TEST_F(ProgramFolder, RepairClearsAJournalLeftWithoutItsWorkFile)
{
    const QStringList rows = contents(member(), TemplateRebuildTables());
    // A journal whose name matches a work file that does not exist.
    QFile journal(path(QStringLiteral("tempdata-1-1.mdb-journal")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // Eight given bytes followed by 4088 zeros, 4096 bytes in all.
    journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(4088, '\0'));
    journal.close();

    RepairReport report;
    const Outcome again = RepairDatabase(folder(), messages, &report);
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_TRUE(report.compacted);
    // The compaction keeps every row, and no tempdata file stays behind.
    EXPECT_EQ(contents(member(), TemplateRebuildTables()), rows);
    EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("tempdata*")}, QDir::Files), QStringList());
}

// A file the program cannot use: No leaves it alone; Yes puts it aside whole
// and starts from the template.
TEST_F(ProgramFolder, RepairOffersToPutAFileOfAnotherKindAside)
{
    struct Case {
        const char *why;
        QByteArray bytes; // empty: an SQLite file of another program
        Messages::Button answer;
    };
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, 'j');
    const std::vector<Case> cases = {
        {"another format, No", jet, Messages::No},
        {"another format, Yes", jet, Messages::Yes},
        {"another program's SQLite file, No", {}, Messages::No},
        {"another program's SQLite file, Yes", {}, Messages::Yes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case uses its own folder holding only the template copy and the member, not the
        // fixture's folder.
        QTemporaryDir folderDir;
        const QString memberPath = folderDir.filePath(QStringLiteral("medldata.mdb"));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("TOM.MDB")), folderDir.filePath(QStringLiteral("TOM.MDB"))));
        // Empty bytes mean the member is created as an SQLite file with a foreign table instead of
        // being written raw.
        if (c.bytes.isEmpty()) {
            Database other;
            ASSERT_TRUE(other.create(memberPath));
            ASSERT_TRUE(other.executeScript(QStringLiteral("CREATE TABLE Kunder (Navn TEXT); INSERT INTO Kunder VALUES ('Hansen');")));
        } else {
            QFile f(memberPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QByteArray before = fileBytes(memberPath);
        // Answers the single question with the case's button; shown() records it.
        ScriptedMessages answers({c.answer});
        RepairReport report;
        const Outcome outcome = RepairDatabase(folderDir.path() + QLatin1Char('/'), answers, &report);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].icon, Messages::Icon::Question);
        if (c.answer == Messages::No) {
            EXPECT_EQ(outcome.status, Outcome::Status::Refused);
            EXPECT_EQ(fileBytes(memberPath), before);
            // With No, the folder still holds exactly its two files, template and member, so no
            // copy was made.
            EXPECT_EQ(QDir(folderDir.path()).entryList(QDir::Files).size(), 2);
        } else {
            ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
            EXPECT_TRUE(report.putAside);
            // With Yes, the original is kept whole under a name starting with medldata-ukendt-,
            // and the new member is the template with Version 10.
            EXPECT_TRUE(QFileInfo(report.keptCopy).fileName().startsWith(QStringLiteral("medldata-ukendt-")));
            EXPECT_EQ(fileBytes(report.keptCopy), before);
            Database db;
            ASSERT_TRUE(db.open(memberPath));
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT Version FROM Generelt")).toInt(), 10);
        }
    }
}

// A salvage into a broken template would report success and leave a broken
// database: the template is checked first and the damaged file stays as it is.
TEST_F(ProgramFolder, RepairOfADamagedFileRefusesABrokenTemplate)
{
    int leaf = 0, pageSize = 0;
    {
        Database db;
        ASSERT_TRUE(db.open(member()));
        pageSize = int(db.scalar(QStringLiteral("PRAGMA page_size")).toInt());
        // Takes the first page that dbstat lists for Duer; ASSERT_GT keeps it off page 1.
        leaf = int(db.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Duer'")).toInt());
        ASSERT_GT(leaf, 1);
        Database t;
        ASSERT_TRUE(t.open(path(QStringLiteral("TOM.MDB"))));
        // The template loses Statistik, a table that the salvage needs.
        ASSERT_TRUE(t.execute(QStringLiteral("DROP TABLE Statistik")));
    }
    {
        QFile f(member());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(leaf - 1) * pageSize));
        // The page is zeroed only after both connections of the block above have closed.
        f.write(QByteArray(pageSize, '\0'));
    }
    const QByteArray damaged = fileBytes(member());
    const Outcome outcome = RepairDatabase(folder(), messages);
    // The template is checked first: the result is a refusal naming Statistik, the member stays as
    // it was, and neither a kept copy nor a work file is made.
    EXPECT_EQ(outcome.status, Outcome::Status::Refused) << outcome.message().toStdString();
    EXPECT_TRUE(outcome.message().contains(QStringLiteral("Statistik mangler"))) << outcome.message().toStdString();
    EXPECT_EQ(fileBytes(member()), damaged);
    EXPECT_EQ(QDir(dir().path()).entryList({QStringLiteral("medldata-*"), QStringLiteral("tempdata*")}, QDir::Files),
              QStringList());
}

// Damage in the list of tables leaves nothing to salvage: the file is kept
// aside on the user's word and the program starts again from the template.
TEST_F(ProgramFolder, RepairOffersToPutAsideAFileWhoseTablesCannotBeFound)
{
    {
        QFile f(member());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Byte 100 is where page 1's content starts, after SQLite's 100-byte file header; 3000
        // bytes from there overwrite the list of tables.
        ASSERT_TRUE(f.seek(100));
        f.write(QByteArray(3000, '\xA5'));
    }
    const QByteArray damaged = fileBytes(member());
    {
        // First the answer No: one question is shown, the result is a refusal, and the file stays
        // as it was.
        ScriptedMessages no({Messages::No});
        EXPECT_EQ(RepairDatabase(folder(), no).status, Outcome::Status::Refused);
        ASSERT_EQ(no.shown().size(), 1);
        EXPECT_TRUE(no.shown()[0].text.contains(QStringLiteral("så beskadiget"))) << no.shown()[0].text.toStdString();
        EXPECT_EQ(fileBytes(member()), damaged);
    }
    ScriptedMessages yes({Messages::Yes});
    RepairReport report;
    // Then Yes: the damaged file is kept whole under a medldata-beskadiget- name, and the new
    // member starts from the template, Version 10.
    const Outcome outcome = RepairDatabase(folder(), yes, &report);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    EXPECT_TRUE(QFileInfo(report.keptCopy).fileName().startsWith(QStringLiteral("medldata-beskadiget-")));
    EXPECT_EQ(fileBytes(report.keptCopy), damaged);
    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Version FROM Generelt")).toInt(), 10);
}
