#include "OldSchemaFixtures.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "database/SchemaUpgrade.h"
#include "database/SqlText.h"
#include "database/UpgradeRun.h"
#include "database/UpgradeSteps.h"
#include "support/ScriptedMessages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace devires;

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

QString valueText(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: return QStringLiteral("Null");
    case Value::Type::Integer: return QStringLiteral("i:") + v.toText();
    case Value::Type::Real: return QStringLiteral("r:") + v.toText();
    case Value::Type::Text: return QStringLiteral("t:'") + v.toText() + QLatin1Char('\'');
    case Value::Type::Blob: return QStringLiteral("blob");
    }
    return {};
}

QStringList columnNames(Database &db, const QString &table)
{
    QStringList names;
    for (const ColumnDef &c : db.columns(table))
        names << c.name;
    names.sort();
    return names;
}

// The rows of a table over the given columns, each as "column=value, ...",
// sorted, so that a change of column order does not count.
std::vector<std::string> rowsOf(Database &db, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << sqlIdentifier(c);
    const auto rows = db.select(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), sqlIdentifier(table)));
    EXPECT_TRUE(rows.has_value()) << str(table) << ": " << str(db.lastError().description);
    std::vector<std::string> result;
    for (const Row &r : rows.value_or(std::vector<Row>{})) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i)
            cells << columns[i] + QLatin1Char('=') + valueText(r[i]);
        result.push_back(str(cells.join(QStringLiteral(", "))));
    }
    std::sort(result.begin(), result.end());
    return result;
}

using ColumnsByTable = std::map<QString, QStringList>;

ColumnsByTable columnsByTable(Database &db)
{
    ColumnsByTable columns;
    for (const QString &table : db.tableNames())
        columns[table] = columnNames(db, table);
    return columns;
}

// The rows of the given tables over the given columns.
std::map<std::string, std::vector<std::string>> contentsOf(Database &db, const ColumnsByTable &columns)
{
    std::map<std::string, std::vector<std::string>> contents;
    for (const auto &[table, names] : columns)
        contents[str(table)] = rowsOf(db, table, names);
    return contents;
}

// What the schema comparison looks at: per table its columns (declared type,
// Not Null, default, collation, key position) and its indexes; the stored
// queries with their texts. Column order is left out: fields that an upgrade
// appends come last.
struct Shape {
    std::map<std::string, std::vector<std::string>> columns;
    std::vector<std::string> indexes;
    std::map<std::string, std::string> queries;
};

Shape shapeOf(Database &db)
{
    Shape shape;
    for (const QString &table : db.tableNames()) {
        const auto info = db.select(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {table});
        EXPECT_TRUE(info.has_value());
        std::vector<std::string> columns;
        for (const Row &c : info.value_or(std::vector<Row>{})) {
            const char *collation = nullptr;
            sqlite3_table_column_metadata(db.handle(), "main", table.toUtf8().constData(), c[0].toText().toUtf8().constData(),
                                          nullptr, &collation, nullptr, nullptr, nullptr);
            columns.push_back(str(QStringLiteral("%1 %2 notnull=%3 default=%4 collate=%5 pk=%6")
                                      .arg(c[0].toText(), c[1].toText(), c[2].toText(), valueText(c[3]),
                                           QString::fromUtf8(collation ? collation : "?"), c[4].toText())));
        }
        std::sort(columns.begin(), columns.end());
        shape.columns[str(table)] = columns;

        const auto indexes = db.select(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), {table});
        for (const Row &ix : indexes.value_or(std::vector<Row>{})) {
            QStringList keyColumns;
            if (const auto keys = db.select(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {ix[0].toText()}))
                for (const Row &k : *keys)
                    keyColumns << k[0].toText();
            shape.indexes.push_back(str(QStringLiteral("%1.%2 unique=%3 origin=%4 (%5)")
                                            .arg(table, ix[0].toText(), ix[1].toText(), ix[2].toText(),
                                                 keyColumns.join(QStringLiteral(", ")))));
        }
    }
    std::sort(shape.indexes.begin(), shape.indexes.end());
    for (const QString &name : db.storedQueryNames())
        shape.queries[str(name)] = str(db.storedQuerySql(name).value_or(QString()));
    return shape;
}

std::map<std::string, std::string> finalQueryTexts()
{
    std::map<std::string, std::string> texts;
    for (const QString &name : Schema::storedQueryNames())
        texts[str(name)] = str(Schema::storedQuerySql(name));
    return texts;
}

// Names of the stored queries that cannot be run, with SQLite's reason.
std::vector<std::string> brokenQueries(Database &db)
{
    std::vector<std::string> broken;
    for (const QString &name : db.storedQueryNames()) {
        Statement st = db.prepare(QStringLiteral("SELECT * FROM %1").arg(sqlIdentifier(name)));
        while (st.next()) {
        }
        if (st.error())
            broken.push_back(str(name + QStringLiteral(": ") + st.error().description));
    }
    return broken;
}

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.create(path()));
    }

    QString path() const { return dir.filePath(QStringLiteral("medldata.mdb")); }

    UpgradeResult upgrade() { return UpgradeSchema(db, messages, [this] { ++advances; }); }

    void exec(const QString &sql)
    {
        ASSERT_TRUE(db.execute(sql)) << str(db.lastError().description) << "\n" << str(sql);
    }

    Value value(const QString &sql)
    {
        const Value v = db.scalar(sql);
        EXPECT_FALSE(db.lastError()) << str(db.lastError().description) << "\n" << str(sql);
        return v;
    }

    Shape templateShape()
    {
        Database t;
        EXPECT_TRUE(t.create(dir.filePath(QStringLiteral("TOM.MDB"))));
        EXPECT_TRUE(Schema::createTemplate(t));
        return shapeOf(t);
    }

    QTemporaryDir dir;
    Database db;
    ScriptedMessages messages;
    int advances = 0;
};

void expectSameShape(const Shape &actual, const Shape &expected)
{
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(actual.indexes, expected.indexes);
    EXPECT_EQ(actual.queries, expected.queries);
}

} // namespace

// At the current version (or a newer program's), the upgrade must not touch
// the file at all: no step, no version written, no message.
TEST_F(UpgradeTest, CurrentOrNewerVersionLeavesTheFileUntouched)
{
    for (const int version : {10, 11}) {
        SCOPED_TRACE(version);
        db.close();
        QFile::remove(path());
        ASSERT_TRUE(db.create(path()));
        ASSERT_TRUE(Schema::createTemplate(db));
        exec(QStringLiteral("UPDATE Generelt SET Version = %1").arg(version));
        db.close();

        auto fingerprint = [this] {
            QFile f(path());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            return std::pair(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256),
                             QFileInfo(path()).lastModified().toMSecsSinceEpoch());
        };
        const auto before = fingerprint();
        messages.clear();
        advances = 0;

        ASSERT_TRUE(db.open(path()));
        EXPECT_EQ(upgrade(), UpgradeResult::Current);
        db.close();

        EXPECT_EQ(fingerprint(), before);
        EXPECT_TRUE(messages.shown().isEmpty());
        ASSERT_TRUE(db.open(path()));
        EXPECT_EQ(Schema::readVersion(db), version) << "the version never moves down";
    }
}

// A database at the current version whose blank-line queries took each
// number of Dummy as often as it is there gets them corrected when opened,
// also where the print window left its filter in the text.
TEST_F(UpgradeTest, CurrentVersionGetsBlankLinesOfEachNumberOnce)
{
    ASSERT_TRUE(Schema::createTemplate(db));
    const QString was = QStringLiteral("\nFROM Dummy, Tom\n");
    const auto oldText = [&](const char *query) {
        QString text = Schema::storedQuerySql(QString::fromLatin1(query));
        const qsizetype from = text.indexOf(QLatin1String("\n-- Each number once"));
        const qsizetype to = text.indexOf(QLatin1String(", Tom\n"), from);
        EXPECT_TRUE(from > 0 && to > from) << query;
        return text.replace(from, to + 6 - from, was);
    };
    const QString filter = QStringLiteral("\nWHERE Q_Regnskab.Uge = 20");
    QString anmeld = oldText("Q_Anmeld");
    anmeld.insert(anmeld.indexOf(QLatin1String("\nUNION ALL")), filter);
    ASSERT_TRUE(db.setStoredQuerySql(QStringLiteral("Q_Anmeld"), anmeld));
    ASSERT_TRUE(db.setStoredQuerySql(QStringLiteral("Q_Kapfljournal"), oldText("Q_Kapfljournal")));
    exec(QStringLiteral("INSERT INTO Dummy (Nr) SELECT Nr FROM Dummy"));
    exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (20, '91')"));
    exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0010')"));
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Q_Anmeld")).toInt(), 1 + 2 * 26) << "the fault shows";

    EXPECT_EQ(upgrade(), UpgradeResult::Current);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Q_Anmeld")).toInt(), 27);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Q_Kapfljournal")).toInt(), 36);
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Kapfljournal")).value_or(QString()).trimmed(),
              Schema::storedQuerySql(QStringLiteral("Q_Kapfljournal")).trimmed());
    const QString revised = db.storedQuerySql(QStringLiteral("Q_Anmeld")).value_or(QString());
    EXPECT_TRUE(revised.contains(filter)) << "the print window's filter stays";
    EXPECT_EQ(QString(revised).remove(filter).trimmed(), Schema::storedQuerySql(QStringLiteral("Q_Anmeld")).trimmed());
}

TEST_F(UpgradeTest, UnreadableVersionReportsTheErrorAndChangesNothing)
{
    exec(QStringLiteral("CREATE TABLE Andet (x)"));
    EXPECT_EQ(upgrade(), UpgradeResult::Failed);
    EXPECT_TRUE(messages.shown().isEmpty()) << "the caller presents the error";
    EXPECT_TRUE(db.lastError().description.contains(QStringLiteral("Generelt"))) << str(db.lastError().description);
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.tableNames(), QStringList{QStringLiteral("Andet")});
}

// A step must not take a failure for "already there" because of the words of
// SQLite's message: a missing Forening is not a field that was converted
// before, and a query text that does not work is not a query that exists.
// Either must keep the version from being written over a broken schema.
TEST_F(UpgradeTest, MissingFieldsAndBrokenTextsAreErrorsNotToleratedOnes)
{
    struct Case {
        const char *why;
        const char *arrange;
    };
    const Case cases[] = {
        {"Deltagere has no Forening to convert",
         "UPDATE Generelt SET Version = 8; ALTER TABLE Deltagere DROP COLUMN Forening;"},
        {"a stored query's new text names a field the table lacks",
         "UPDATE Generelt SET Version = 7; ALTER TABLE Kapflyvninger DROP COLUMN Gebyr;"
         " CREATE VIEW Q_Regnskab AS SELECT 1 AS Uge;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        db.close();
        QFile::remove(path());
        ASSERT_TRUE(db.create(path()));
        ASSERT_TRUE(OldSchema::buildCurrentWithVersion(db, 10)) << str(db.lastError().description);
        // SQLite checks every view when a column goes; these come back with the steps.
        for (const QString &q : db.storedQueryNames())
            ASSERT_TRUE(db.dropStoredQuery(q));
        ASSERT_TRUE(db.executeScript(QString::fromUtf8(c.arrange))) << str(db.lastError().description);
        const std::optional<int> before = Schema::readVersion(db);
        messages = ScriptedMessages({Messages::No});

        EXPECT_EQ(upgrade(), UpgradeResult::Incomplete);
        ASSERT_FALSE(messages.shown().isEmpty()) << "the error takes the error path";
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Fejl ved opgradering af database.")));
        EXPECT_EQ(Schema::readVersion(db), before) << "the version is not written over a broken schema";
    }
}

// The whole road from the first version: the result has the template's
// tables, fields, index and stored query texts, and the accounting query
// prices the user's entries.
TEST_F(UpgradeTest, FullUpgradeFromVersionZeroGivesTheTemplateSchema)
{
    ASSERT_TRUE(OldSchema::buildVersion0(db)) << str(db.lastError().description);
    ColumnsByTable old = columnsByTable(db);
    old[QStringLiteral("Generelt")].removeAll(QStringLiteral("Version"));
    const auto before = contentsOf(db, old);

    EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
    EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
    EXPECT_EQ(Schema::readVersion(db), 10);
    EXPECT_GE(advances, 9) << "the splash moves on at least once per step";

    const Shape shape = shapeOf(db);
    expectSameShape(shape, templateShape());
    EXPECT_EQ(shape.queries, finalQueryTexts());
    EXPECT_EQ(brokenQueries(db), std::vector<std::string>{});

    EXPECT_EQ(contentsOf(db, old), before) << "every old row keeps every old value";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) || ':' || min(Nr) || ':' || max(Nr) FROM Dummy")).toText(),
              QStringLiteral("100:1:100"));

    // The first pigeon of 18/91 pays: surcharge 1 + fee 5 + fixed surcharge 20
    // + loft fee 0 + pool 10 + A1 for section and group 2 + A2 for section 2
    // = 40, and the loft-game stake 50.
    const auto regnskab = db.select(QStringLiteral(
        "SELECT \"Beløb\", S, GratisDuer, GebyrSlag, DueMarkering FROM Q_Regnskab"
        " WHERE Uge = 18 AND Farvekode = '91' AND Ringnummer = '123-22-0001'"));
    ASSERT_TRUE(regnskab.has_value()) << str(db.lastError().description);
    ASSERT_EQ(regnskab->size(), 1u);
    EXPECT_DOUBLE_EQ((*regnskab)[0][0].toDouble(), 40.0);
    EXPECT_DOUBLE_EQ((*regnskab)[0][1].toDouble(), 50.0);
    EXPECT_EQ((*regnskab)[0][2], Value(0));
    EXPECT_EQ((*regnskab)[0][3].toDouble(), 0.0);
    EXPECT_EQ((*regnskab)[0][4], Value(false));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Q_Regnskab")).toInt(), 6);
}

// The texts stored on the way work against the tables of their step.
TEST_F(UpgradeTest, EveryStoredQueryWorksAfterEveryStep)
{
    ASSERT_TRUE(OldSchema::buildVersion0(db)) << str(db.lastError().description);
    UpgradeRun run(db, messages);
    for (const UpgradeSteps::Step &step : UpgradeSteps::All) {
        SCOPED_TRACE(step.number);
        step.run(run);
        EXPECT_FALSE(run.errorOccurred());
        EXPECT_EQ(brokenQueries(db), std::vector<std::string>{});
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(UpgradeTest, Version6RunsOnlyStepsSixToNine)
{
    ASSERT_TRUE(OldSchema::buildVersion6(db)) << str(db.lastError().description);
    ColumnsByTable old = columnsByTable(db);
    old[QStringLiteral("Generelt")].removeAll(QStringLiteral("Version"));
    const auto before = contentsOf(db, old);

    EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
    EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
    EXPECT_EQ(Schema::readVersion(db), 10);
    EXPECT_GE(advances, 4);
    EXPECT_EQ(contentsOf(db, old), before) << "every row keeps every value";

    // Markers of the steps below 6: step 5 would clear GratisDuer, step 1 add
    // Dummy rows, step 2 replace Q_DuerPrFlyvning.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(GratisDuer) FROM Kapflyvninger")).toText(), QStringLiteral("7,7,7"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), 100);
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_DuerPrFlyvning")), OldSchema::oldDuerPrFlyvning());

    // Steps 7 to 9 did their work.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Kapflyvninger WHERE GebyrSlag = 0 AND MaxAntMark IS NULL")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Deltagere WHERE DueMarkering = 0 AND Kommentarer IS NULL")).toInt(), 6);
    EXPECT_TRUE(db.hasTable(QStringLiteral("Kapflyvninger_X")));
    for (const char *name : {"Q_Regnskab", "Q_RegnskabDetaljeret", "Q_Anmeld_Tom", "Q_Anmeld", "Q_Kapfljournal_Tom", "Q_Kapfljournal"})
        EXPECT_EQ(db.storedQuerySql(QString::fromUtf8(name)), Schema::storedQuerySql(QString::fromUtf8(name))) << name;
    EXPECT_EQ(brokenQueries(db), std::vector<std::string>{});
}

TEST_F(UpgradeTest, MissingGenereltRowEndsWithOneRowAtTheCurrentVersion)
{
    ASSERT_TRUE(OldSchema::buildVersion0(db)) << str(db.lastError().description);
    exec(QStringLiteral("DELETE FROM Generelt"));
    EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
    EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) || ':' || Version FROM Generelt")).toText(), QStringLiteral("1:10"));
}

// A database that has every object but lost its version runs every step: the
// tolerated errors stay silent, and the statements outside the guards run
// again.
TEST_F(UpgradeTest, CompleteDatabaseWithLostVersionRunsAgainQuietly)
{
    for (const Value &version : {Value(), Value(0)}) {
        SCOPED_TRACE(str(valueText(version)));
        db.close();
        QFile::remove(path());
        ASSERT_TRUE(db.create(path()));
        messages.clear();
        ASSERT_TRUE(OldSchema::buildCurrentWithVersion(db, version)) << str(db.lastError().description);

        ColumnsByTable kept = columnsByTable(db);
        kept.erase(QStringLiteral("Dummy"));
        kept[QStringLiteral("Generelt")].removeAll(QStringLiteral("Version"));
        kept[QStringLiteral("Kapflyvninger")].removeAll(QStringLiteral("GratisDuer"));
        kept[QStringLiteral("Kapflyvninger")].removeAll(QStringLiteral("GebyrSlag"));
        kept[QStringLiteral("Deltagere")].removeAll(QStringLiteral("DueMarkering"));
        const auto before = contentsOf(db, kept);
        ASSERT_GT(value(QStringLiteral("SELECT count(*) FROM Kapflyvninger WHERE GratisDuer <> 0 AND GebyrSlag <> 0")).toInt(), 0);
        ASSERT_GT(value(QStringLiteral("SELECT count(*) FROM Deltagere WHERE DueMarkering")).toInt(), 0);

        EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
        EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
        EXPECT_EQ(Schema::readVersion(db), 10);

        EXPECT_EQ(contentsOf(db, kept), before);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Kapflyvninger WHERE GratisDuer = 0 AND GebyrSlag = 0")).toInt(), 3);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Deltagere WHERE DueMarkering = 0")).toInt(), 6);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) || ':' || count(DISTINCT Nr) || ':' || min(Nr) || ':' || max(Nr) FROM Dummy"))
                      .toText(),
                  QStringLiteral("200:100:1:100"));
        // Each number of Dummy still gives one blank line.
        for (const char *duplicates :
             {"SELECT count(*) FROM (SELECT 1 FROM Q_Anmeld WHERE Nr > 0 GROUP BY Uge, Farvekode, Nr HAVING count(*) > 1)",
              "SELECT count(*) FROM (SELECT 1 FROM Q_Kapfljournal WHERE Nr > 0 GROUP BY Ugenr, KFK, Nr HAVING count(*) > 1)"})
            EXPECT_EQ(value(QString::fromLatin1(duplicates)).toInt(), 0) << duplicates;

        expectSameShape(shapeOf(db), templateShape());
        EXPECT_EQ(brokenQueries(db), std::vector<std::string>{});
        QFile::remove(dir.filePath(QStringLiteral("TOM.MDB")));
    }
}

// Step n runs when the recorded version is at most n; the statements that no
// lookup guards show which steps ran on a database that has every object.
TEST_F(UpgradeTest, StepNRunsWhenTheVersionIsAtMostN)
{
    struct Case {
        int version;
        int dummyRows;        // step 1 adds 100
        int gratisDuer;       // step 5 clears it (was 4)
        double gebyrSlag;     // step 7 clears it (was 150)
        int markedEntries;    // step 7 clears DueMarkering (3 were marked)
    };
    const Case cases[] = {
        {1, 200, 0, 0, 0}, {2, 100, 0, 0, 0}, {5, 100, 0, 0, 0}, {6, 100, 4, 0, 0},
        {7, 100, 4, 0, 0}, {8, 100, 4, 150, 3}, {9, 100, 4, 150, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        db.close();
        QFile::remove(path());
        ASSERT_TRUE(db.create(path()));
        messages.clear();
        ASSERT_TRUE(OldSchema::buildCurrentWithVersion(db, c.version)) << str(db.lastError().description);

        EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
        EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
        EXPECT_EQ(Schema::readVersion(db), 10);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Dummy")).toInt(), c.dummyRows);
        EXPECT_EQ(value(QStringLiteral("SELECT min(GratisDuer) || ':' || max(GratisDuer) FROM Kapflyvninger")).toText(),
                  QStringLiteral("%1:%1").arg(c.gratisDuer));
        EXPECT_EQ(value(QStringLiteral("SELECT max(GebyrSlag) FROM Kapflyvninger")).toDouble(), c.gebyrSlag);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Deltagere WHERE DueMarkering")).toInt(), c.markedEntries);
    }
}

// Step 5's update is not guarded: a GratisDuer that was there before the step
// is cleared too.
TEST_F(UpgradeTest, Version4WithGratisDuerEndsWithZeroEverywhere)
{
    ASSERT_TRUE(OldSchema::buildVersion4(db)) << str(db.lastError().description);
    exec(QStringLiteral("ALTER TABLE Kapflyvninger ADD COLUMN GratisDuer INTEGER DEFAULT 0"));
    exec(QStringLiteral("UPDATE Kapflyvninger SET GratisDuer = 5"));

    EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
    EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(GratisDuer) FROM Kapflyvninger")).toText(), QStringLiteral("0,0,0"));
    EXPECT_EQ(Schema::readVersion(db), 10);
}

// Step 8 widens Forening to text(10): every value comes through as it was,
// including the case of its letters, Null, and a value longer than the new
// width (SQLite keeps it; dropping data to honour a width would lose the
// user's entry).
TEST_F(UpgradeTest, ForeningValuesSurviveTheConversion)
{
    ASSERT_TRUE(OldSchema::buildVersion0(db)) << str(db.lastError().description);
    const std::vector<Value> values = {
        Value(QStringLiteral("AB")),                 // as the program stores it
        Value(QStringLiteral("ab")),                 // lower case from an older version
        Value(QStringLiteral("aB")),                 // mixed case
        Value(QStringLiteral("ØST")),                // Danish letters
        Value(),                                     // no club game
        Value(QStringLiteral("")),                   // empty text, not Null
        Value(QStringLiteral("O'K")),                // a quote
        Value(QStringLiteral("0042")),               // digits stay text, leading zeros kept
        Value(QStringLiteral("KLUBBEN-NORDVEST")),   // longer than 10 characters
    };
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Forening) VALUES (19, '97', ?, ?)"),
                               {QStringLiteral("123-24-%1").arg(i, 4, 10, QLatin1Char('0')), values[i]}));

    EXPECT_EQ(upgrade(), UpgradeResult::Upgraded);
    EXPECT_TRUE(messages.shown().isEmpty()) << str(messages.texts().join(QStringLiteral("\n")));

    for (size_t i = 0; i < values.size(); ++i) {
        const auto rows = db.select(QStringLiteral("SELECT Forening FROM Deltagere WHERE Ringnummer = ?"),
                                    {QStringLiteral("123-24-%1").arg(i, 4, 10, QLatin1Char('0'))});
        ASSERT_TRUE(rows.has_value() && rows->size() == 1);
        EXPECT_EQ(valueText(rows->front()[0]), valueText(values[i]));
    }
    bool found = false;
    for (const ColumnDef &c : db.columns(QStringLiteral("Deltagere"))) {
        EXPECT_NE(c.name, QStringLiteral("Temp"));
        if (c.name == QStringLiteral("Forening")) {
            found = true;
            EXPECT_EQ(c.type, FieldType::Text);
            EXPECT_EQ(c.width, 10);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Q_RegnskabDetaljeret WHERE Forening = 'KLUBBEN-NORDVEST'")).toInt(), 1);
}

// A conversion that fails after the copy leaves Deltagere and every stored
// query exactly as they were, and is reported.
TEST_F(UpgradeTest, FailedConversionLeavesTableAndQueriesAsTheyWere)
{
    ASSERT_TRUE(OldSchema::buildVersion6(db)) << str(db.lastError().description);
    // SQLite cannot drop a field that an index uses.
    exec(QStringLiteral("CREATE INDEX ForeningIdx ON Deltagere (Forening)"));
    UpgradeRun run(db, messages);
    UpgradeSteps::step6(run);
    UpgradeSteps::step7(run);
    ASSERT_FALSE(run.errorOccurred());
    const Shape shape = shapeOf(db);
    const auto contents = contentsOf(db, columnsByTable(db));

    UpgradeSteps::step8(run);

    EXPECT_TRUE(run.errorOccurred());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("ForeningIdx"))) << str(messages.shown()[0].text);
    expectSameShape(shapeOf(db), shape);
    EXPECT_EQ(contentsOf(db, columnsByTable(db)), contents);
    EXPECT_EQ(brokenQueries(db), std::vector<std::string>{});
}

// An error that is not tolerated asks whether to see further errors: Yes goes
// on asking, No goes on quietly, Cancel ends the run at once. The version is
// never written after such an error.
TEST_F(UpgradeTest, UnexpectedErrorsAskTheUser)
{
    struct Case {
        const char *why;
        QList<Messages::Button> answers;
        qsizetype shown;
        UpgradeResult result;
        bool laterStepsRan;
    };
    const Case cases[] = {
        {"Yes shows the next error too", {Messages::Yes, Messages::Yes}, 2, UpgradeResult::Incomplete, true},
        {"No keeps the run going without further messages", {Messages::No}, 1, UpgradeResult::Incomplete, true},
        {"Cancel ends the run at the first error", {Messages::Cancel}, 1, UpgradeResult::Cancelled, false},
    };
    const QString question = QStringLiteral("Fejl ved opgradering af database. Vil du se andre fejlmeddelelser?\r\n\r\n"
                                            "Fejlkode: %1: Kapflyvninger er låst")
                                 .arg(SQLITE_CONSTRAINT_TRIGGER);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        db.close();
        QFile::remove(path());
        ASSERT_TRUE(db.create(path()));
        ASSERT_TRUE(OldSchema::buildVersion4(db)) << str(db.lastError().description);
        // Both updates of Kapflyvninger (steps 5 and 7) fail.
        exec(QStringLiteral("CREATE TRIGGER Laas BEFORE UPDATE ON Kapflyvninger BEGIN SELECT RAISE(ABORT, 'Kapflyvninger er låst'); END"));
        const QString regnskabBefore = db.storedQuerySql(QStringLiteral("Q_Regnskab")).value_or(QString());
        messages = ScriptedMessages(c.answers);

        EXPECT_EQ(upgrade(), c.result);
        ASSERT_EQ(messages.shown().size(), c.shown);
        for (const Messages::Message &m : messages.shown()) {
            EXPECT_EQ(m.title, QStringLiteral("Fejl"));
            EXPECT_EQ(m.text, question);
            EXPECT_EQ(m.icon, Messages::Icon::Question);
            EXPECT_EQ(m.buttons, Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel);
        }
        EXPECT_EQ(Schema::readVersion(db), 4);
        EXPECT_EQ(db.hasColumn(QStringLiteral("Kapflyvninger"), QStringLiteral("MaxAntDuer")), c.laterStepsRan);
        EXPECT_EQ(db.hasTable(QStringLiteral("Kapflyvninger_X")), c.laterStepsRan);
        if (!c.laterStepsRan) {
            EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Regnskab")), regnskabBefore) << "the rest of step 5 did not run";
        }
    }
}

// The tolerated numbers come from what SQLite really says; an action
// statement is never tolerated, even when it names a missing object.
TEST_F(UpgradeTest, ToleratedErrorsAreTheExistingAndNotFoundObjects)
{
    exec(QStringLiteral("CREATE TABLE t (a)"));
    exec(QStringLiteral("CREATE VIEW v AS SELECT a FROM t"));
    exec(QStringLiteral("CREATE INDEX i ON t (a)"));
    const std::pair<const char *, int> cases[] = {
        {"CREATE TABLE t (b)", DbError::TableExists},
        {"CREATE VIEW v AS SELECT 1", DbError::ObjectExists},
        {"CREATE TABLE v (b)", DbError::ObjectExists},
        {"CREATE INDEX t ON t (a)", DbError::ObjectExists},
        {"CREATE TABLE i (b)", DbError::ObjectExists},
        {"ALTER TABLE t ADD COLUMN a INTEGER", DbError::FieldDefinedTwice},
        {"DROP VIEW w", DbError::ItemNotFound},
        {"ALTER TABLE w ADD COLUMN b INTEGER", DbError::ItemNotFound},
        {"ALTER TABLE t DROP COLUMN b", DbError::ItemNotFound},
        {"ALTER TABLE t RENAME COLUMN b TO c", DbError::ItemNotFound},
        {"CREATE TABLE p (a PRIMARY KEY, b, PRIMARY KEY (b))", DbError::PrimaryKeyExists},
        {"CREATE INDEX i ON t (a)", DbError::IndexExists},
    };
    for (const auto &[sql, number] : cases) {
        EXPECT_FALSE(db.execute(QString::fromUtf8(sql))) << sql;
        EXPECT_EQ(db.lastError().number, number) << sql << ": " << str(db.lastError().description);
        EXPECT_TRUE(UpgradeRun::isTolerated(db.lastError().number)) << sql;
    }

    UpgradeRun run(db, messages);
    EXPECT_FALSE(run.addField(QStringLiteral("Mangler"), textField(QStringLiteral("b"), 2)));
    EXPECT_FALSE(run.errorOccurred()) << "a table that a lookup does not find is tolerated";
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_FALSE(run.execute(QStringLiteral("UPDATE t SET b = 1")));
    EXPECT_TRUE(run.errorOccurred());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.endsWith(QStringLiteral("Fejlkode: 1: no such column: b"))) << str(messages.shown()[0].text);
}
