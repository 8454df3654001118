// Imports of two programs on one folder: the second waits for the first as
// every writer waits, and is refused only as the database in use.
#include "tests/cli/ExchangeFolder.h"

#include "database/Database.h"

#include <QElapsedTimer>
#include <QProcess>

#include <memory>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

// A results file of `rows` results of loft 007.
QByteArray manyResults(int rows)
{
    // This keeps the header lines of Results up to its first result line. It then appends `rows`
    // result lines that differ only where %1 stands: 200000 + i always has six digits, so with
    // 6000 rows the values run from 200000 to 205999 and every line keeps the same width.
    QByteArray bytes = Results.left(Results.indexOf("9209"));
    for (int i = 0; i < rows; ++i)
        bytes += QByteArray("920911234,56050%1007    1   12    3  250   10 1200   8000100012,34567\r\n")
                     .replace("%1", QByteArray::number(200000 + i));
    return bytes;
}

// The process is started without waiting, so the caller must call waitForFinished before reading
// its exit code or output.
std::unique_ptr<QProcess> startImport(const ExchangeFolder &f, const QString &file)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(DEVIRES_PROGRAM_DIR "/devires"), {u"--folder"_s, f.dir.path(), u"--yes"_s, u"import-results"_s, file});
    return p;
}

// Both tests look for this text in the standard error of a refused import.
const QString InUse = u"Databasen bruges lige nu af et andet program"_s;

TEST(ImportBesideImport, AnImportWaitsForAnotherWriterAndIsThenRefusedAsTheDatabaseInUse)
{
    ExchangeFolder f;
    const QString file = f.write(u"RES.TXT"_s, Results);
    // This first import runs to the end, so the later imports repeat a file the database already
    // holds.
    ASSERT_EQ(f.run({u"--yes"_s, u"import-results"_s, file}).rc, 0);

    Database other;
    ASSERT_TRUE(other.open(f.dir.filePath(u"medldata.mdb"_s)));
    // The write lock is taken before the import starts, so the import has to wait for it.
    ASSERT_TRUE(other.beginImmediate());
    QElapsedTimer waited;
    waited.start();
    const std::unique_ptr<QProcess> import = startImport(f, file);
    ASSERT_TRUE(import->waitForFinished(30000));
    // The 100 ms below the default busy timeout is slack; an import refused at once would fail
    // here.
    EXPECT_GE(waited.elapsed(), Database::DefaultBusyTimeout - 100) << "it waits as other writers do";
    // The rollback comes only after the process has ended, so the lock is held through the whole
    // wait.
    other.rollback();
    const QString err = QString::fromUtf8(import->readAllStandardError());
    EXPECT_EQ(import->exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(InUse)) << err.toStdString();
    EXPECT_EQ(QDir(f.dir.path()).entryList({u"*.ny"_s}), QStringList()) << "its copy for the undo goes with it";
}

TEST(ImportBesideImport, TwoImportsAtOnceEachCommitWholeOrAreRefusedAsTheDatabaseInUse)
{
    ExchangeFolder f;
    // With 6000 rows each import runs long enough that two started together overlap.
    const int rows = 6000;
    const QString file = f.write(u"RES.TXT"_s, manyResults(rows));
    ASSERT_EQ(f.run({u"--yes"_s, u"import-results"_s, file}).rc, 0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::unique_ptr<QProcess> first = startImport(f, file);
        const std::unique_ptr<QProcess> second = startImport(f, file);
        // Either process may win. A success must write nothing to standard error, and a refusal
        // must contain the in-use text.
        for (QProcess *p : {first.get(), second.get()}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            if (p->exitCode() == 0)
                EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            else
                EXPECT_TRUE(err.contains(InUse)) << err.toStdString();
        }
        // The count must equal rows after every round: a second import of the file replaces rather
        // than adds, and a half-committed import would show as a different number.
        EXPECT_EQ(f.query(u"SELECT count(*) AS n FROM Statistik"_s), u"n\n%1\n"_s.arg(rows));
        EXPECT_EQ(QDir(f.dir.path()).entryList({u"*.ny"_s}), QStringList());
    }
}

} // namespace
