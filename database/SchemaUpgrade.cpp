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
    if (*version >= Schema::CurrentVersion)
        return UpgradeResult::Current;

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
