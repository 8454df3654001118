/*
 * Wraps one SQLite connection and keeps the reason for the last failure in m_error, set through
 * fail(). Every open goes through openHandle() and then configure(). Every statement passes
 * ready() through prepare() or executeScript(); ready() reopens a file that another program
 * replaced, or refuses work inside a transaction that the engine has already ended. Transactions
 * are counted in m_depth: depth 0 starts a real BEGIN and deeper levels use savepoints. m_aborted
 * and m_abortCause make each outer guard of an ended transaction refuse until endLevel() or
 * rollback() has unwound it.
 */
#include "database/Database.h"

#include "database/SqlText.h"
#include "support/Medium.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <limits>

namespace devires {

Database::~Database()
{
    close();
}

Database::Database(Database &&other) noexcept
    : m_db(other.m_db), m_path(std::move(other.m_path)), m_error(std::move(other.m_error)), m_depth(other.m_depth),
      m_aborted(other.m_aborted), m_abortCause(std::move(other.m_abortCause)), m_openFlags(other.m_openFlags), m_busyTimeout(other.m_busyTimeout), m_reopened(std::move(other.m_reopened))
{
    // Leaves the moved-from object closed and outside any transaction, so its destructor neither
    // rolls back nor closes the handle that this object now owns.
    other.m_db = nullptr;
    other.m_depth = 0;
}

Database &Database::operator=(Database &&other) noexcept
{
    // Without this check, close() would shut the handle and then copy a null pointer back into it.
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_depth = other.m_depth;
        m_aborted = other.m_aborted;
        m_abortCause = std::move(other.m_abortCause);
        m_openFlags = other.m_openFlags;
        m_busyTimeout = other.m_busyTimeout;
        m_reopened = std::move(other.m_reopened);
        other.m_db = nullptr;
        other.m_depth = 0;
    }
    return *this;
}

bool Database::fail(const DbError &error)
{
    m_error = error;
    return false;
}

bool Database::failFromHandle()
{
    // The extended code is used, and configure() also turns extended codes on for results, so the
    // error keeps subcodes such as the kinds of I/O error.
    return fail(DbError::fromSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

bool Database::looksLikeSqlite(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    // Compares all 16 bytes of SQLite's header, including its closing NUL. A zero-length file
    // passes because SQLite treats it as a new empty database; a non-empty file shorter than the
    // header fails.
    return head.isEmpty() || head == QByteArray("SQLite format 3", 16);
}

namespace {

// Called by SQLite just before a write transaction commits, with the locks
// held: a file that another program has replaced meanwhile must not take the
// commit, since nobody would ever read it again.
int refuseCommitToReplacedFile(void *self)
{
    // A nonzero return from a commit hook makes SQLite turn the commit into a rollback.
    return static_cast<const Database *>(self)->fileReplaced() ? 1 : 0;
}

} // namespace

void Database::configure()
{
    // A closed database must be one self-contained file: no WAL side files.
    sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF;", nullptr, nullptr, nullptr);
    // A name in double quotes is always a name: an unknown one is an error,
    // never quietly read as a text.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Extended codes let callers tell apart, for example, a full disk from other I/O errors.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    // The hook receives this object's address, which refuseCommitToReplacedFile reads back as the
    // Database.
    sqlite3_commit_hook(m_db, refuseCommitToReplacedFile, this);
}

void Database::setBusyTimeout(int milliseconds)
{
    // Kept so that every later open, including a reopen by ready(), applies the same timeout.
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

bool Database::fileReplaced() const
{
    if (!m_db)
        return false;
    int moved = 0;
    // A VFS that does not answer this file control counts as not replaced.
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

bool Database::ready()
{
    if (!m_db)
        return fail(DbError::make(SQLITE_MISUSE, QStringLiteral("Databasen er ikke åben.")));
    if (m_depth > 0) {
        // The engine may roll the transaction back by itself (a full disk,
        // an I/O error); then nothing more may run until every guard of it
        // has ended, or it would be written at once, outside any transaction.
        if (!m_aborted && sqlite3_get_autocommit(m_db) != 0) {
            m_aborted = true;
            // What ended it is the connection's last error (a full disk):
            // that is what the user must hear, however often he is refused.
            const int cause = sqlite3_extended_errcode(m_db);
            // When no error is recorded, the generic SQLITE_ABORT text below is used instead.
            if (cause != SQLITE_OK)
                m_abortCause = DbError::fromSqlite(cause, QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        if (!m_aborted)
            return true;
        if (m_abortCause)
            return fail(m_abortCause);
        return fail(DbError::make(SQLITE_ABORT,
                                  QStringLiteral("Transaktionen er afbrudt, og ændringerne i den er ikke gemt.")));
    }
    // Checked only outside a transaction: reopening inside one would silently drop its work.
    if (fileReplaced()) {
        // Another program put a new file in place; work on that one.
        const QString path = m_path;
        const int flags = m_openFlags;
        close();
        // On failure the connection stays closed and m_error holds the reason.
        if (!openExisting(path, flags))
            return false;
        if (m_reopened)
            m_reopened();
    }
    return true;
}

bool Database::open(const QString &path)
{
    return openExisting(path, SQLITE_OPEN_READWRITE);
}

bool Database::openReadOnly(const QString &path)
{
    return openExisting(path, SQLITE_OPEN_READONLY);
}

bool Database::openReaderOf(const Database &other)
{
    close();
    m_error = {};
    if (!other.isOpen())
        return fail(DbError::make(SQLITE_MISUSE, QStringLiteral("Databasen er ikke åben.")));
    // Skips the existence and header probes of openExisting(), because those open the file outside
    // SQLite.
    if (!openHandle(other.path(), SQLITE_OPEN_READONLY))
        return false;
    configure();
    return true;
}

bool Database::openExisting(const QString &path, int flags)
{
    close();
    m_error = {};
    if (!QFile::exists(path))
        return fail(DbError::make(SQLITE_CANTOPEN, QStringLiteral("Filen %1 findes ikke.").arg(path)));
    // Refused here before SQLite touches the file; an empty file passes and opens as an empty
    // database.
    if (!looksLikeSqlite(path))
        return fail(DbError::make(DbError::NotADatabase,
                                  QStringLiteral("Filen %1 er ikke en database, som programmet kan læse.").arg(path)));
    if (!openHandle(path, flags))
        return false;
    // Another program may be committing this very moment: wait for it.
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    // Reading the schema now turns a damaged or foreign file into an error here
    // rather than at the first query.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The handle is closed and the path cleared so that isOpen() is false while m_error still
        // holds the reason.
        failFromHandle();
        sqlite3_close(m_db);
        m_db = nullptr;
        m_path.clear();
        return false;
    }
    configure();
    return true;
}

bool Database::create(const QString &path)
{
    close();
    m_error = {};
    if (QFile::exists(path))
        return fail(DbError::make(SQLITE_CANTOPEN, QStringLiteral("Filen %1 findes allerede.").arg(path)));
    // The check above makes SQLITE_OPEN_CREATE only ever make a new file.
    if (!openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    configure();
    return true;
}

bool Database::copyInto(Database &target)
{
    // SQLite reports backup errors on the destination connection, so the reason is read from the
    // target.
    sqlite3_backup *backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    int rc = SQLITE_ERROR;
    if (backup) {
        // A step of -1 copies every page at once; SQLITE_DONE comes only when the whole copy is
        // finished. rc stays SQLITE_ERROR when the backup could not start.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    if (rc == SQLITE_DONE)
        return true;
    target.m_error = DbError::make(sqlite3_errcode(target.m_db), QString::fromUtf8(sqlite3_errmsg(target.m_db)));
    return false;
}

namespace {

sqlite3_file *mainFile(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    // Null when the database is closed, the file control fails, or the file is not open (no method
    // table).
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return nullptr;
    return file;
}

} // namespace

std::optional<qint64> Database::fileSize() const
{
    sqlite3_file *file = mainFile(m_db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    return size;
}

bool Database::readFileBytes(qint64 offset, char *data, qint64 length) const
{
    sqlite3_file *file = mainFile(m_db);
    // xRead takes an int length, so longer reads are refused. A read past the end of the file
    // returns a short-read code rather than SQLITE_OK, and so fails.
    return file && length <= std::numeric_limits<int>::max()
        && file->pMethods->xRead(file, data, int(length), offset) == SQLITE_OK;
}

bool Database::writeFileCopy(const QString &copyPath, QString *error, Medium *medium) const
{
    const QString unreadable = QStringLiteral("Databasen %1 kan ikke læses.").arg(QDir::toNativeSeparators(m_path));
    const std::optional<qint64> size = fileSize();
    if (!size) {
        if (error)
            *error = unreadable;
        return false;
    }
    // Used only when the caller gives no medium; it lives until the copy returns.
    DiskMedium disk;
    return copyIntoNewFile(
        copyPath, *size, [this](qint64 offset, char *data, qint64 length) { return readFileBytes(offset, data, length); },
        unreadable, medium ? *medium : disk, error);
}

bool Database::openHandle(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, so the message is read from
        // it and it is then closed; closing a null handle does nothing.
        m_error = DbError::fromSqlite(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = path;
    // Only the read/write bits are kept, so a reopen by ready() never carries SQLITE_OPEN_CREATE.
    m_openFlags = flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_READONLY);
    return true;
}

void Database::close()
{
    if (!m_db)
        return;
    // An open transaction is rolled back explicitly before the handle goes.
    if (m_depth > 0 && sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_depth = 0;
    m_aborted = false;
    m_abortCause = {};
    // The _v2 close defers the real close until statements still prepared on this handle are
    // finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

Statement Database::prepare(const QString &sql)
{
    // ready() may reopen a replaced file here, or refuse work in an ended transaction.
    if (!ready())
        return Statement(m_error);
    Statement st(m_db, sql);
    if (st.error())
        m_error = st.error();
    return st;
}

bool Database::execute(const QString &sql, const std::vector<Value> &params)
{
    m_error = {};
    Statement st = prepare(sql);
    if (!st.isValid())
        return false;
    // Binding or stepping failures come from the statement, so the statement's error is copied
    // into m_error.
    if (!st.bindAll(params) || !st.run())
        return fail(st.error());
    return true;
}

bool Database::executeScript(const QString &sql)
{
    m_error = {};
    if (!ready())
        return false;
    char *message = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failure; the ones before it
    // stay done.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        return fail(DbError::fromSqlite(sqlite3_extended_errcode(m_db), text));
    }
    return true;
}

std::optional<std::vector<Row>> Database::select(const QString &sql, const std::vector<Value> &params)
{
    m_error = {};
    Statement st = prepare(sql);
    if (!st.isValid() || !st.bindAll(params)) {
        m_error = st.error();
        return std::nullopt;
    }
    std::vector<Row> rows;
    // next() returns false both at the end and on error; st.error() tells the two apart.
    while (st.next())
        rows.push_back(st.row());
    if (st.error()) {
        m_error = st.error();
        return std::nullopt;
    }
    return rows;
}

Value Database::scalar(const QString &sql, const std::vector<Value> &params)
{
    m_error = {};
    Statement st = prepare(sql);
    if (!st.isValid() || !st.bindAll(params)) {
        m_error = st.error();
        return {};
    }
    // With no row, m_error takes the statement's error, which is empty when the query simply
    // returned nothing. A Null result is ambiguous without lastError().
    if (st.next())
        return st.value(0);
    m_error = st.error();
    return {};
}

qint64 Database::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

QStringList Database::tableNames()
{
    QStringList names;
    // The underscore is escaped so that only names beginning with "sqlite_", SQLite's own tables,
    // are left out.
    if (const auto rows = select(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
        for (const Row &r : *rows)
            names << r[0].toText();
    return names;
}

bool Database::hasTable(const QString &name, const QString &schema)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                      .arg(sqlIdentifier(schema)),
                  {name})
               .toInt()
        > 0;
}

std::vector<ColumnDef> Database::columns(const QString &table, const QString &schema)
{
    std::vector<ColumnDef> result;
    const auto rows = select(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?)"), {table, schema});
    if (!rows)
        return result;
    for (const Row &r : *rows) {
        ColumnDef c = ColumnDef::fromDeclaredType(r[0].toText(), r[1].toText());
        c.notNull = r[2].toBool();
        c.primaryKey = r[4].toInt() > 0;
        if (!r[3].isNull()) {
            // The default is kept as SQL text; evaluate it to a value.
            c.defaultValue = scalar(QStringLiteral("SELECT ") + r[3].toText());
        }
        result.push_back(c);
    }
    // Clears whatever the default evaluations left behind, so a returned list comes with an empty
    // error.
    m_error = {};
    return result;
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    for (const ColumnDef &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::addColumn(const QString &table, const ColumnDef &column)
{
    // Checked first so that a missing table fails with ItemNotFound rather than SQLite's own code.
    if (!hasTable(table))
        return fail(DbError::make(DbError::ItemNotFound, QStringLiteral("no such table: %1").arg(table)));
    return execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(sqlIdentifier(table), column.declaration()));
}

bool Database::dropColumn(const QString &table, const QString &column)
{
    return execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(sqlIdentifier(table), sqlIdentifier(column)));
}

bool Database::renameColumn(const QString &table, const QString &from, const QString &to)
{
    return execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                       .arg(sqlIdentifier(table), sqlIdentifier(from), sqlIdentifier(to)));
}

QStringList Database::storedQueryNames()
{
    QStringList names;
    if (const auto rows = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")))
        for (const Row &r : *rows)
            names << r[0].toText();
    return names;
}

bool Database::hasStoredQuery(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"),
                  {name})
               .toInt()
        > 0;
}

std::optional<QString> Database::storedQuerySql(const QString &name)
{
    const Value sql = scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"), {name});
    // Null means either no such view or a failed query; an error already set by scalar() is kept
    // over ItemNotFound.
    if (sql.isNull()) {
        if (!m_error)
            m_error = DbError::make(DbError::ItemNotFound, QStringLiteral("no such view: %1").arg(name));
        return std::nullopt;
    }
    // The stored text is "CREATE VIEW <name> AS <select>"; hand back the select.
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(?:\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`[^`]*`|\\S+)\\s+AS\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = sql.toText();
    if (const auto m = head.match(text); m.hasMatch())
        text = text.mid(m.capturedEnd());
    return text;
}

bool Database::createStoredQuery(const QString &name, const QString &sql)
{
    return execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(sqlIdentifier(name), sql));
}

bool Database::setStoredQuerySql(const QString &name, const QString &sql)
{
    if (!hasStoredQuery(name))
        return fail(DbError::make(DbError::ItemNotFound, QStringLiteral("no such view: %1").arg(name)));
    // Any early return below leaves the guard active, and its destructor rolls back the drop,
    // restoring the old view.
    Transaction tx(*this);
    if (!execute(QStringLiteral("DROP VIEW %1").arg(sqlIdentifier(name))))
        return false;
    if (!createStoredQuery(name, sql))
        return false;
    // A view is only compiled when used; compile it now so that a text that
    // does not work is refused here and the old text stays.
    Statement probe = prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqlIdentifier(name)));
    if (!probe.isValid())
        return false;
    probe = Statement();
    return tx.commit();
}

bool Database::dropStoredQuery(const QString &name)
{
    return execute(QStringLiteral("DROP VIEW %1").arg(sqlIdentifier(name)));
}

bool Database::begin()
{
    // The savepoint is named by the depth before the increment: at depth 2 this runs "SAVEPOINT
    // sp2", and commit() at depth 3 releases sp2.
    const QString sql = m_depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth);
    // Goes through ready(), so a begin() inside an ended transaction is refused.
    if (!executeScript(sql))
        return false;
    ++m_depth;
    return true;
}

std::optional<qint64> Database::dataVersion()
{
    const Value version = scalar(QStringLiteral("PRAGMA data_version"));
    // Checked through m_error, because a Null value alone cannot tell an error from a result.
    if (m_error)
        return std::nullopt;
    return version.toInt();
}

bool Database::beginImmediate()
{
    // Only the outermost level can take the write lock; Transaction uses begin() when it is
    // nested.
    if (m_depth > 0)
        return fail(DbError::make(SQLITE_MISUSE, QStringLiteral("En transaktion er allerede åben.")));
    if (!executeScript(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    ++m_depth;
    return true;
}

void Database::endLevel()
{
    // Keep the error that ended it.
    const DbError cause = m_error;
    // Rolls back only if the engine still has the transaction open.
    if (m_db && sqlite3_get_autocommit(m_db) == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The outer guards still stand; they end one by one, refused with the
    // error that ended it.
    --m_depth;
    // Example: with three guards, a failed commit of the innermost one drops the depth to 2 and
    // sets m_aborted. The two outer guards are refused with the cause until their rollbacks bring
    // the depth to 0, which clears m_aborted.
    m_aborted = m_depth > 0;
    // The first cause is kept, so later refusals repeat what first ended the transaction.
    m_abortCause = !m_aborted ? DbError() : m_abortCause ? m_abortCause : cause;
    m_error = cause;
}

bool Database::commit()
{
    if (m_depth <= 0)
        return fail(DbError::make(SQLITE_MISUSE, QStringLiteral("Ingen åben transaktion.")));
    const int level = m_depth - 1;
    // ready() refuses when the transaction has ended already.
    const bool ok = ready()
        && executeScript(level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(level));
    if (!ok) {
        // SQLite keeps a transaction open after a failed COMMIT (a lock held
        // by another connection); ending all of it here means no later
        // statement runs inside a dead one, and the next begin() after the
        // last guard is a real transaction.
        endLevel();
        return false;
    }
    --m_depth;
    return true;
}

bool Database::rollback()
{
    if (m_depth <= 0)
        return false;
    const int level = m_depth - 1;
    // The outermost level, an already ended transaction, or one that the engine closed are all
    // unwound through endLevel(). Otherwise only the innermost savepoint is undone and released,
    // and the outer transaction goes on.
    if (level == 0 || m_aborted || sqlite3_get_autocommit(m_db) != 0) {
        endLevel();
        return true;
    }
    // Keep the error that caused the rollback.
    const DbError cause = m_error;
    const bool ok = sqlite3_exec(m_db, QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level).toUtf8().constData(),
                                 nullptr, nullptr, nullptr)
        == SQLITE_OK;
    // The depth drops even when the savepoint statement fails, so the guard count stays in step
    // with the Transaction objects.
    --m_depth;
    m_error = cause;
    return ok;
}

bool Database::integrityCheck(QStringList *problems)
{
    return runCheck(QStringLiteral("PRAGMA integrity_check"), problems);
}

bool Database::quickCheck(QStringList *problems)
{
    return runCheck(QStringLiteral("PRAGMA quick_check"), problems);
}

bool Database::runCheck(const QString &pragma, QStringList *problems)
{
    const auto rows = select(pragma);
    if (!rows)
        return false;
    QStringList found;
    for (const Row &r : *rows)
        found << r[0].toText();
    if (problems)
        *problems = found;
    // True only when the check returns exactly the one row "ok"; any other list, including an
    // empty one, is false.
    return found == QStringList{QStringLiteral("ok")};
}

} // namespace devires
