#pragma once

#include <functional>

namespace devires {

class Database;
class Messages;

enum class UpgradeResult {
    Current,   // the database was at the current version; nothing was written
    Upgraded,  // brought to the current version
    Failed,    // the version could not be read, or the database cannot be brought up to date
    Cancelled, // the user chose to end the program
};

// Brings an open member database up to the current schema version, telling
// the user through messages what went wrong. `advance` is called between the
// steps (the splash progress).
UpgradeResult UpgradeSchema(Database &db, Messages &messages, const std::function<void()> &advance = {});

} // namespace devires
