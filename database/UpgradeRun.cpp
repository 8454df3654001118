/*
 * Performs single schema changes for the upgrade steps and decides how each failure is reported.
 * Change methods return false once the run is cancelled, and most clear m_skip before their work.
 * Failures go to handleError, and a method that passes tolerated has errors of the "already there
 * / not found" family skipped silently, so a step run again changes nothing. Any other error sets
 * m_error and asks the user whether to see more, until No silences the questions or Cancel stops
 * all further changes.
 */
#include "database/UpgradeRun.h"

#include "database/Database.h"
#include "database/SqlText.h"
#include "support/Messages.h"

#include <sqlite3.h>

namespace devires {

namespace {

// An error that is not tolerated is shown with SQLite's own code, not with a
// number of the "already there / not found" family its message resembles.
int reportedNumber(const DbError &error)
{
    // A tolerated number here came from a call that allowed no tolerance. For example, an
    // ItemNotFound from a plain execute is shown as SQLITE_ERROR (1).
    return UpgradeRun::isTolerated(error.number) ? SQLITE_ERROR : error.number;
}

} // namespace

UpgradeRun::UpgradeRun(Database &db, Messages &messages, std::function<void()> advance)
    : m_db(db), m_messages(messages), m_advance(std::move(advance))
{
}

bool UpgradeRun::isTolerated(int number)
{
    switch (number) {
    case DbError::TableExists:
    case DbError::ObjectExists:
    case DbError::FieldDefinedTwice:
    case DbError::ItemNotFound:
    case DbError::PrimaryKeyExists:
    case DbError::IndexExists:
        return true;
    default:
        return false;
    }
}

void UpgradeRun::handleError(const DbError &error, bool tolerated)
{
    // m_skip is set for every error, tolerated or not, so lookupTable returns false and addField
    // leaves the field out.
    m_skip = true;
    // Only when both the caller's flag and the number allow it is the error skipped silently.
    if (tolerated && isTolerated(error.number))
        return;
    m_error = true;
    // After No or Cancel the error still sets m_error, so UpgradeSchema does not write the
    // version, but no question is shown.
    if (m_quiet || m_cancelled)
        return;
    const Messages::Message question{
        QStringLiteral("Fejl"),
        QStringLiteral("Fejl ved opgradering af database. Vil du se andre fejlmeddelelser?") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Fejlkode: ") + QString::number(reportedNumber(error)) + QStringLiteral(": ") + error.description,
        Messages::Icon::Question,
        Messages::Buttons(Messages::Yes) | Messages::No | Messages::Cancel,
        Messages::Yes,
    };
    // Yes, or any other answer, keeps the questions coming for later errors.
    switch (m_messages.show(question)) {
    case Messages::Cancel:
        m_cancelled = true;
        break;
    case Messages::No:
        m_quiet = true;
        break;
    default:
        break;
    }
}

bool UpgradeRun::check(bool ok)
{
    // This reads lastError, so check must directly follow the call that failed.
    if (!ok)
        handleError(m_db.lastError());
    return ok;
}

bool UpgradeRun::lookupTable(const QString &table)
{
    if (m_cancelled)
        return false;
    m_skip = false;
    const bool found = m_db.hasTable(table);
    // hasTable's false has two meanings: a set lastError is a failed lookup (not tolerated), and
    // otherwise the table is missing (tolerated ItemNotFound).
    if (m_db.lastError())
        handleError(m_db.lastError());
    else if (!found)
        handleError(DbError::make(DbError::ItemNotFound, QStringLiteral("no such table: %1").arg(table)), true);
    return !m_skip;
}

bool UpgradeRun::appendField(const QString &table, const ColumnDef &field)
{
    if (m_cancelled)
        return false;
    bool ok = false;
    // An existing column is a tolerated duplicate, so running a step again adds nothing.
    if (m_db.hasColumn(table, field.name))
        handleError(DbError::make(DbError::FieldDefinedTwice, QStringLiteral("duplicate column name: %1").arg(field.name)),
                    true);
    else
        ok = check(m_db.addColumn(table, field));
    // advance runs whether or not the field was added, so the progress count stays the same.
    advance();
    return ok;
}

bool UpgradeRun::addField(const QString &table, const ColumnDef &field)
{
    // && skips appendField when the table is missing or the run was cancelled, so no progress is
    // made then.
    return lookupTable(table) && appendField(table, field);
}

bool UpgradeRun::createTable(const QString &table, const std::vector<ColumnDef> &fields,
                             const std::optional<UniqueIndex> &index)
{
    if (m_cancelled)
        return false;
    m_skip = false;
    // An existing table is tolerated and left as it is, and its index is not created either.
    if (m_db.hasTable(table)) {
        handleError(DbError::make(DbError::TableExists, QStringLiteral("table %1 already exists").arg(table)), true);
        advance();
        return false;
    }
    QStringList declarations;
    for (const ColumnDef &f : fields)
        declarations << f.declaration();
    bool ok;
    {
        Transaction tx(m_db);
        // commit is reached only when the table, and the index if one is asked for, were both
        // created.
        ok = tx.isActive()
            && m_db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(sqlIdentifier(table), declarations.join(QStringLiteral(", "))));
        if (ok && index) {
            QStringList columns;
            for (const QString &c : index->columns)
                columns << sqlIdentifier(c);
            ok = m_db.execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                  .arg(sqlIdentifier(index->name), sqlIdentifier(table), columns.join(QStringLiteral(", "))));
        }
        ok = ok && tx.commit();
    }
    // check reads lastError, so a failure of any of the three calls is reported.
    check(ok);
    advance();
    return ok;
}

bool UpgradeRun::createStoredQuery(const QString &name, const QString &sql)
{
    if (m_cancelled)
        return false;
    m_skip = false;
    bool ok = false;
    if (m_db.hasStoredQuery(name))
        handleError(DbError::make(DbError::ObjectExists, QStringLiteral("view %1 already exists").arg(name)), true);
    else
        ok = check(m_db.createStoredQuery(name, sql));
    advance();
    return ok;
}

bool UpgradeRun::changeStoredQuery(const QString &name, const QString &sql)
{
    if (m_cancelled)
        return false;
    m_skip = false;
    bool ok = false;
    if (!m_db.hasStoredQuery(name))
        handleError(DbError::make(DbError::ItemNotFound, QStringLiteral("no such view: %1").arg(name)), true);
    else
        ok = check(m_db.setStoredQuerySql(name, sql));
    advance();
    return ok;
}

bool UpgradeRun::execute(const QString &sql, const std::vector<Value> &params)
{
    if (m_cancelled)
        return false;
    // Unlike the other change methods, execute neither clears m_skip nor advances the progress.
    if (m_db.execute(sql, params))
        return true;
    handleError(m_db.lastError());
    return false;
}

void UpgradeRun::advance()
{
    // After Cancel the progress callback is no longer called.
    if (m_advance && !m_cancelled)
        m_advance();
}

} // namespace devires
