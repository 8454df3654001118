#include "shell/DatabaseMaintenance.h"

#include "database/Repair.h"
#include "database/TemplateRebuild.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/Busy.h"

namespace devires {

namespace {

// Reopens, upgrades and reloads after the procedure, whatever it did, so the
// program always tries to have its database back. A failure to reopen is
// added to the procedure's outcome under the given text.
Outcome reopenAfter(Outcome outcome, Session &session, Messages &messages, const QString &failureText)
{
    const Outcome reopened = ReopenMemberDatabase(session, messages);
    if (session.memberDb.isOpen())
        Q_EMIT session.notices.everythingChanged();
    if (reopened.ok() || session.quitRequested)
        return outcome;
    // A file the procedure refused is refused again on reopening: once is
    // enough to say so.
    if (reopened.message() == outcome.message())
        return outcome;
    const QString reopenText = reopened.message().isEmpty() ? failureText : failureText + QStringLiteral("\r\n\r\n") + reopened.message();
    if (outcome.ok())
        return Outcome::failed(reopenText);
    outcome.text = outcome.message() + QStringLiteral("\r\n\r\n") + reopenText;
    outcome.detail.clear();
    return outcome;
}

} // namespace

Outcome RunTemplateUpgrade(Session &session, Messages &messages)
{
    BusyScope busy;
    session.memberDb.close();
    return reopenAfter(UpgradeByTemplate(session.appFolder, messages), session, messages,
                       QStringLiteral("Fejl ved opgradering af database."));
}

Outcome RunRepair(Session &session, Messages &messages, RepairReport *report)
{
    BusyScope busy;
    session.memberDb.close();
    return reopenAfter(RepairDatabase(session.appFolder, messages, report), session, messages,
                       QStringLiteral("Fejl ved reparation af database."));
}

} // namespace devires
