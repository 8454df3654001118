/*
 * Tests SalvageRows, which copies what can still be read from a damaged member database into a
 * fresh copy of the template and reports, per table, how many rows were lost. A member database is
 * built once per suite, with rows in every table and a Deltagere table deep enough for three
 * b-tree levels. Each parameterized case finds pages through SQLite's dbstat virtual table and
 * works out the rowids those pages hold. It then overwrites bytes in a copy, salvages the copy,
 * and compares the loss report and every table's rows with the expectation. Further tests check
 * that a sound file is copied whole while the caller holds a transaction, and check the report's
 * wording.
 */
#include "database/Database.h"
#include "database/Salvage.h"
#include "database/SchemaUpgrade.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace devires;

namespace {

// Both the member database and every salvage target start as copies of this file, so its schema,
// page size and rows are what the tests measure against.
const QString TemplatePath = QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB");
const QString Deltagere = QStringLiteral("Deltagere");

// Enough entries for a b-tree of three levels (root, interior pages, leaves)
// at the template's page size.
constexpr int EntryCount = 30000;
constexpr int BigRowAt = 10000;   // a row of nearly a page: a leaf with few rows
constexpr int LongRowAt = 20000;  // one comment that runs over two overflow pages

// rowid -> every field with its storage class, for comparing tables exactly.
using TableRows = std::map<qint64, QString>;

// Reads the table in rowid order and renders each row as name=type:text fields joined by '|'.
// Column 0, the rowid, is skipped because it serves as the key. Two maps therefore compare equal
// only when every column name, storage class and text agree. A read error fails the expectation,
// but the rows read before it are still returned.
TableRows tableRows(Database &db, const QString &table)
{
    TableRows rows;
    Statement st = db.prepare(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
    while (st.next()) {
        QStringList fields;
        for (int i = 1; i < st.columnCount(); ++i) {
            const Value v = st.value(i);
            fields << QStringLiteral("%1=%2:%3").arg(st.columnName(i)).arg(int(v.type())).arg(v.toText());
        }
        rows[st.value(0).toInt()] = fields.join(QLatin1Char('|'));
    }
    EXPECT_FALSE(st.error()) << table.toStdString() << ": " << st.error().description.toStdString();
    return rows;
}

// Holds one entry per table the database lists, each read with tableRows.
std::map<QString, TableRows> allRows(Database &db)
{
    std::map<QString, TableRows> all;
    for (const QString &t : db.tableNames())
        all[t] = tableRows(db, t);
    return all;
}

bool copyWritable(const QString &from, const QString &to)
{
    // QFile::copy fails when the target already exists, so the target is removed first. The copy
    // also takes over the source's permissions, so the owner write bit is added to let the copy be
    // opened for writing.
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
}

// Every table of `db` holds exactly the expected rows.
void expectRows(Database &db, const std::map<QString, TableRows> &expected)
{
    // Only the tables named in expected are checked; any extra table in the salvaged file is
    // ignored. The ASSERT leaves this function at the first missing table. The size is compared
    // apart from the full map so that a failure shows the counts.
    const auto found = allRows(db);
    for (const auto &[table, rows] : expected) {
        const auto t = found.find(table);
        ASSERT_NE(t, found.end()) << table.toStdString();
        EXPECT_EQ(t->second.size(), rows.size()) << table.toStdString();
        EXPECT_TRUE(t->second == rows) << table.toStdString() << " differs";
    }
}

// The member's Generelt row as the salvage leaves it: with the template's version.
void takeTemplateVersion(TableRows &generelt)
{
    // Generelt has exactly one row. The setup script stores Version 9 in it, and the expected row
    // is rewritten to 10 so that it matches what the salvage leaves.
    ASSERT_EQ(generelt.size(), 1u);
    QString &row = generelt.begin()->second;
    ASSERT_TRUE(row.contains(QStringLiteral("Version=1:9"))) << row.toStdString();
    row.replace(QStringLiteral("Version=1:9"), QStringLiteral("Version=1:10"));
}

// A member database with rows in every table, built once: the template's
// schema and page size, thousands of entries with 40-character comments.
class SalvageFixture : public ::testing::Test {
protected:
    // Runs once before the fixture's tests, so every case damages a copy of the same file and
    // compares against the same captured rows. All inserts run inside one transaction, which
    // commits only after the last entry.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(copyWritable(TemplatePath, original()));
        Database db;
        ASSERT_TRUE(db.open(original()));
        Transaction tx(db);
        const char *script =
            // An older version number, so that the template's can be told from it.
            "UPDATE Generelt SET Foreningsnr = '0815', Slagnr = '123', Slagnavn = 'Solhøj', Sektion = '04',"
            " \"E_anlæg\" = -1, Version = 9;"
            "INSERT INTO Markering VALUES (1, 2, 3, 4, 5);"
            "INSERT INTO Indskud (Regi, A_Klasse1, Slagspil) VALUES ('ZEF', 5, 25), ('Sektion', 4.5, 20);"
            "INSERT INTO Stationer VALUES ('001', 'Padborg', 120.5), ('002', 'Rødby', 88);"
            "INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Gebyr, GebyrSlag, GratisDuer)"
            " VALUES (20, '91', '001', '2015-05-09', 150, 2.5, 3), (21, '92', '002', '2015-05-16', 175, 4, 1);"
            "INSERT INTO Slagspil VALUES (20, '91');"
            "INSERT INTO Duer VALUES ('220-14-0001', 'A', -1, 0), ('220-14-0002', NULL, -1, -1);"
            "INSERT INTO Statistik (Uge, KK, Ringnummer, Kodenr, \"Nr egne\", Hastighed)"
            " VALUES ('20', '91', '220-14-0001', 123, 1, 1234.5);"
            "INSERT INTO Kapflyvninger_X VALUES (20, '91', 'Regn');";
        ASSERT_TRUE(db.executeScript(QString::fromUtf8(script))) << db.lastError().description.toStdString();
        Statement entry = db.prepare(QStringLiteral(
            "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA, Forening, DueMarkering, Kommentarer)"
            " VALUES (?, '91', ?, ?, ?, ?, ?)"));
        // Each entry varies its fields with i. For i = 1234: Uge is 14 + 1 = 15, Ringnummer is
        // 220-14-0234, SektionA is 1234 % 7 = 2, Forening is K1 from 1234 % 3 = 1, and
        // DueMarkering is true because 1234 is even. Multiples of 7 and of 3 store NULL in
        // SektionA and Forening respectively.
        for (int i = 0; i < EntryCount; ++i) {
            QString comment(40, QLatin1Char('k'));
            if (i == BigRowAt)
                comment = QString(3900, QLatin1Char('b'));
            else if (i == LongRowAt)
                comment = QString(10000, QLatin1Char('o'));
            // The statement is reset before each binding so it can run again. A failed bind or
            // step stops the setup with the statement's error.
            entry.reset();
            ASSERT_TRUE(entry.bindAll({14 + i / 1000, QStringLiteral("220-14-%1").arg(i % 1000, 4, 10, QLatin1Char('0')),
                                       i % 7 ? Value(i % 7) : Value(), i % 3 ? Value(QStringLiteral("K%1").arg(i % 3)) : Value(),
                                       Value(i % 2 == 0), comment})
                        && entry.run())
                << entry.error().description.toStdString();
        }
        ASSERT_TRUE(tx.commit());
        // Captured after the commit, so these rows are exactly what each case copies from the
        // file.
        originalRows = allRows(db);
        // An untouched template copy gives the rows a fresh target starts with. The test expects
        // these rows for a table of which nothing could be read.
        const QString templateCopy = folder->filePath(QStringLiteral("TOM.MDB"));
        ASSERT_TRUE(copyWritable(TemplatePath, templateCopy));
        Database empty;
        ASSERT_TRUE(empty.open(templateCopy));
        templateRows = allRows(empty);
    }

    static void TearDownTestSuite()
    {
        // Dropping the QTemporaryDir removes the folder and every file the tests wrote into it.
        folder.reset();
        originalRows.clear();
        templateRows.clear();
    }

    static QString original() { return folder->filePath(QStringLiteral("original.mdb")); }
    static QString damagedPath() { return folder->filePath(QStringLiteral("damaged.mdb")); }
    static QString freshPath() { return folder->filePath(QStringLiteral("fresh.mdb")); }

    // Shared by all tests of the fixture; set only in SetUpTestSuite and cleared in
    // TearDownTestSuite.
    static std::unique_ptr<QTemporaryDir> folder;
    static std::map<QString, TableRows> originalRows;
    static std::map<QString, TableRows> templateRows;
};

std::unique_ptr<QTemporaryDir> SalvageFixture::folder;
std::map<QString, TableRows> SalvageFixture::originalRows;
std::map<QString, TableRows> SalvageFixture::templateRows;

// ---------------------------------------------------------------------------

enum class Target {
    OnlyPage,              // the one page of a small table
    MiddleLeaf,            // a leaf in the middle of Deltagere
    LeavesAroundSmallLeaf, // the two leaves on either side of the leaf with the fewest rows
    OverflowPage,          // the first overflow page of the long comment
    InteriorPage,          // the first interior page below the root
    RootPage,              // the root of Deltagere
    RootRightPointer,      // the pointer to the root's right-most child
    LeafBelowMisorderedInterior, // a leaf under an interior page whose keys no longer rise
};

enum class Damage {
    Garbage,   // the whole page overwritten
    Zeros,     // the whole page zeroed
    CellsOnly, // the page header kept, everything after it overwritten
    PointToItself, // an interior page's right-most pointer leads back to the page
    PointPastEnd,  // an interior page's right-most pointer lies beyond the file
};

struct SalvageCase {
    const char *name;
    const char *table;
    Target target;
    Damage damage;
    bool counted; // whether the loss can be counted
    const char *why;
};

// counted is true only where the damaged leaf keeps its 8-byte header and so its cell count, or
// where the leaf is untouched and only an overflow page is destroyed. Every other case expects -1.
const SalvageCase salvageCases[] = {
    {"GenereltRow", "Generelt", Target::OnlyPage, Damage::CellsOnly, true,
     "its one row is lost, counted from the intact header; the template's row stays with the template's version"},
    {"DummyRows", "Dummy", Target::OnlyPage, Damage::Garbage, false,
     "the template's numbers 1..100 stay; with the header gone nobody can tell how many rows there were"},
    {"MiddleLeaf", "Deltagere", Target::MiddleLeaf, Damage::CellsOnly, true,
     "exactly that leaf's rows are lost, as many as its header says; every leaf after it is read"},
    {"ZeroedLeaf", "Deltagere", Target::MiddleLeaf, Damage::Zeros, false,
     "a zeroed page is no page at all: its rows are lost uncounted, the rest is read"},
    {"LeavesAroundASmallOne", "Deltagere", Target::LeavesAroundSmallLeaf, Damage::Garbage, false,
     "the few rows between two damaged leaves are saved, not skipped with them"},
    {"OverflowPage", "Deltagere", Target::OverflowPage, Damage::Garbage, true,
     "only the row whose comment runs through the page is lost; the rest of its leaf is read row by row"},
    {"InteriorPage", "Deltagere", Target::InteriorPage, Damage::Garbage, false,
     "the rows below it are out of SQLite's reach; every row outside its subtree is saved"},
    {"RootPage", "Deltagere", Target::RootPage, Damage::Garbage, false,
     "nothing of the table can be reached; the other tables are whole"},
    {"LoopingPointer", "Deltagere", Target::RootRightPointer, Damage::PointToItself, false,
     "the loop is entered once; the rows left of it are saved, those behind it are out of reach"},
    {"PointerPastTheEnd", "Deltagere", Target::RootRightPointer, Damage::PointPastEnd, false,
     "a page that is not in the file loses the rows it would hold, no more"},
    {"LeafBelowAMisorderedInteriorPage", "Deltagere", Target::LeafBelowMisorderedInterior, Damage::Garbage, false,
     "the walk cannot trust the interior page but SQLite still reads through it: the scan goes on after the"
     " damaged leaf at the next leaf's rows"},
};

// Googletest picks up this overload to print the parameter in failure messages, so a failing case
// shows its name and the behaviour it expects.
void PrintTo(const SalvageCase &c, std::ostream *os)
{
    *os << c.name << " (" << c.why << ")";
}

class SalvageCases : public SalvageFixture, public ::testing::WithParamInterface<SalvageCase> {};

// Describes one b-tree page as dbstat reports it: its page number, its path from the root and its
// number of cells.
struct PageInfo {
    int page;
    QString path;
    qint64 cells;
};

// Lists a table's pages of one dbstat page type in path order. A path names each child by a
// fixed-width index below its parent, with '/' for the root and '/000/' for its first child.
// Sorting by text therefore walks the leaves left to right, which for a rowid table means
// ascending rowid. A failed query fails the expectation and yields no pages.
std::vector<PageInfo> pagesOf(Database &db, const QString &table, const QString &type)
{
    std::vector<PageInfo> pages;
    const auto rows = db.select(
        QStringLiteral("SELECT pageno, path, ncell FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY path"),
        {table, type});
    EXPECT_TRUE(rows.has_value()) << db.lastError().description.toStdString();
    for (const Row &r : rows.value_or(std::vector<Row>{}))
        pages.push_back({int(r[0].toInt()), r[1].toText(), r[2].toInt()});
    return pages;
}

// The rowids on the leaves whose path starts with `pathPrefix`. Leaves ordered
// by path are in rowid order, so a leaf's rowids follow from the cell counts
// of the leaves before it.
std::set<qint64> rowidsUnder(const std::vector<PageInfo> &leaves, const std::vector<qint64> &rowids,
                             const QString &pathPrefix)
{
    // rank counts cells across all leaves in order and indexes the ascending rowids, so a leaf's
    // rowids are found by position. For example, with leaves of 3, 4 and 2 cells and a prefix that
    // matches only the second leaf, ranks 3 to 6 give rowids[3] to rowids[6]. The prefix '/'
    // matches every leaf. rowids.at throws if the leaves hold more cells than there are rows.
    std::set<qint64> found;
    size_t rank = 0;
    for (const PageInfo &leaf : leaves) {
        for (qint64 i = 0; i < leaf.cells; ++i, ++rank)
            if (leaf.path.startsWith(pathPrefix))
                found.insert(rowids.at(rank));
    }
    EXPECT_EQ(rank, rowids.size()) << "the leaves hold every row";
    return found;
}

void damagePage(const QString &path, int page, int pageSize, Damage damage)
{
    // Pages are numbered from 1, hence page - 1. Offsets are computed as qint64 so they cannot
    // overflow int.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Bytes 8 to 11 of an interior b-tree page header hold its right-most child page number as a
    // big-endian integer. Only these four bytes are rewritten, either with the page's own number
    // or with a number far beyond the file's last page.
    if (damage == Damage::PointToItself || damage == Damage::PointPastEnd) {
        const quint32 target = damage == Damage::PointToItself ? quint32(page) : 0x7FFFFFFFu;
        const char pointer[4] = {char(target >> 24), char(target >> 16), char(target >> 8), char(target)};
        ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + 8));
        ASSERT_EQ(f.write(pointer, 4), 4);
        return;
    }
    // CellsOnly keeps the first 8 bytes, the leaf page header with its cell count, and overwrites
    // the rest of the page with a fixed non-zero byte or zeros. The other kinds overwrite the
    // whole page.
    const int keep = damage == Damage::CellsOnly ? 8 : 0;
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + keep));
    const QByteArray bytes(pageSize - keep, damage == Damage::Zeros ? '\0' : '\xA5');
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Copies the key of an interior page's cell 3 over that of cell 6, so that the
// keys no longer rise; the cells and child pointers stay in place.
void misorderKeys(const QString &path, int page, int pageSize)
{
    // An interior table page has a 12-byte header followed by an array of 2-byte big-endian cell
    // offsets, so cell n's offset sits at 12 + 2n. Each cell begins with a 4-byte left child page
    // number and the rowid key follows as a varint, hence the + 4.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    QByteArray bytes = f.read(pageSize);
    ASSERT_EQ(bytes.size(), pageSize);
    const auto keyAt = [&](int cell) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        return ((p[12 + 2 * cell] << 8) | p[13 + 2 * cell]) + 4;
    };
    const int from = keyAt(3), to = keyAt(6);
    // Both keys must be two-byte varints, with the high bit set in the first byte and clear in the
    // second. Copying two bytes then changes the key but leaves the cell's length and the
    // following bytes in place.
    for (int at : {from, to})
        ASSERT_TRUE((bytes[at] & 0x80) && !(bytes[at + 1] & 0x80)) << "keys of two bytes";
    bytes[to] = bytes[from];
    bytes[to + 1] = bytes[from + 1];
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    ASSERT_EQ(f.write(bytes), pageSize);
}

} // namespace

TEST_P(SalvageCases, SavesEveryReadableRowAndCountsTheLost)
{
    const SalvageCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const std::map<QString, TableRows> &before = originalRows;
    std::set<qint64> lost;
    std::vector<int> pages;
    // Holds the number of the interior page whose keys get misordered. 0 means none, because pages
    // are numbered from 1.
    int misordered = 0;
    int pageSize = 0;
    {
        Database db;
        ASSERT_TRUE(db.open(original()));
        pageSize = int(db.scalar(QStringLiteral("PRAGMA page_size")).toInt());
        std::vector<qint64> rowids;
        for (const auto &[rowid, fields] : before.at(table))
            rowids.push_back(rowid);
        const auto leaves = pagesOf(db, table, QStringLiteral("leaf"));
        ASSERT_FALSE(leaves.empty());
        switch (c.target) {
        case Target::OnlyPage:
            // A table with a single page has its root as its only leaf, so damaging that page
            // loses every row.
            ASSERT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM dbstat WHERE name = ?"), {table}).toInt(), 1);
            pages = {leaves[0].page};
            lost = rowidsUnder(leaves, rowids, QStringLiteral("/"));
            break;
        case Target::MiddleLeaf: {
            const PageInfo &leaf = leaves[leaves.size() / 2];
            pages = {leaf.page};
            lost = rowidsUnder(leaves, rowids, leaf.path);
            break;
        }
        case Target::LeavesAroundSmallLeaf: {
            // The first and last leaves are excluded so that the smallest leaf has neighbours on
            // both sides. Its row count must be under a quarter of its left neighbour's, for
            // example under 15 if that neighbour holds 60.
            const auto small = std::min_element(leaves.begin() + 1, leaves.end() - 1,
                                                [](const PageInfo &a, const PageInfo &b) { return a.cells < b.cells; });
            ASSERT_LT(small->cells * 4, (small - 1)->cells) << "a leaf with few rows between two full ones";
            pages = {(small - 1)->page, (small + 1)->page};
            lost = rowidsUnder(leaves, rowids, (small - 1)->path);
            // lost is the union of both neighbours' rows; the small leaf's own rows must survive.
            lost.merge(rowidsUnder(leaves, rowids, (small + 1)->path));
            break;
        }
        case Target::OverflowPage: {
            // A dbstat overflow path ends with '+' and the page's position in its chain, so
            // '+000000' selects the first overflow page of each chain. With one long comment there
            // must be exactly one such page.
            const auto overflow = db.select(QStringLiteral(
                "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'overflow' AND path LIKE '%+000000'"), {table});
            ASSERT_TRUE(overflow && overflow->size() == 1) << "one long comment";
            pages = {int((*overflow)[0][0].toInt())};
            // Only the 10000-character comment exceeds 5000 characters, so this selects exactly
            // that row.
            lost = {db.scalar(QStringLiteral("SELECT rowid FROM Deltagere WHERE length(Kommentarer) > 5000")).toInt()};
            break;
        }
        case Target::InteriorPage: {
            const auto interior = pagesOf(db, table, QStringLiteral("internal"));
            const auto below = std::find_if(interior.begin(), interior.end(),
                                            [](const PageInfo &p) { return p.path == QStringLiteral("/000/"); });
            // '/000/' being an interior page shows that the tree has three levels.
            ASSERT_NE(below, interior.end()) << "a tree of three levels";
            pages = {below->page};
            lost = rowidsUnder(leaves, rowids, below->path);
            // Some rows must remain outside the damaged subtree, so the table is not expected to
            // fall back to the template's rows.
            ASSERT_LT(lost.size(), rowids.size());
            break;
        }
        case Target::RootPage:
            // The root's page number comes from sqlite_master. Once the root is destroyed, every
            // row of the table counts as lost.
            pages = {int(db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt())};
            lost = rowidsUnder(leaves, rowids, QStringLiteral("/"));
            break;
        case Target::RootRightPointer: {
            const auto interior = pagesOf(db, table, QStringLiteral("internal"));
            ASSERT_GE(interior.size(), 3u) << "a root with interior pages below it";
            // interior is sorted by path, so its front must be the root '/'.
            ASSERT_EQ(interior.front().path, QStringLiteral("/"));
            pages = {interior.front().page};
            // The right-most child comes last among the root's children.
            QString rightMost;
            // Paths with exactly two slashes, such as '/000/', are the root's children. Because
            // the indices are fixed-width, the greatest such string is the right-most child, and
            // the leaves of its subtree are lost.
            for (const PageInfo &p : interior)
                if (p.path.count(QLatin1Char('/')) == 2)
                    rightMost = std::max(rightMost, p.path);
            lost = rowidsUnder(leaves, rowids, rightMost);
            ASSERT_LT(lost.size(), rowids.size());
            break;
        }
        case Target::LeafBelowMisorderedInterior: {
            const auto interior = pagesOf(db, table, QStringLiteral("internal"));
            const auto below = std::find_if(interior.begin(), interior.end(),
                                            [](const PageInfo &p) { return p.path == QStringLiteral("/000/"); });
            ASSERT_NE(below, interior.end()) << "a tree of three levels";
            // This interior page has its keys misordered after the leaf below it is damaged. Both
            // pages are found by path on the undamaged file.
            misordered = below->page;
            // Well after the misordered keys, so that SQLite's seeks past it still find their leaf.
            const auto leaf = std::find_if(leaves.begin(), leaves.end(),
                                           [](const PageInfo &p) { return p.path == QStringLiteral("/000/064/"); });
            ASSERT_NE(leaf, leaves.end());
            pages = {leaf->page};
            lost = rowidsUnder(leaves, rowids, leaf->path);
            break;
        }
        }
        // Every case must lose at least one row, because the report is expected to name exactly
        // this table.
        ASSERT_FALSE(lost.empty());
    }
    ASSERT_TRUE(copyWritable(original(), damagedPath()));
    // The damage goes only into the copy, so the original stays as built for the next case.
    for (int page : pages)
        damagePage(damagedPath(), page, pageSize, c.damage);
    if (misordered)
        misorderKeys(damagedPath(), misordered, pageSize);
    // Each case salvages into its own fresh template copy.
    ASSERT_TRUE(copyWritable(TemplatePath, freshPath()));

    SalvageReport report;
    {
        Database damaged, fresh;
        ASSERT_TRUE(damaged.open(damagedPath())) << damaged.lastError().description.toStdString();
        ASSERT_TRUE(fresh.open(freshPath()));
        QString error;
        ASSERT_TRUE(SalvageRows(damaged, fresh, report, error)) << error.toStdString();
        // The caller held no transaction here, so the source must be back in autocommit mode after
        // the salvage.
        EXPECT_TRUE(sqlite3_get_autocommit(damaged.handle())) << "the salvage's own read hold has ended";
    }

    // There must be exactly one loss entry, for the damaged table; no other table may report lost
    // rows. Its count is the number worked out above, or -1 where the case says the loss cannot be
    // counted.
    ASSERT_EQ(report.losses.size(), 1u) << report.lostRowsTexts().join(u',').toStdString();
    EXPECT_EQ(report.losses[0].table, table);
    EXPECT_EQ(report.losses[0].rows, c.counted ? qint64(lost.size()) : -1) << report.lostRowsTexts()[0].toStdString();

    Database salvaged;
    ASSERT_TRUE(salvaged.open(freshPath()));
    EXPECT_TRUE(salvaged.integrityCheck());
    // The saved rows went through the upgrade check untouched: the file
    // carries the template's version.
    ScriptedMessages messages;
    // Current means the salvaged file needs no schema upgrade.
    EXPECT_EQ(UpgradeSchema(salvaged, messages), UpgradeResult::Current) << messages.texts().join(u'\n').toStdString();

    // Every other table whole, GratisDuer, GebyrSlag and DueMarkering as they were.
    std::map<QString, TableRows> expected = before;
    // The template's rows stand in for a table of which nothing could be read.
    if (lost.size() == before.at(table).size())
        expected[table] = templateRows.at(table);
    else
        for (qint64 rowid : lost)
            expected[table].erase(rowid);
    // In the Generelt case its whole row was lost, so the expectation is already the template's
    // row and needs no version rewrite.
    if (table != QStringLiteral("Generelt"))
        takeTemplateVersion(expected[QStringLiteral("Generelt")]);
    expectRows(salvaged, expected);
}

INSTANTIATE_TEST_SUITE_P(DamagedPages, SalvageCases, ::testing::ValuesIn(salvageCases),
                         [](const ::testing::TestParamInfo<SalvageCase> &info) { return std::string(info.param.name); });

// Reads the source's rows, then locks the source with BEGIN EXCLUSIVE before salvaging. The
// salvage must read under that hold and leave the transaction open for the caller to commit. A
// sound file loses nothing, so the target holds every original row, with Generelt's version taken
// from the template.
TEST_F(SalvageFixture, SoundFileIsCopiedWholeUnderTheCallersHold)
{
    ASSERT_TRUE(copyWritable(original(), damagedPath()));
    ASSERT_TRUE(copyWritable(TemplatePath, freshPath()));
    std::map<QString, TableRows> expected;
    SalvageReport report;
    {
        Database source, fresh;
        ASSERT_TRUE(source.open(damagedPath()));
        expected = allRows(source);
        ASSERT_TRUE(fresh.open(freshPath()));
        ASSERT_TRUE(source.executeScript(QStringLiteral("BEGIN EXCLUSIVE")));
        QString error;
        ASSERT_TRUE(SalvageRows(source, fresh, report, error)) << error.toStdString();
        EXPECT_FALSE(sqlite3_get_autocommit(source.handle())) << "the caller's transaction is still open";
        EXPECT_TRUE(source.executeScript(QStringLiteral("COMMIT")));
    }
    EXPECT_TRUE(report.losses.empty()) << report.lostRowsTexts().join(u',').toStdString();
    EXPECT_TRUE(report.lostRowsTexts().isEmpty());

    takeTemplateVersion(expected[QStringLiteral("Generelt")]);
    Database salvaged;
    ASSERT_TRUE(salvaged.open(freshPath()));
    expectRows(salvaged, expected);
}

// lostRowsTexts gives one text per loss, made of the table name and the count. It uses the
// singular noun for 1 and a phrase in place of a number for a count of -1.
TEST(SalvageReport, NamesTheLostRowsInWholeWords)
{
    const struct {
        qint64 rows;
        const char *text;
    } cases[] = {
        {12, "Deltagere: 12 rækker"},
        {1, "Deltagere: 1 række"}, // singular
        {-1, "Deltagere: et ukendt antal rækker"},
    };
    for (const auto &c : cases) {
        SalvageReport report;
        report.losses.push_back({Deltagere, c.rows});
        EXPECT_EQ(report.lostRowsTexts(), QStringList{QString::fromUtf8(c.text)}) << c.rows;
    }
}
