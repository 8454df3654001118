#include "database/Database.h"
#include "database/Repair.h"
#include "database/Schema.h"
#include "database/TemplateRebuild.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table, as text, for comparing whole databases.
QStringList contents(const QString &path, const QStringList &tables)
{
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
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), path(QStringLiteral("TOM.MDB"))));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("TOM.MDB")), member()));
        QFile::setPermissions(member(), QFile::permissions(member()) | QFile::WriteOwner);
        Database db;
        ASSERT_TRUE(db.open(member()));
        Transaction tx(db);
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
        ASSERT_TRUE(db.executeScript(QString::fromUtf8(script))) << db.lastError().description.toStdString();
        ASSERT_TRUE(tx.commit());
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString member() const { return path(QStringLiteral("medldata.mdb")); }
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
    ScriptedMessages messages;
};

} // namespace

TEST_F(ProgramFolder, TemplateRebuildKeepsEveryRowOfEveryTable)
{
    const QStringList tables = TemplateRebuildTables();
    const QStringList before = contents(member(), tables);
    ASSERT_TRUE(UpgradeByTemplate(folder(), messages));
    EXPECT_EQ(contents(member(), tables), before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Opgradering færdig."));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Info"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("TEMP.MDB"))));

    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100) << "row numbers are not doubled";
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
    ASSERT_TRUE(UpgradeByTemplate(folder(), messages)) << messages.texts().join(u'\n').toStdString();
    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT Kommentarer FROM Deltagere")).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Forening FROM Deltagere")).toText(), QStringLiteral("K1"));
    const auto duer = db.select(QStringLiteral("SELECT Ringnummer, Aktiv, \"Udgået\" FROM Duer"));
    ASSERT_TRUE(duer && duer->size() == 1);
    EXPECT_EQ((*duer)[0][1].toInt(), 0) << "a Null takes the target's default";
    EXPECT_EQ((*duer)[0][2].toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Statistik")).toInt(), 0);
    EXPECT_TRUE(db.select(QStringLiteral("SELECT * FROM Q_Regnskab")).has_value()) << "the template's queries are back";
}

TEST_F(ProgramFolder, TemplateRebuildWithoutTemplateChangesNothing)
{
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("TOM.MDB"))));
    const QByteArray before = fileBytes(member());
    EXPECT_FALSE(UpgradeByTemplate(folder(), messages));
    EXPECT_EQ(fileBytes(member()), before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Fejl"));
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
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Stationer WHERE Navn = 'Fyld'")));
    }
    QFile leftover(path(QStringLiteral("tempdata.mdb")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier run");
    leftover.close();
    const QStringList before = contents(member(), TemplateRebuildTables());
    const qint64 sizeBefore = QFileInfo(member()).size();

    RepairReport report;
    ASSERT_TRUE(RepairDatabase(folder(), messages, &report)) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(report.compacted);
    EXPECT_FALSE(report.salvaged);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_LT(QFileInfo(member()).size(), sizeBefore);
    EXPECT_EQ(contents(member(), TemplateRebuildTables()), before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tempdata.mdb"))));
}

TEST_F(ProgramFolder, RepairSalvagesTheReadableRowsOfADamagedFileAndKeepsIt)
{
    int damagedPage = 0, pageSize = 0;
    {
        Database db;
        ASSERT_TRUE(db.open(member()));
        Transaction tx(db);
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Kommentarer) VALUES (30, '92', ?, ?)"),
                                   {QStringLiteral("220-14-%1").arg(i, 4, 10, QLatin1Char('0')), QString(40, QLatin1Char('k'))}));
        ASSERT_TRUE(tx.commit());
        pageSize = int(db.scalar(QStringLiteral("PRAGMA page_size")).toInt());
        const auto leaves = db.select(QStringLiteral(
            "SELECT pageno FROM dbstat WHERE name = 'Deltagere' AND pagetype = 'leaf' ORDER BY pageno"));
        ASSERT_TRUE(leaves && leaves->size() > 10);
        damagedPage = int((*leaves)[leaves->size() / 2][0].toInt());
    }
    {
        QFile f(member());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(damagedPage - 1) * pageSize));
        f.write(QByteArray(pageSize, '\xA5'));
    }
    const QByteArray damaged = fileBytes(member());

    RepairReport report;
    ASSERT_TRUE(RepairDatabase(folder(), messages, &report)) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(report.salvaged);
    ASSERT_EQ(report.lostRows.size(), 1) << report.lostRows.join(u',').toStdString();
    EXPECT_TRUE(report.lostRows[0].startsWith(QStringLiteral("Deltagere: "))) << report.lostRows[0].toStdString();
    EXPECT_EQ(fileBytes(report.damagedCopy), damaged) << "the damaged original is kept as it was";
    EXPECT_TRUE(report.damagedCopy.contains(QStringLiteral("beskadiget")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Deltagere")));

    Database db;
    ASSERT_TRUE(db.open(member()));
    EXPECT_TRUE(db.integrityCheck());
    const qint64 saved = db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt();
    EXPECT_GT(saved, 2800) << "rows on both sides of the damaged page are saved";
    EXPECT_LT(saved, 3001);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Kommentarer FROM Kapflyvninger_X")).toText(), QStringLiteral("Regn"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100);
}

TEST_F(ProgramFolder, RepairOfAForeignFileLeavesItAlone)
{
    const QByteArray foreign = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, 'j');
    {
        QFile f(member());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(foreign);
    }
    EXPECT_FALSE(RepairDatabase(folder(), messages));
    EXPECT_EQ(fileBytes(member()), foreign);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Fejl ved reparation af database.")));
}
