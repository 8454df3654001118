#include "database/SchemaUpgrade.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "shell/Messages.h"

namespace devires {

UpgradeResult UpgradeSchema(Database &db, Messages &messages, const std::function<void()> &advance)
{
    const std::optional<int> version = Schema::readVersion(db);
    if (!version) {
        messages.error(db.lastError().description);
        return UpgradeResult::Failed;
    }
    if (advance)
        advance();
    if (*version == Schema::CurrentVersion)
        return UpgradeResult::Current;
    // Databases of older versions are brought up to date by the upgrade steps,
    // which this build does not have yet.
    messages.error(QStringLiteral("Databasen har version %1, og programmet kan kun åbne en database med version %2.")
                       .arg(*version)
                       .arg(Schema::CurrentVersion));
    return UpgradeResult::Failed;
}

} // namespace devires
