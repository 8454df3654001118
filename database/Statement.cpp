/*
 * Wraps one sqlite3_stmt. The constructor prepares the text, bind and bindAll set the parameters,
 * next steps through rows, and value and row read the current row. Failures are stored in m_error
 * rather than thrown, so a caller whose loop ends on false tests error(). The handle is owned:
 * moves hand it over and null the source, while the destructor and move assignment finalise it.
 * Column names are read once per statement and shared by every Row it returns.
 */
#include "database/Statement.h"

#include <sqlite3.h>

namespace devires {

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    // A null connection gives an invalid statement with a misuse error, so later calls return
    // false before reaching SQLite.
    if (!db) {
        m_error = DbError::make(SQLITE_MISUSE, QStringLiteral("Databasen er ikke åben."));
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The byte length is passed, so no terminator search is needed. tail is ignored, so only the
    // first statement in sql is prepared.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        m_error = DbError::fromSqlite(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
        // sqlite3_finalize accepts a null pointer, so this holds whether or not prepare left a
        // handle.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    } else if (!m_stmt) {
        m_error = DbError::make(SQLITE_MISUSE, QStringLiteral("Tom SQL-sætning."));
    }
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_error(std::move(other.m_error)), m_names(std::move(other.m_names))
{
    // Nulling the source keeps its destructor from finalising the handle now owned here.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The self-check keeps a self-move from finalising the very handle it would keep.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_error = std::move(other.m_error);
        m_names = std::move(other.m_names);
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::bind(int index, const Value &value)
{
    if (!m_stmt)
        return false;
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(m_stmt, index); break;
    case Value::Type::Integer: rc = sqlite3_bind_int64(m_stmt, index, value.toInt()); break;
    case Value::Type::Real: rc = sqlite3_bind_double(m_stmt, index, value.toDouble()); break;
    case Value::Type::Text: {
        const QByteArray utf8 = value.toText().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this block ends.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Blob: {
        const QByteArray blob = value.toBlob();
        rc = sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) {
        m_error = DbError::fromSqlite(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    return true;
}

bool Statement::bindAll(const std::vector<Value> &values)
{
    // values[0] goes to parameter 1; the first failed bind stops the rest.
    for (size_t i = 0; i < values.size(); ++i)
        if (!bind(int(i) + 1, values[i]))
            return false;
    return true;
}

bool Statement::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE is a normal end and leaves m_error unchanged; any other code records the
    // extended error.
    if (rc != SQLITE_DONE)
        m_error = DbError::fromSqlite(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    return false;
}

bool Statement::run()
{
    while (next()) {
    }
    // Any rows are stepped past and discarded. The result is false if the statement never prepared
    // or a step failed.
    return isValid() && !m_error;
}

bool Statement::reset()
{
    // The old error is cleared, so a reused statement reports only new failures. Bindings are
    // cleared too, so unbound parameters become Null.
    m_error = {};
    return m_stmt && sqlite3_reset(m_stmt) == SQLITE_OK && sqlite3_clear_bindings(m_stmt) == SQLITE_OK;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int i) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, i)) : QString();
}

Value Statement::value(int i) const
{
    if (!m_stmt)
        return {};
    // SQLITE_NULL falls to default and gives an empty Value.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return Value(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, i);
        return Value(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, i)));
    }
    default: return {};
    }
}

Row Statement::row() const
{
    const int n = columnCount();
    // Names are read on the first call and cached; every later Row shares the same list.
    if (!m_names) {
        QStringList names;
        names.reserve(n);
        for (int i = 0; i < n; ++i)
            names << columnName(i);
        m_names = std::make_shared<const QStringList>(std::move(names));
    }
    std::vector<Value> values;
    values.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        values.push_back(value(i));
    return Row(m_names, std::move(values));
}

} // namespace devires
