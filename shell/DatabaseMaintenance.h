#pragma once

#include "support/Outcome.h"

#include <QString>

namespace devires {

class Messages;
struct RepairReport;
struct Session;

// The menu procedures that replace the database file: they close the member
// database, work on the file, then reopen it, upgrade it and reload the
// settings. The caller makes sure no window holds the database (the main
// window refuses while a child window is open) and presents the outcome:
// the procedure's own, followed by what went wrong on reopening.
// session.memberDb tells afterwards whether the database is open again.

// "&Opgrader": rebuild from the template.
Outcome RunTemplateUpgrade(Session &session, Messages &messages);

// "&Reparer": repair and compaction.
Outcome RunRepair(Session &session, Messages &messages, RepairReport *report = nullptr);

// What every procedure that replaced or worked on the closed database does
// last, whatever happened: reopens, upgrades and reloads, and announces the
// reopened file. A failure to reopen is added to the procedure's outcome
// under `failureText`.
Outcome ReopenAfterReplacement(Outcome outcome, Session &session, Messages &messages, const QString &failureText);

} // namespace devires
