#include "database/Salvage.h"

#include "database/CopiedFields.h"
#include "database/Database.h"
#include "database/SqlText.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace devires {

namespace {

constexpr qint64 MinRowid = std::numeric_limits<qint64>::min();
constexpr qint64 MaxRowid = std::numeric_limits<qint64>::max();
// SQLite refuses deeper b-trees itself.
constexpr int MaxDepth = 20;

constexpr unsigned char InteriorTablePage = 0x05;
constexpr unsigned char LeafTablePage = 0x0D;

quint32 get2(const unsigned char *p)
{
    return (quint32(p[0]) << 8) | p[1];
}

quint32 get4(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Reads an SQLite varint at p that must end before `end`: its length in
// bytes, or 0 when it runs past `end`.
int getVarint(const unsigned char *p, const unsigned char *end, qint64 &value)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p + i >= end)
            return 0;
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            value = qint64(v);
            return i + 1;
        }
    }
    if (p + 8 >= end)
        return 0;
    value = qint64((v << 8) | p[8]);
    return 9;
}

// The pages of the damaged file, read through the connection's own file
// handle: no second descriptor is opened on the file, whose close would drop
// the locks the connection holds.
class PageFile {
public:
    // False when the connection has no file (an in-memory database) or the
    // file's header gives no usable page size.
    bool open(sqlite3 *db)
    {
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
            || !m_file->pMethods)
            return false;
        unsigned char header[100];
        sqlite3_int64 size = 0;
        if (m_file->pMethods->xRead(m_file, header, sizeof header, 0) != SQLITE_OK
            || m_file->pMethods->xFileSize(m_file, &size) != SQLITE_OK)
            return false;
        pageSize = int(get2(header + 16));
        if (pageSize == 1)
            pageSize = 65536;
        if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
            return false;
        usableSize = pageSize - header[20];
        if (usableSize < 480)
            return false;
        pageCount = quint32(std::min<sqlite3_int64>(size / pageSize, std::numeric_limits<quint32>::max() - 1));
        m_buffer.resize(size_t(pageSize));
        return true;
    }

    // The bytes of a page, valid until the next read; nullptr when the page
    // lies outside the file or cannot be read.
    const unsigned char *read(quint32 page)
    {
        if (page < 1 || page > pageCount)
            return nullptr;
        if (m_file->pMethods->xRead(m_file, m_buffer.data(), pageSize, sqlite3_int64(page - 1) * pageSize) != SQLITE_OK)
            return nullptr;
        return m_buffer.data();
    }

    int pageSize = 0;
    int usableSize = 0;
    quint32 pageCount = 0;

private:
    sqlite3_file *m_file = nullptr;
    std::vector<unsigned char> m_buffer;
};

// A stretch of one table's rowids, [first, last], as the walk of its b-tree
// found it.
struct Stretch {
    enum class Kind {
        Leaf,     // an intact leaf: `rowids` are its cells in order
        LostLeaf, // a leaf that cannot be parsed: its rows are lost
        Unwalked, // a page above the leaves that cannot be parsed: scanned by query
        Unknown,  // a page that cannot be parsed and whose kind the walk cannot tell yet
    };
    Kind kind = Kind::Unknown;
    qint64 first = MinRowid;
    qint64 last = MaxRowid;
    int depth = 0;
    qint64 cells = -1; // LostLeaf: its cell count, -1 when its header is damaged as well
    std::vector<qint64> rowids;
};

// The bytes of a leaf cell that lie on the page itself (SQLite's rule for
// table leaves); the rest of the payload is on overflow pages.
qint64 localPayload(qint64 payload, int usableSize)
{
    const qint64 maxLocal = usableSize - 35;
    const qint64 minLocal = qint64(usableSize - 12) * 32 / 255 - 23;
    if (payload <= maxLocal)
        return payload;
    const qint64 surplus = minLocal + (payload - minLocal) % (usableSize - 4);
    return surplus <= maxLocal ? surplus : minLocal;
}

// The cell count of a leaf whose header is in order, else -1.
qint64 leafCellCount(const unsigned char *page, int usableSize)
{
    if (page[0] != LeafTablePage)
        return -1;
    const quint32 cells = get2(page + 3);
    return 8 + 2 * cells <= quint32(usableSize) ? qint64(cells) : -1;
}

// Reads the rowids of a leaf's cells. False when a cell lies outside the page,
// its rowids do not rise or one falls outside [first, last].
bool parseLeaf(const unsigned char *page, int usableSize, qint64 first, qint64 last, std::vector<qint64> &rowids)
{
    const qint64 cells = leafCellCount(page, usableSize);
    if (cells < 0)
        return false;
    const quint32 arrayEnd = 8 + 2 * quint32(cells);
    const unsigned char *end = page + usableSize;
    rowids.reserve(size_t(cells));
    for (qint64 i = 0; i < cells; ++i) {
        const quint32 offset = get2(page + 8 + 2 * i);
        if (offset < arrayEnd || offset >= quint32(usableSize))
            return false;
        qint64 payload = 0, rowid = 0;
        const int sizeBytes = getVarint(page + offset, end, payload);
        const int rowidBytes = sizeBytes ? getVarint(page + offset + sizeBytes, end, rowid) : 0;
        if (!rowidBytes || payload < 0)
            return false;
        const qint64 local = localPayload(payload, usableSize);
        if (offset + sizeBytes + rowidBytes + local + (local < payload ? 4 : 0) > qint64(usableSize))
            return false;
        if (rowid < first || rowid > last || (!rowids.empty() && rowid <= rowids.back()))
            return false;
        rowids.push_back(rowid);
    }
    return true;
}

struct Pending {
    quint32 page;
    qint64 first, last;
    int depth;
};

// Reads the children of an interior page, each with the rowids it covers, in
// rowid order. False when a cell lies outside the page or the dividing rowids
// do not rise within [first, last].
bool parseInterior(const unsigned char *page, int usableSize, const Pending &at, std::vector<Pending> &children)
{
    const quint32 cells = get2(page + 3);
    const quint32 arrayEnd = 12 + 2 * cells;
    if (arrayEnd > quint32(usableSize))
        return false;
    const unsigned char *end = page + usableSize;
    qint64 first = at.first;
    for (quint32 i = 0; i < cells; ++i) {
        const quint32 offset = get2(page + 12 + 2 * i);
        if (offset < arrayEnd || offset + 4 >= quint32(usableSize))
            return false;
        qint64 key = 0;
        if (!getVarint(page + offset + 4, end, key) || key < first || key > at.last || key == MaxRowid)
            return false;
        children.push_back({get4(page + offset), first, key, at.depth + 1});
        first = key + 1;
    }
    children.push_back({get4(page + 8), first, at.last, at.depth + 1});
    return true;
}

// Walks a table's b-tree from its root, iteratively and in rowid order. A
// page is entered once in the whole salvage (`visited`), so a loop or a page
// shared by two trees ends the walk there. Page 1 holds the schema and is
// never part of a table.
std::vector<Stretch> walkTable(PageFile &file, quint32 root, std::vector<bool> &visited)
{
    std::vector<Stretch> found;
    std::vector<Pending> stack{{root, MinRowid, MaxRowid, 0}};
    std::vector<Pending> children;
    while (!stack.empty()) {
        const Pending at = stack.back();
        stack.pop_back();
        Stretch s;
        s.first = at.first;
        s.last = at.last;
        s.depth = at.depth;
        const bool enter = at.page >= 2 && at.page <= file.pageCount && at.depth <= MaxDepth && !visited[at.page];
        const unsigned char *page = enter ? file.read(at.page) : nullptr;
        if (enter)
            visited[at.page] = true;
        if (page && page[0] == LeafTablePage) {
            s.kind = parseLeaf(page, file.usableSize, at.first, at.last, s.rowids) ? Stretch::Kind::Leaf
                                                                                    : Stretch::Kind::LostLeaf;
            s.cells = leafCellCount(page, file.usableSize);
            if (s.kind == Stretch::Kind::LostLeaf)
                s.rowids.clear();
        } else if (page && page[0] == InteriorTablePage) {
            children.clear();
            if (parseInterior(page, file.usableSize, at, children)) {
                stack.insert(stack.end(), children.rbegin(), children.rend());
                continue;
            }
            s.kind = Stretch::Kind::Unwalked;
        }
        found.push_back(std::move(s));
    }
    // All leaves of a b-tree lie at one depth: a page that cannot be told at
    // the depth of an intact leaf was a leaf too.
    const auto leaf = std::find_if(found.begin(), found.end(),
                                   [](const Stretch &s) { return s.kind == Stretch::Kind::Leaf; });
    const int leafDepth = leaf != found.end() ? leaf->depth : -1;
    for (Stretch &s : found)
        if (s.kind == Stretch::Kind::Unknown)
            s.kind = s.depth == leafDepth ? Stretch::Kind::LostLeaf : Stretch::Kind::Unwalked;
    return found;
}

// The rowids in the cells of every leaf page that no walk entered: where rows
// below a page that cannot be parsed may still be, because SQLite may still
// find its way past damage that the strict parse refuses. Read leniently, as
// they are only places to try.
std::vector<qint64> strayRowids(PageFile &file, const std::vector<bool> &visited)
{
    std::vector<qint64> rowids;
    for (quint32 p = 2; p <= file.pageCount; ++p) {
        if (visited[p])
            continue;
        const unsigned char *page = file.read(p);
        if (!page)
            continue;
        const qint64 cells = leafCellCount(page, file.usableSize);
        const unsigned char *end = page + file.usableSize;
        for (qint64 i = 0; i < cells; ++i) {
            const quint32 offset = get2(page + 8 + 2 * i);
            qint64 payload = 0, rowid = 0;
            const int sizeBytes = offset < quint32(file.usableSize) ? getVarint(page + offset, end, payload) : 0;
            if (sizeBytes && getVarint(page + offset + sizeBytes, end, rowid))
                rowids.push_back(rowid);
        }
    }
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    return rowids;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when it goes out of scope, so that a read never keeps a
// statement of the damaged connection open.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt *st) : m_st(st) {}
    ~ResetOnExit() { sqlite3_reset(m_st); }
    ResetOnExit(const ResetOnExit &) = delete;
    ResetOnExit &operator=(const ResetOnExit &) = delete;

private:
    sqlite3_stmt *m_st;
};

// Holds a read transaction on the damaged connection for the whole salvage,
// unless the caller already holds one, so that the pages read by hand and the
// rows read by query come from the same file.
class ReadHold {
public:
    explicit ReadHold(sqlite3 *db) : m_db(db)
    {
        m_own = sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadHold()
    {
        if (m_own && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadHold(const ReadHold &) = delete;
    ReadHold &operator=(const ReadHold &) = delete;

private:
    sqlite3 *m_db;
    bool m_own = false;
};

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Copies the rows of one table, stretch by stretch. Every method returns false
// only when `fresh` cannot be written (see error()); rows that cannot be read
// are counted instead.
class TableCopy {
public:
    TableCopy(Database &fresh, const QString &freshTable) : m_fresh(fresh), m_table(freshTable) {}

    // False with error() when `fresh` refuses the insert; a damaged table that
    // cannot even be queried leaves readable() false.
    bool prepare(sqlite3 *damaged, const QString &damagedTable, const QStringList &sourceFields,
                 const QStringList &targetFields, const QStringList &targetValues)
    {
        const QString from = QStringLiteral("SELECT rowid, %1 FROM main.%2 ")
                                 .arg(sourceFields.join(QStringLiteral(", ")), sqlIdentifier(damagedTable));
        m_range = prepareOn(damaged, from + QStringLiteral("WHERE rowid >= ?1 AND rowid <= ?2 ORDER BY rowid LIMIT ?3"));
        m_single = prepareOn(damaged, from + QStringLiteral("WHERE rowid = ?1"));
        m_insert = prepareOn(m_fresh.handle(), QStringLiteral("INSERT INTO main.%1 (rowid, %2) VALUES (?1, %3)")
                                                   .arg(sqlIdentifier(m_table), targetFields.join(QStringLiteral(", ")),
                                                        targetValues.join(QStringLiteral(", "))));
        if (!m_insert)
            return fail(errorText(m_fresh.handle()));
        m_columns = int(sourceFields.size()) + 1;
        return true;
    }

    bool readable() const { return m_range && m_single; }
    bool gaveRows() const { return m_cleared; }
    qint64 inserted() const { return m_inserted; }
    qint64 refused() const { return m_refused; }
    const QString &error() const { return m_error; }

    // Copies an intact leaf: its rows in one bounded query, then those the
    // query did not give one by one. `lost` grows by the rows that fail alone.
    bool copyLeaf(const std::vector<qint64> &rowids, qint64 &lost)
    {
        if (rowids.empty())
            return true;
        std::vector<bool> copied(rowids.size());
        size_t done = 0;
        {
            sqlite3_stmt *st = m_range.get();
            ResetOnExit reset(st);
            sqlite3_bind_int64(st, 1, rowids.front());
            sqlite3_bind_int64(st, 2, rowids.back());
            // The limit ends the query on the leaf's last row, before SQLite
            // steps on to the next leaf, which may be the damaged one.
            sqlite3_bind_int64(st, 3, qint64(rowids.size()));
            size_t next = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const qint64 rowid = sqlite3_column_int64(st, 0);
                while (next < rowids.size() && rowids[next] < rowid)
                    ++next;
                if (next == rowids.size() || rowids[next] != rowid)
                    continue; // not a cell of this leaf
                if (!insertFrom(st))
                    return false;
                copied[next++] = true;
                ++done;
            }
        }
        if (done == rowids.size())
            return true;
        sqlite3_stmt *st = m_single.get();
        for (size_t i = 0; i < rowids.size(); ++i) {
            if (copied[i])
                continue;
            ResetOnExit reset(st);
            sqlite3_bind_int64(st, 1, rowids[i]);
            if (sqlite3_step(st) != SQLITE_ROW)
                ++lost;
            else if (!insertFrom(st))
                return false;
        }
        return true;
    }

    // Copies the rows of [first, last] that SQLite can still reach where the
    // walk could not go: a scan that, after each failure, starts again at the
    // next of `tries` (sorted rowids) beyond the last row read. `complete`
    // turns false when a read failed.
    bool copyUnwalked(qint64 first, qint64 last, const std::vector<qint64> &tries, bool &complete)
    {
        auto next = std::lower_bound(tries.begin(), tries.end(), first);
        qint64 from = first;
        for (;;) {
            sqlite3_stmt *st = m_range.get();
            ResetOnExit reset(st);
            sqlite3_bind_int64(st, 1, from);
            sqlite3_bind_int64(st, 2, last);
            sqlite3_bind_int64(st, 3, -1);
            qint64 reached = from; // every rowid below it has been read or tried
            bool any = false;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const qint64 rowid = sqlite3_column_int64(st, 0);
                // A damaged tree can lead SQLite back or out of the range.
                if (rowid < from || rowid > last || (any && rowid <= reached)) {
                    rc = SQLITE_CORRUPT;
                    break;
                }
                if (!insertFrom(st))
                    return false;
                reached = rowid;
                any = true;
            }
            if (rc == SQLITE_DONE)
                return true;
            complete = false;
            next = std::upper_bound(next, tries.end(), reached);
            if (next == tries.end() || *next > last)
                return true;
            from = *next++;
        }
    }

private:
    static StatementPtr prepareOn(sqlite3 *db, const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return {};
        }
        return StatementPtr(st);
    }

    bool fail(const QString &detail)
    {
        m_error = QStringLiteral("Tabellen %1 kunne ikke skrives i den nye database: %2").arg(m_table, detail);
        return false;
    }

    // Inserts the current row of `from`, value for value as SQLite holds it.
    // The template's rows give way before the first row. A row that `fresh`
    // refuses is counted in refused(); false on any other write error.
    bool insertFrom(sqlite3_stmt *from)
    {
        if (!m_cleared) {
            if (!m_fresh.execute(QStringLiteral("DELETE FROM main.%1").arg(sqlIdentifier(m_table))))
                return fail(m_fresh.lastError().description);
            m_cleared = true;
        }
        sqlite3_stmt *insert = m_insert.get();
        for (int i = 0; i < m_columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(from, i));
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE) {
            ++m_inserted;
            return true;
        }
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            ++m_refused;
            return true;
        }
        return fail(errorText(m_fresh.handle()));
    }

    Database &m_fresh;
    QString m_table;
    StatementPtr m_range, m_single, m_insert;
    int m_columns = 0;
    bool m_cleared = false;
    qint64 m_refused = 0;
    qint64 m_inserted = 0;
    QString m_error;
};

struct TablePlan {
    QString freshName;
    QString damagedName;
    quint32 root = 0;
    std::vector<Stretch> stretches;
};

} // namespace

QStringList SalvageReport::lostRowsTexts() const
{
    QStringList texts;
    for (const Loss &loss : losses) {
        if (loss.rows < 0)
            texts << QStringLiteral("%1: et ukendt antal rækker").arg(loss.table);
        else if (loss.rows == 1)
            texts << QStringLiteral("%1: 1 række").arg(loss.table);
        else
            texts << QStringLiteral("%1: %2 rækker").arg(loss.table).arg(loss.rows);
    }
    return texts;
}

bool SalvageRows(Database &damaged, Database &fresh, SalvageReport &report, QString &error)
{
    report = {};
    if (!damaged.isOpen() || !fresh.isOpen()) {
        error = QStringLiteral("Databasen er ikke åben.");
        return false;
    }
    sqlite3 *source = damaged.handle();
    ReadHold hold(source);

    const auto damagedTables =
        damaged.select(QStringLiteral("SELECT name, rootpage FROM main.sqlite_master WHERE type = 'table'"));
    if (!damagedTables) {
        error = QStringLiteral("Tabellerne i den beskadigede database kunne ikke læses: %1")
                    .arg(damaged.lastError().description);
        return false;
    }
    // The template's tables in the order its script creates them.
    const auto freshTables = fresh.select(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    if (!freshTables) {
        error = QStringLiteral("Den nye database kunne ikke læses: %1").arg(fresh.lastError().description);
        return false;
    }

    PageFile file;
    const bool pagesReadable = file.open(source);
    std::vector<bool> visited(pagesReadable ? size_t(file.pageCount) + 1 : 0);
    std::vector<TablePlan> plans;
    for (const Row &f : *freshTables) {
        const QString name = f[0].toText();
        for (const Row &d : *damagedTables) {
            if (d[0].toText().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            TablePlan plan{name, d[0].toText(), quint32(std::clamp<qint64>(d[1].toInt(), 0, 0xFFFFFFFF)), {}};
            if (pagesReadable)
                plan.stretches = walkTable(file, plan.root, visited);
            else
                plan.stretches.push_back({Stretch::Kind::Unwalked, MinRowid, MaxRowid, 0, -1, {}});
            plans.push_back(std::move(plan));
            break;
        }
    }
    const bool anyUnwalked = std::any_of(plans.begin(), plans.end(), [](const TablePlan &p) {
        return std::any_of(p.stretches.begin(), p.stretches.end(),
                           [](const Stretch &s) { return s.kind == Stretch::Kind::Unwalked; });
    });
    const std::vector<qint64> tries = anyUnwalked && pagesReadable ? strayRowids(file, visited) : std::vector<qint64>{};

    const QString generelt = QStringLiteral("Generelt");
    const Value version = fresh.hasTable(generelt)
        ? fresh.scalar(QStringLiteral("SELECT Version FROM main.Generelt ORDER BY rowid LIMIT 1"))
        : Value();

    Transaction tx(fresh);
    if (!tx.isActive()) {
        error = QStringLiteral("Den nye database kunne ikke skrives: %1").arg(fresh.lastError().description);
        return false;
    }
    for (const TablePlan &plan : plans) {
        // The rowid is bound first, the fields after it.
        const CopiedFields fields = CopiedFields::between(damaged, plan.damagedName, fresh, plan.freshName, 2);
        if (fields.isEmpty())
            continue;

        TableCopy copy(fresh, plan.freshName);
        if (!copy.prepare(source, plan.damagedName, fields.sourceFields, fields.targetFields, fields.targetValues)) {
            error = copy.error();
            return false;
        }
        qint64 lost = 0;
        bool counted = true;
        if (!copy.readable()) {
            counted = false;
        } else {
            for (const Stretch &s : plan.stretches) {
                bool ok = true;
                switch (s.kind) {
                case Stretch::Kind::Leaf:
                    ok = copy.copyLeaf(s.rowids, lost);
                    break;
                case Stretch::Kind::LostLeaf:
                    if (s.cells < 0)
                        counted = false;
                    else
                        lost += s.cells;
                    break;
                case Stretch::Kind::Unwalked:
                case Stretch::Kind::Unknown:
                    ok = copy.copyUnwalked(s.first, s.last, tries, counted);
                    break;
                }
                if (!ok) {
                    error = copy.error();
                    return false;
                }
            }
        }
        lost += copy.refused();
        if (copy.inserted() > 0)
            report.saved.push_back({plan.freshName, copy.inserted()});
        if (!counted)
            report.losses.push_back({plan.freshName, -1});
        else if (lost > 0)
            report.losses.push_back({plan.freshName, lost});
    }
    if (!version.isNull() && fresh.hasTable(generelt)
        && !fresh.execute(QStringLiteral("UPDATE main.Generelt SET Version = ?"), {version})) {
        error = QStringLiteral("Tabellen Generelt kunne ikke skrives i den nye database: %1")
                    .arg(fresh.lastError().description);
        return false;
    }
    if (!tx.commit()) {
        error = QStringLiteral("Den nye database kunne ikke skrives: %1").arg(fresh.lastError().description);
        return false;
    }
    return true;
}

} // namespace devires
