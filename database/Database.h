#pragma once

#include "database/ColumnDef.h"
#include "database/DbError.h"
#include "database/Row.h"
#include "database/Statement.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace devires {

class Medium;

// One open member database (an SQLite file in rollback-journal mode, so that a
// closed database is one self-contained file). Every call that can fail
// returns false or an empty result and leaves the reason in lastError().
class Database {
public:
    Database() = default;
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file for reading and writing; never creates one. A
    // file that is not an SQLite database is refused without being touched.
    bool open(const QString &path);
    // The same, read-only (a template that may be installed write-protected).
    bool openReadOnly(const QString &path);
    // Opens the file that `other` has open, read-only, touching it in no
    // other way: a probe of the file outside SQLite would drop the locks
    // that `other` holds on it.
    bool openReaderOf(const Database &other);
    // Creates a new, empty database file (fails when the file exists).
    bool create(const QString &path);
    // Copies the committed contents of this database, page by page, into
    // `target` (an open, empty database), in one read through this
    // connection. The reason of a failure is in target's lastError().
    bool copyInto(Database &target);
    // The size and the bytes of the file as they are on disk, read through
    // this connection's own file handle: any other handle on the file would
    // drop this connection's locks when closed. Damaged pages read as they
    // are. False, or std::nullopt, when the file cannot be read.
    std::optional<qint64> fileSize() const;
    bool readFileBytes(qint64 offset, char *data, qint64 length) const;
    // Copies the file, byte for byte as it is on disk, into the new file
    // `copyPath` (created new, never through a link; flushed), read through
    // this connection. Call it only while this connection holds a lock that
    // keeps writers out (a transaction that has read, or the write lock).
    // False, leaving nothing and a Danish text in *error ("Disken er fuld"
    // for a full drive), when that fails or the file exists.
    bool writeFileCopy(const QString &copyPath, QString *error, Medium *medium = nullptr) const;
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    const DbError &lastError() const { return m_error; }

    Statement prepare(const QString &sql);
    // Runs one statement with bound parameters.
    bool execute(const QString &sql, const std::vector<Value> &params = {});
    // Runs a script of several statements without parameters.
    bool executeScript(const QString &sql);
    // All rows of a query; std::nullopt on error.
    std::optional<std::vector<Row>> select(const QString &sql, const std::vector<Value> &params = {});
    // First column of the first row; Null when there is no row or on error.
    Value scalar(const QString &sql, const std::vector<Value> &params = {});
    qint64 changes() const;

    // Introspection. Names are matched without regard to case; `schema` names
    // an attached database ("main" is the database itself).
    QStringList tableNames();
    bool hasTable(const QString &name, const QString &schema = QStringLiteral("main"));
    std::vector<ColumnDef> columns(const QString &table, const QString &schema = QStringLiteral("main"));
    bool hasColumn(const QString &table, const QString &column);

    // Table changes.
    bool addColumn(const QString &table, const ColumnDef &column);
    bool dropColumn(const QString &table, const QString &column);
    bool renameColumn(const QString &table, const QString &from, const QString &to);

    // Stored queries, kept as views of the same name.
    QStringList storedQueryNames();
    bool hasStoredQuery(const QString &name);
    std::optional<QString> storedQuerySql(const QString &name);
    // Fails with ObjectExists when the name is taken.
    bool createStoredQuery(const QString &name, const QString &sql);
    // Replaces the text of an existing stored query; fails with ItemNotFound
    // when there is none. The old text stays when the new one is refused.
    bool setStoredQuerySql(const QString &name, const QString &sql);
    bool dropStoredQuery(const QString &name);

    // Transactions; nested calls become savepoints. Prefer Transaction.
    // A commit that fails ends the whole transaction: everything since the
    // outermost begin() is rolled back and lastError() says why. The same
    // happens when the engine ends it by itself (a full disk, an I/O error).
    // Until every guard of such a transaction has ended, each statement,
    // begin() and commit() of it is refused, so no work slips into autocommit;
    // after the last one the next begin() is a real transaction again.
    bool begin();
    // Takes the file's write lock for this connection (BEGIN IMMEDIATE): no
    // other connection of any process can write it until commit() or
    // rollback(); they may still read. Waits the busy timeout for a writer to
    // finish, then fails.
    bool beginImmediate();
    bool commit();
    bool rollback();
    int transactionDepth() const { return m_depth; }

    // A number that changes when another connection, of this process or
    // another, has committed to the file since this connection last asked;
    // this connection's own commits leave it as it is. Asking reads no page
    // of the file but its header. Nothing on error.
    std::optional<qint64> dataVersion();

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked".
    void setBusyTimeout(int milliseconds);

    // True when the file this connection has open is no longer the file at
    // its path: another program put a new database in its place. Commits to
    // such a file are refused (they would go into a file nobody opens
    // again); a connection outside any transaction reopens the path on its
    // next statement.
    bool fileReplaced() const;
    // Called after this connection reopened a replaced file by itself, from
    // inside the statement that noticed it; the new file's data may differ
    // in everything.
    void setReopenedHandler(std::function<void()> handler) { m_reopened = std::move(handler); }

    // Checks the file's structure; true when SQLite reports "ok".
    bool integrityCheck(QStringList *problems = nullptr);
    // The same without comparing each index with its table: several times
    // faster, and it still finds damaged or missing pages and b-trees.
    bool quickCheck(QStringList *problems = nullptr);

    // True when the file at path starts with SQLite's header, or is empty.
    static bool looksLikeSqlite(const QString &path);

private:
    bool openExisting(const QString &path, int flags);
    bool runCheck(const QString &pragma, QStringList *problems);
    bool openHandle(const QString &path, int flags);
    // Outside a transaction: reopens a file that was replaced. Inside one:
    // false when the engine has ended the transaction behind our back.
    bool ready();
    // Ends the innermost level of a transaction that failed, rolling all of
    // it back; the levels outside it are left to end, refused.
    void endLevel();
    bool fail(const DbError &error);
    bool failFromHandle();
    void configure();

    sqlite3 *m_db = nullptr;
    QString m_path;
    DbError m_error;
    int m_depth = 0;
    bool m_aborted = false; // the transaction ended while guards of it stand
    DbError m_abortCause;   // what ended it, said again to every refused call
    int m_openFlags = 0;
    int m_busyTimeout = DefaultBusyTimeout;
    std::function<void()> m_reopened;

public:
    static constexpr int DefaultBusyTimeout = 2000;
};

// Rolls back in its destructor unless commit() was called.
class Transaction {
public:
    enum class Lock {
        Deferred, // the file's locks are taken as statements need them
        // The write lock from the start (BEGIN IMMEDIATE): what is read
        // inside is what the writes are checked against, as no other
        // program can commit before this one ends. Inside another
        // transaction it is a savepoint of that one.
        Write,
    };
    explicit Transaction(Database &db, Lock lock = Lock::Deferred)
        : m_db(db), m_active(lock == Lock::Write && db.transactionDepth() == 0 ? db.beginImmediate() : db.begin())
    {
    }
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    // False when the work could not be committed; it is then rolled back
    // (the whole transaction when this is the outermost guard).
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit();
    }

private:
    Database &m_db;
    bool m_active;
};

} // namespace devires
