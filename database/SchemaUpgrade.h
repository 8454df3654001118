#pragma once

#include <functional>

namespace devires {

class Database;
class Messages;

enum class UpgradeResult {
    Current,   // the database was at the current version (or a newer one); nothing was written
    Upgraded,  // the steps ran; Version was set to the current version unless an
               // error was reported to the user, in which case it stays and the
               // next run repeats the steps
    Failed,    // the version could not be read; the user has been told
    Cancelled, // the user chose to end the program
};

// Brings an open member database up to the current schema version, step by
// step from the version it records, telling the user through messages what
// went wrong. `advance` is called between the steps and after most single
// changes (the splash progress).
UpgradeResult UpgradeSchema(Database &db, Messages &messages, const std::function<void()> &advance = {});

} // namespace devires
