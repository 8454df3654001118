/*
 * Answers whether a write that ended in an error reached the file, by reading it back through a
 * fresh connection, and words that answer for the user; leavesChangeUncertain tells when the
 * question is worth asking.
 */
#include "database/ReadAgain.h"

#include "database/Database.h"

#include <sqlite3.h>

namespace devires {

std::optional<bool> changeIsThere(const QString &path, const QString &probe, const std::vector<Value> &params)
{
    Database fresh;
    if (!fresh.open(path))
        return std::nullopt;
    const auto rows = fresh.select(probe, params);
    // A failed query, or any row count other than one, counts as unreadable rather than as "not
    // there".
    if (!rows || rows->size() != 1)
        return std::nullopt;
    return rows->front()[0].toBool();
}

bool leavesChangeUncertain(const DbError &error)
{
    // Only the primary code counts, so every extended I/O error qualifies.
    const int primary = error.number & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

QString changeIsThereText(std::optional<bool> there)
{
    if (!there)
        return QStringLiteral("Databasen kunne ikke læses igen efter fejlen, så det vides ikke, om ændringen er gemt.");
    return *there ? QStringLiteral("Databasen er læst igen efter fejlen: ændringen er gemt.")
                  : QStringLiteral("Databasen er læst igen efter fejlen: ændringen er ikke gemt.");
}

} // namespace devires
