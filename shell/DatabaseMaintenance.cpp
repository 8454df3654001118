/*
 * Runs the two menu procedures that replace the member database file: repair, and rebuild from the
 * template. Each one closes the database under a busy scope, works on the file, and hands its
 * outcome to ReopenAfterReplacement. That function reopens the file and joins any reopen failure
 * onto the procedure's own outcome.
 */
#include "shell/DatabaseMaintenance.h"

#include "database/Repair.h"
#include "database/TemplateRebuild.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/Busy.h"

namespace devires {

// The program always tries to have its database back.
Outcome ReopenAfterReplacement(Outcome outcome, Session &session, Messages &messages, const QString &failureText)
{
    // ReopenMemberDatabase runs the open, the schema upgrade and the settings load.
    // everythingChanged goes out whenever the file ends up open, even when the reopen reports a
    // failure such as an incomplete upgrade.
    const Outcome reopened = ReopenMemberDatabase(session, messages);
    if (session.memberDb.isOpen())
        Q_EMIT session.notices.everythingChanged();
    // A user who chose to quit during the reopened upgrade is not told about the reopen as well.
    if (reopened.ok() || session.quitRequested)
        return outcome;
    // A file the procedure refused is refused again on reopening: once is
    // enough to say so.
    if (reopened.message() == outcome.message())
        return outcome;
    const QString reopenText = reopened.message().isEmpty() ? failureText : failureText + QStringLiteral("\r\n\r\n") + reopened.message();
    // A procedure that succeeded but whose reopen failed becomes a failure. Otherwise the
    // procedure's text comes first, then the reopen text.
    if (outcome.ok())
        return Outcome::failed(reopenText);
    outcome.text = outcome.message() + QStringLiteral("\r\n\r\n") + reopenText;
    outcome.detail.clear();
    return outcome;
}

Outcome RunTemplateUpgrade(Session &session, Messages &messages)
{
    // The busy scope covers the procedure and the reopen alike.
    BusyScope busy;
    session.memberDb.close();
    return ReopenAfterReplacement(UpgradeByTemplate(session.appFolder, messages), session, messages,
                       QStringLiteral("Fejl ved opgradering af database."));
}

Outcome RunRepair(Session &session, Messages &messages, RepairReport *report)
{
    BusyScope busy;
    session.memberDb.close();
    return ReopenAfterReplacement(RepairDatabase(session.appFolder, messages, report), session, messages,
                       QStringLiteral("Fejl ved reparation af database."));
}

} // namespace devires
