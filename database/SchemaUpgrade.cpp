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

// Corrections of a part of a stored query whose text the print window
// rewrites with its filters: the part is replaced wherever it stands, and the
// filters stay.
struct RevisedPart {
    const char16_t *query;
    const char16_t *was;
    const char16_t *now;
};

// The blank lines took each number of Dummy as often as it is there, and a
// database whose upgrade ran again holds each number twice.
constexpr char16_t BlankNumbersWere[] = u"\nFROM Dummy, Tom\n";
constexpr char16_t BlankNumbersNow[] =
    u"\n-- Each number once: an upgrade run again on a complete database adds Dummy's numbers a second time.\n"
    u"FROM (SELECT DISTINCT Nr FROM Dummy) AS Dummy, Tom\n";
const RevisedPart RevisedParts[] = {
    {u"Q_Anmeld", BlankNumbersWere, BlankNumbersNow},
    {u"Q_Kapfljournal", BlankNumbersWere, BlankNumbersNow},
};

// A database at the current version gets the revised texts. A query that
// cannot be rewritten (another program holds the file) keeps its old text,
// and the next start tries again.
void reviseQueries(Database &db)
{
    for (const char16_t *name : RevisedQueries) {
        const QString query = QString::fromUtf16(name);
        const QString text = Schema::storedQuerySql(query);
        const std::optional<QString> stored = db.storedQuerySql(query);
        if (stored && stored->trimmed() != text)
            db.setStoredQuerySql(query, text);
    }
    for (const RevisedPart &part : RevisedParts) {
        const QString query = QString::fromUtf16(part.query);
        const QString was = QString::fromUtf16(part.was);
        const std::optional<QString> stored = db.storedQuerySql(query);
        if (stored && stored->contains(was))
            db.setStoredQuerySql(query, QString(*stored).replace(was, QString::fromUtf16(part.now)));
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
