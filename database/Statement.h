#pragma once

#include "database/DbError.h"
#include "database/Row.h"

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devires {

// A prepared statement that finalises itself. Parameters are bound, never
// pasted into the text. Typical use:
//
//   Statement st = db.prepare(u"SELECT Navn FROM Stationer WHERE Nr = ?"_s);
//   st.bind(1, nr);
//   while (st.next()) ... st.value(0) ...
//   if (st.error()) ...
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    // A statement that could not be prepared, carrying the reason.
    explicit Statement(const DbError &error) : m_error(error) {}
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    const DbError &error() const { return m_error; }

    // Parameters count from 1, as in SQLite.
    bool bind(int index, const Value &value);
    bool bindAll(const std::vector<Value> &values);

    // Steps to the next row: true when a row is there; false at the end or on
    // an error (see error()).
    bool next();
    // Runs a statement that returns no rows to its end.
    bool run();
    bool reset();

    int columnCount() const;
    QString columnName(int i) const;
    Value value(int i) const;
    Row row() const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    DbError m_error;
    mutable std::shared_ptr<const QStringList> m_names;
};

} // namespace devires
