#pragma once

#include <functional>

namespace devires {

class Database;
class Messages;

enum class UpgradeResult {
    Current,   // the database was at the current version (or a newer one); nothing was
               // written but, at the current version, the revised text of a
               // stored query this program has made faster (same columns, same rows)
    Upgraded,  // the steps ran without an error; Version is the current version
    Incomplete, // the steps ran, but errors were reported to the user (or he
                // chose not to see more); Version stays, so the next run
                // repeats the steps
    Failed,    // the version could not be read (db.lastError() says why);
               // nothing was changed
    Cancelled, // the user chose to end the program
};

// Brings an open member database up to the current schema version, step by
// step from the version it records, asking the user through messages
// whether to see further errors when a step fails. `advance` is called between the steps and after most single
// changes (the splash progress).
UpgradeResult UpgradeSchema(Database &db, Messages &messages, const std::function<void()> &advance = {});

} // namespace devires
