#pragma once

namespace devires {

class Messages;
struct RepairReport;
struct Session;

// The menu procedures that replace the database file: they close the member
// database, work on the file, then reopen it, upgrade it and reload the
// settings. The caller makes sure no window holds the database (the main
// window refuses while a child window is open). Both return true when the
// work succeeded and the database is open again.

// "&Opgrader": rebuild from the template.
bool RunTemplateUpgrade(Session &session, Messages &messages);

// "&Reparer": repair and compaction.
bool RunRepair(Session &session, Messages &messages, RepairReport *report = nullptr);

} // namespace devires
