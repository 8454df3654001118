#pragma once

#include "database/ColumnDef.h"
#include "database/DbError.h"
#include "database/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace devires {

class Database;
class Messages;

// One run of the in-place schema upgrade: the database, the user's answers
// and the three flags that the steps share.
//
// - skip: set by every failed statement; cleared just before a lookup or a
//   creation that the following statements depend on. A block of statements
//   guarded by a lookup tests it once, before the block: a statement that
//   fails inside the block does not stop the rest of the block.
// - error: an error that is not tolerated occurred; the version must not be
//   written.
// - quiet: the user declined further error messages.
//
// Once the user has chosen Cancel every operation does nothing and returns
// false, so a step ends without touching the database again.
class UpgradeRun {
public:
    UpgradeRun(Database &db, Messages &messages, std::function<void()> advance = {});

    Database &db() { return m_db; }
    bool cancelled() const { return m_cancelled; }
    bool errorOccurred() const { return m_error; }

    // The errors that mean "already there" or "not found in the collection":
    // table, object, field, primary key and index exist (3010, 3012, 3191,
    // 3283, 3284) and item not found (3265).
    static bool isTolerated(int number);

    // The step error handler: sets the skip flag; an error that is not
    // tolerated also sets the error flag and, unless quiet, asks the user
    // whether to see further errors (Cancel ends the run, No makes it quiet).
    // An error is tolerated only when the operation at hand established it
    // itself (the table it creates is there, the field it adds exists, the
    // query it changes is missing) and passes `tolerated`: a failing
    // statement that reads or changes rows, or a query text that does not
    // work, is never taken for "already there" whatever its message says.
    void handleError(const DbError &error, bool tolerated = false);
    // Hands the database's last error to the handler, not tolerated, when
    // ok is false; returns ok.
    bool check(bool ok);

    // Clears the skip flag and looks the table up; a missing table is the
    // tolerated "item not found". True when the statements that depend on the
    // table may run.
    bool lookupTable(const QString &table);
    // Appends a field to a table; the caller has looked the table up.
    bool appendField(const QString &table, const ColumnDef &field);
    // Looks the table up and, when it is there, appends the field.
    bool addField(const QString &table, const ColumnDef &field);

    struct UniqueIndex {
        QString name;
        QStringList columns;
    };
    // Creates a table with its fields and, when given, a unique index, as one
    // change: when any part fails nothing of it is created.
    bool createTable(const QString &table, const std::vector<ColumnDef> &fields,
                     const std::optional<UniqueIndex> &index = std::nullopt);
    // Creates a stored query with its text; an existing one keeps its text.
    bool createStoredQuery(const QString &name, const QString &sql);
    // Replaces the text of an existing stored query.
    bool changeStoredQuery(const QString &name, const QString &sql);
    // Runs an action statement. No failure of an action statement is
    // tolerated: a table or field it names that is missing is a fault of the
    // database, not an object that exists already, so it is reported with
    // SQLite's own code.
    bool execute(const QString &sql, const std::vector<Value> &params = {});

    // Moves the splash progress on.
    void advance();

private:
    Database &m_db;
    Messages &m_messages;
    std::function<void()> m_advance;
    bool m_skip = false;
    bool m_error = false;
    bool m_quiet = false;
    bool m_cancelled = false;
};

} // namespace devires
