#include "database/SchemaUpgrade.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "database/UpgradeRun.h"
#include "database/UpgradeSteps.h"
#include "support/Messages.h"

namespace devires {

namespace {

// Version = current in the first Generelt row, adding a row when there is none.
void writeVersion(UpgradeRun &run)
{
    Database &db = run.db();
    const auto rows = db.select(QStringLiteral("SELECT rowid, Version FROM Generelt LIMIT 1"));
    if (!run.check(rows.has_value()))
        return;
    if (rows->empty())
        run.execute(QStringLiteral("INSERT INTO Generelt (Version) VALUES (?)"), {Schema::CurrentVersion});
    else
        run.execute(QStringLiteral("UPDATE Generelt SET Version = ? WHERE rowid = ?"),
                    {Schema::CurrentVersion, rows->front()[0]});
}

// The stored queries whose text this program has changed since the database
// reached the current version: only queries that no user rewrites and whose
// output columns stayed the same.
const char16_t *const RevisedQueries[] = {u"Q_Anmeld_Tom", u"Q_Kapfljournal_Tom"};

// A database at the current version gets the revised texts. A query that
// cannot be rewritten (another program holds the file) keeps its old text,
// which gives the same rows.
void reviseQueries(Database &db)
{
    for (const char16_t *name : RevisedQueries) {
        const QString query = QString::fromUtf16(name);
        const QString text = Schema::storedQuerySql(query);
        const std::optional<QString> stored = db.storedQuerySql(query);
        if (stored && stored->trimmed() != text)
            db.setStoredQuerySql(query, text);
    }
}

} // namespace

UpgradeResult UpgradeSchema(Database &db, Messages &messages, const std::function<void()> &advance)
{
    const std::optional<int> version = Schema::readVersion(db);
    if (!version)
        return UpgradeResult::Failed;
    if (advance)
        advance();
    // A newer program's database: no step applies, and the version never
    // moves down.
    if (*version >= Schema::CurrentVersion) {
        if (*version == Schema::CurrentVersion)
            reviseQueries(db);
        return UpgradeResult::Current;
    }

    UpgradeRun run(db, messages, advance);
    for (const UpgradeSteps::Step &step : UpgradeSteps::All) {
        if (*version > step.number)
            continue;
        step.run(run);
        if (run.cancelled())
            return UpgradeResult::Cancelled;
        run.advance();
    }
    if (!run.errorOccurred())
        writeVersion(run);
    if (run.cancelled())
        return UpgradeResult::Cancelled;
    return run.errorOccurred() ? UpgradeResult::Incomplete : UpgradeResult::Upgraded;
}

} // namespace devires
