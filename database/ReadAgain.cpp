#include "database/ReadAgain.h"

#include "database/Database.h"

namespace devires {

std::optional<bool> changeIsThere(const QString &path, const QString &probe, const std::vector<Value> &params)
{
    Database fresh;
    if (!fresh.open(path))
        return std::nullopt;
    const auto rows = fresh.select(probe, params);
    if (!rows || rows->size() != 1)
        return std::nullopt;
    return rows->front()[0].toBool();
}

QString changeIsThereText(std::optional<bool> there)
{
    if (!there)
        return QStringLiteral("Databasen kunne ikke læses igen efter fejlen, så det vides ikke, om ændringen er gemt.");
    return *there ? QStringLiteral("Databasen er læst igen efter fejlen: ændringen er gemt.")
                  : QStringLiteral("Databasen er læst igen efter fejlen: ændringen er ikke gemt.");
}

} // namespace devires
