/*
 * Tests the Database wrapper over SQLite, each test on a new file in its own temporary folder. The
 * first tests cover typed and nullable bound values, text that compares without regard to case,
 * Transaction guards that nest and roll back unless committed, stored queries kept as views,
 * column changes and error numbers, and the SqlText and Value helpers. The later tests end a
 * transaction against the caller's will, by a held read lock, a page limit that fills the file, or
 * a file replaced under the connection. They check that the guard reports it, that
 * transactionDepth falls to 0, and that the next guard's commit really writes.
 */
#include "database/Database.h"
#include "database/SqlText.h"
#include "tests/support/FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

// The fixture gives each test a new database holding one table, Duer, whose two text columns carry
// COLLATE NOCASE and whose Aktiv defaults to 0.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("medldata.mdb"));
        // create is used here because open never makes a file, as
        // OpenRefusesAForeignFileAndLeavesItAlone checks.
        ASSERT_TRUE(db.create(path));
        ASSERT_TRUE(db.executeScript(QStringLiteral(
            "CREATE TABLE Duer (Ringnummer TEXT(11) COLLATE NOCASE PRIMARY KEY, \"Køn\" TEXT(1) COLLATE NOCASE,"
            " Aktiv BOOLEAN NOT NULL DEFAULT 0);")));
    }

    // dir is declared before db, so db is destroyed first and closes its file before the temporary
    // folder is removed.
    QTemporaryDir dir;
    QString path;
    Database db;
};

} // namespace

TEST_F(DatabaseTest, BoundValuesComeBackTypedAndNullable)
{
    // The trailing quote in the ring number is bound as a value, not spliced into the SQL, so it
    // comes back unchanged; Value() binds NULL.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer VALUES (?, ?, ?)"),
                           {QStringLiteral("DK-14-0012'"), Value(), Value(true)}));
    const auto rows = db.select(QStringLiteral("SELECT * FROM Duer"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const Row &r = rows->front();
    // Column lookup by name ignores case, so "ringnummer" finds Ringnummer.
    EXPECT_EQ(r[u"ringnummer"].toText(), QStringLiteral("DK-14-0012'"));
    EXPECT_TRUE(r[u"Køn"].isNull());
    EXPECT_EQ(r[u"Aktiv"].toInt(), -1) << "yes/no true is stored as -1";
    // A name that is not a column gives a null value rather than an error.
    EXPECT_TRUE(r[u"NoSuchColumn"].isNull());
}

TEST_F(DatabaseTest, TextComparesWithoutRegardToCase)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer, \"Køn\") VALUES ('abc', 'a')")));
    // Both columns carry COLLATE NOCASE, so 'ABC' and 'A' match the stored 'abc' and 'a'.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Duer WHERE Ringnummer = 'ABC' AND \"Køn\" = 'A'")).toInt(), 1);
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('ABC')")))
        << "a key that differs only by case is the same key";
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommittedAndNests)
{
    {
        Transaction outer(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('1')")));
        {
            // An inner guard that ends without a commit undoes only its own insert of '2', and the
            // outer guard can still commit '1'.
            Transaction inner(db);
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('2')")));
        } // inner rolled back
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Ringnummer) FROM Duer")).toText(), QStringLiteral("1"));
    {
        // A guard destroyed without a commit rolls back, so the DELETE is undone and the count
        // stays 1.
        Transaction t(db);
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM Duer")));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt(), 1);
    // Once every guard is gone, no transaction is left open on the connection.
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(DatabaseTest, StoredQueriesAreViewsWhoseTextCanBeReplaced)
{
    const QString first = QStringLiteral("SELECT Ringnummer FROM Duer");
    ASSERT_TRUE(db.createStoredQuery(QStringLiteral("Q_Duer"), first));
    // Names are looked up without regard to case, so "q_duer" finds Q_Duer, and the text comes
    // back exactly as it was given.
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("q_duer")).value_or(QString()), first);

    // Creating the same name twice fails with ObjectExists instead of replacing the view.
    EXPECT_FALSE(db.createStoredQuery(QStringLiteral("Q_Duer"), first));
    EXPECT_EQ(db.lastError().number, DbError::ObjectExists);

    const QString second = QStringLiteral("SELECT \"Køn\" AS Sex FROM Duer WHERE Aktiv");
    ASSERT_TRUE(db.setStoredQuerySql(QStringLiteral("Q_Duer"), second));
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Duer")).value_or(QString()), second);

    // A text that names an unknown column is refused.
    EXPECT_FALSE(db.setStoredQuerySql(QStringLiteral("Q_Duer"), QStringLiteral("SELECT Nothing FROM Duer")));
    EXPECT_EQ(db.storedQuerySql(QStringLiteral("Q_Duer")).value_or(QString()), second)
        << "a refused text leaves the old one";

    EXPECT_FALSE(db.setStoredQuerySql(QStringLiteral("Q_Missing"), first));
    EXPECT_EQ(db.lastError().number, DbError::ItemNotFound);
}

TEST_F(DatabaseTest, ColumnChangesAndIntrospection)
{
    // Adding "udgået" after "Udgået" differs only by case, so it fails as FieldDefinedTwice.
    ASSERT_TRUE(db.addColumn(QStringLiteral("Duer"), field(QStringLiteral("Udgået"), FieldType::YesNo)));
    EXPECT_FALSE(db.addColumn(QStringLiteral("Duer"), field(QStringLiteral("udgået"), FieldType::YesNo)));
    EXPECT_EQ(db.lastError().number, DbError::FieldDefinedTwice);
    EXPECT_FALSE(db.addColumn(QStringLiteral("Nothing"), textField(QStringLiteral("X"), 2)));
    EXPECT_EQ(db.lastError().number, DbError::ItemNotFound);

    ASSERT_TRUE(db.addColumn(QStringLiteral("Duer"), textField(QStringLiteral("Temp"), 10)));
    ASSERT_TRUE(db.renameColumn(QStringLiteral("Duer"), QStringLiteral("Temp"), QStringLiteral("Forening")));
    const auto cols = db.columns(QStringLiteral("Duer"));
    // There are five columns: the three from SetUp, Udgået at index 3 with default 0, and Temp
    // renamed to Forening at index 4, keeping its width of 10.
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(cols[3].name, QStringLiteral("Udgået"));
    EXPECT_EQ(cols[3].type, FieldType::YesNo);
    EXPECT_EQ(cols[3].defaultValue.toInt(), 0);
    EXPECT_EQ(cols[4].name, QStringLiteral("Forening"));
    EXPECT_EQ(cols[4].width, 10);
    EXPECT_TRUE(cols[0].primaryKey);

    ASSERT_TRUE(db.dropColumn(QStringLiteral("Duer"), QStringLiteral("Forening")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("Duer"), QStringLiteral("Forening")));
    // hasTable ignores case as well.
    EXPECT_TRUE(db.hasTable(QStringLiteral("DUER")));
}

TEST_F(DatabaseTest, ErrorsCarryNumbersForTheTolerableFamilies)
{
    // The return values are ignored here; each statement only has to leave the right number in
    // lastError.
    db.execute(QStringLiteral("CREATE TABLE Duer (x)"));
    EXPECT_EQ(db.lastError().number, DbError::TableExists);
    // The first CREATE INDEX succeeds, and only the repeat fails with IndexExists.
    db.execute(QStringLiteral("CREATE INDEX ix ON Duer (Aktiv)"));
    db.execute(QStringLiteral("CREATE INDEX ix ON Duer (Aktiv)"));
    EXPECT_EQ(db.lastError().number, DbError::IndexExists);
    db.select(QStringLiteral("SELECT * FROM Nowhere"));
    EXPECT_EQ(db.lastError().number, DbError::ItemNotFound);
    EXPECT_FALSE(db.lastError().description.isEmpty());
}

TEST_F(DatabaseTest, OpenRefusesAForeignFileAndLeavesItAlone)
{
    db.close();
    const QString old = dir.filePath(QStringLiteral("old.mdb"));
    // The length is given explicitly so the embedded zero bytes are kept in the 20-byte header;
    // 2048 filler bytes follow. The test checks that open refuses the file and leaves every byte
    // as it was.
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jet.append(QByteArray(2048, 'x'));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    Database other;
    EXPECT_FALSE(other.open(old));
    EXPECT_EQ(other.lastError().number, DbError::NotADatabase);
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jet);

    // A missing path fails instead of producing an empty database, and the same object can still
    // open the real file afterwards.
    EXPECT_FALSE(other.open(dir.filePath(QStringLiteral("missing.mdb"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.mdb")))) << "open never creates";
    EXPECT_TRUE(other.open(path));
}

TEST(SqlText, QuotingAndLikePatterns)
{
    // sqlQuote doubles single quotes and wraps the text in them; sqlIdentifier does the same with
    // double quotes.
    EXPECT_EQ(sqlQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(sqlIdentifier(QStringLiteral("Første \"due\"")), QStringLiteral("\"Første \"\"due\"\"\""));

    Database db;
    QTemporaryDir dir;
    ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("t.db"))));
    struct {
        const char *value, *pattern;
        bool matches;
    } cases[] = {
        {"DK-14-0012", "dk-14*", true},      // "*" is any run, case ignored
        {"DK-14-0012", "DK-1?-0012", true},  // "?" is one character
        {"DK-14-0012", "DK-1?-001", false},
        {"DK%14", "DK%14", true},            // SQLite's "%" in a pattern is only itself
        {"DKx14", "DK%14", false},
        {"DK_14", "DK_14", true},
        {"DKx14", "DK_14", false},
        {"DK-14-0012", "DK-##-*", true},     // "#" is one digit
        {"DK-AB-0012", "dk-##-*", false},
    };
    for (const auto &c : cases) {
        // likeExpression turns a pattern using *, ? and # into an SQL expression over the quoted
        // value, and selecting it gives each case's match as a boolean.
        const QString sql = QStringLiteral("SELECT ") + likeExpression(sqlQuote(QString::fromUtf8(c.value)), QString::fromUtf8(c.pattern));
        EXPECT_EQ(db.scalar(sql).toBool(), c.matches) << c.value << " like " << c.pattern;
    }
}

TEST(Value, NullHelpers)
{
    // empty holds a null QString, and it still counts as empty text.
    const Value null, empty{QString()}, text{QStringLiteral("x")}, zero{0};
    EXPECT_TRUE(EmptyToNull(null).isNull());
    EXPECT_TRUE(EmptyToNull(empty).isNull());
    EXPECT_EQ(EmptyToNull(text), text);
    EXPECT_EQ(EmptyToNull(zero), zero) << "only empty text becomes Null";

    // NzText turns null into empty text; NzZero turns null into 0 and leaves text as it is.
    EXPECT_EQ(NzText(null), empty);
    EXPECT_EQ(NzText(empty), empty);
    EXPECT_EQ(NzText(text), text);
    EXPECT_EQ(NzZero(null), zero);
    EXPECT_EQ(NzZero(text), text);

    EXPECT_EQ(Value(true).toInt(), -1);
    EXPECT_EQ(Value(QDate(2015, 4, 15)).toText(), QStringLiteral("2015-04-15"));
    // A date-time text converts to its date part, and an invalid QDate stays invalid.
    EXPECT_EQ(Value(QStringLiteral("2015-04-15 07:30:00")).toDate(), QDate(2015, 4, 15));
    EXPECT_FALSE(Value(QDate()).toDate().isValid());
}

namespace {

// Inserts rows until the file, held to two more pages, is full; true when it
// filled.
bool fillUntilFull(Database &db)
{
    // The loop tries up to 200 rows of 500 characters. The first insert that fails ends it with
    // true; false means all 200 fitted under the limit.
    for (int i = 0; i < 200; ++i)
        if (!db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer, \"Køn\") VALUES (?, ?)"),
                        {QStringLiteral("F%1").arg(i), QString(500, QLatin1Char('x'))}))
            return true;
    return false;
}

// A second connection sees only what reached the file, not what the writing connection holds in
// its own transaction.
qint64 countIn(const QString &path, const QString &sql)
{
    Database reader;
    EXPECT_TRUE(reader.open(path));
    return reader.scalar(sql).toInt();
}

} // namespace

// A COMMIT that fails must not leave a transaction open: the next guard would
// only be a savepoint inside it, "commit" without writing, and lose its work.
TEST_F(DatabaseTest, FailedCommitRollsBackAndTheNextCommitIsReal)
{
    // The short busy timeout makes the blocked commit fail after 50 ms instead of the default
    // wait.
    db.setBusyTimeout(50);
    Database reader;
    ASSERT_TRUE(reader.open(path));
    // The begin plus one read keep the reader's transaction open until its commit further down.
    ASSERT_TRUE(reader.begin());
    ASSERT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt(), 0); // holds a read lock

    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('lost')")));
        EXPECT_FALSE(tx.commit()) << "the reader's lock keeps the commit out";
        // The failed commit has rolled back, so the next guard starts a real transaction rather
        // than a savepoint inside a stale one.
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_FALSE(db.lastError().description.isEmpty());
        EXPECT_TRUE(db.lastError().description.startsWith(QStringLiteral("Databasen bruges")))
            << db.lastError().description.toStdString();
    }
    // Releasing the reader first lets the second guard's commit go through.
    ASSERT_TRUE(reader.commit());
    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('kept')")));
        EXPECT_TRUE(tx.commit());
    }
    db.close();
    // Only the second insert reached the file; the first went with the failed commit.
    EXPECT_EQ(countIn(path, QStringLiteral("SELECT count(*) FROM Duer WHERE Ringnummer = 'kept'")), 1);
    EXPECT_EQ(countIn(path, QStringLiteral("SELECT count(*) FROM Duer WHERE Ringnummer = 'lost'")), 0);
}

// A full disk may make the engine end the transaction itself; nothing after
// that may slip into the file in autocommit, and the guard must say so: that
// the disk is full, each time it refuses.
TEST_F(DatabaseTest, FullDiskEndsTheTransactionAndNothingSlipsThrough)
{
    // The file may grow by only two pages beyond its present size, so fillUntilFull soon reaches
    // the limit.
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2)));
    const QString full = QStringLiteral("Disken er fuld, så ændringerne er ikke gemt.");
    {
        Transaction tx(db);
        ASSERT_TRUE(fillUntilFull(db));
        // The caller carries on regardless; this must not reach the file.
        EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('after')")));
        EXPECT_TRUE(db.lastError().description.startsWith(full)) << db.lastError().description.toStdString();
        // The commit is refused with the same full-disk text, and the depth returns to 0.
        EXPECT_FALSE(tx.commit());
        EXPECT_TRUE(db.lastError().description.startsWith(full)) << db.lastError().description.toStdString();
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    // Lifting the limit lets the next guard write. The final count of 1 shows that neither 'after'
    // nor the filled rows landed.
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA max_page_count = 1000000")));
    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('kept')")));
        EXPECT_TRUE(tx.commit());
    }
    db.close();
    EXPECT_EQ(countIn(path, QStringLiteral("SELECT count(*) FROM Duer")), 1) << "only the later, real commit";
}

// Another program put a new file in the place of ours: a commit into the old
// one would vanish, so it is refused, and the next statement reads the new one.
TEST_F(DatabaseTest, CommitToAReplacedFileIsRefusedAndTheNewFileIsUsed)
{
    // The replacement is a separate file holding only 'new', built and closed before the swap.
    const QString other = dir.filePath(QStringLiteral("ny.mdb"));
    {
        Database replacement;
        ASSERT_TRUE(replacement.create(other));
        ASSERT_TRUE(replacement.executeScript(QStringLiteral(
            "CREATE TABLE Duer (Ringnummer TEXT PRIMARY KEY, \"Køn\" TEXT, Aktiv BOOLEAN NOT NULL DEFAULT 0);"
            "INSERT INTO Duer (Ringnummer) VALUES ('new');")));
    }
    Transaction tx(db);
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('old')")));
    // Removing and renaming puts a different file at the path while db still has the old one open.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_TRUE(db.fileReplaced());
    EXPECT_FALSE(tx.commit());
    EXPECT_TRUE(db.lastError().description.contains(QStringLiteral("erstattet"))) << db.lastError().description.toStdString();
    // After the refusal, db reads the file now at the path, which holds only 'new'.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Ringnummer) FROM Duer")).toText(), QStringLiteral("new"));
}

TEST_F(DatabaseTest, UnknownNamesInDoubleQuotesAreErrorsNotTexts)
{
    // Duer has no column Forening. In double quotes it must count as an unknown name rather than a
    // text, so the UPDATE fails with ItemNotFound.
    EXPECT_FALSE(db.execute(QStringLiteral("UPDATE Duer SET \"Køn\" = \"Forening\"")));
    EXPECT_EQ(db.lastError().number, DbError::ItemNotFound);
}

// The same inside a nested guard: once the transaction is gone, the outer
// guard's later statements must not run in autocommit either.
TEST_F(DatabaseTest, AnEndedTransactionStaysEndedForTheOuterGuard)
{
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2)));
    {
        Transaction outer(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('outer')")));
        {
            Transaction inner(db);
            // Reaching the page limit inside the inner guard ends the whole transaction, not just
            // the inner level.
            ASSERT_TRUE(fillUntilFull(db));
            // Its result is ignored; what is checked is how the outer guard behaves afterwards.
            inner.commit();
        }
        // This insert must not run in autocommit. Its result is ignored, and the final read shows
        // it never landed.
        db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('after')"));
        EXPECT_FALSE(outer.commit());
        EXPECT_TRUE(db.lastError().description.startsWith(QStringLiteral("Disken er fuld")))
            << db.lastError().description.toStdString();
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    ASSERT_TRUE(db.execute(QStringLiteral("PRAGMA max_page_count = 1000000")));
    Transaction next(db);
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('kept')")));
    ASSERT_TRUE(next.commit());
    db.close();
    Database reader;
    ASSERT_TRUE(reader.open(path));
    // Only 'kept' is in the file: 'outer', the filled rows and 'after' all went with the ended
    // transaction.
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT group_concat(Ringnummer) FROM Duer")).toText(), QStringLiteral("kept"));
}

// The byte copy of the file (the import's copy for its undo) on a drive that
// fills up or fails: nothing is left of it, and a full drive says so.
TEST_F(DatabaseTest, AFileCopyThatTheDriveRefusesLeavesNothingAndAFullDriveSaysSo)
{
    // One row gives the good copy at the end some content to compare.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Duer (Ringnummer) VALUES ('x')")));
    const struct {
        const char *why;
        // Each case hands writeFileCopy a medium that refuses the copy in the way its why
        // describes.
        FillingMedium medium;
        QString says;
    } cases[] = {
        {"the drive fills up on the way", FillingMedium(1000), QStringLiteral("Disken er fuld. Filen ")},
        {"the drive says it is full only at the flush", FillingMedium(1 << 30, ENOSPC, ENOSPC),
         QStringLiteral("Disken er fuld. Filen ")},
        {"the drive fails", FillingMedium(1000, EIO), QStringLiteral("Filen ")},
    };
    // Each case is taken by value, so the medium passed by pointer is a separate, writable object
    // for each run.
    for (auto c : cases) {
        SCOPED_TRACE(c.why);
        const QString copy = dir.filePath(QStringLiteral("kopi.mdb"));
        QString error;
        EXPECT_FALSE(db.writeFileCopy(copy, &error, &c.medium));
        // Only the two full-drive cases start with the full-disk text; the EIO case starts only
        // with "Filen ".
        EXPECT_TRUE(error.startsWith(c.says)) << error.toStdString();
        // A refused copy leaves no partial file at the target path.
        EXPECT_FALSE(QFile::exists(copy));
    }
    QString error;
    const QString copy = dir.filePath(QStringLiteral("kopi.mdb"));
    // Without a medium the copy succeeds and matches the database file byte for byte.
    ASSERT_TRUE(db.writeFileCopy(copy, &error)) << error.toStdString();
    EXPECT_EQ(contentOf(copy), contentOf(path));
}
