#include "shell/DatabaseMaintenance.h"

#include "database/Repair.h"
#include "database/TemplateRebuild.h"
#include "support/Busy.h"
#include "support/Messages.h"
#include "shell/Session.h"
#include "shell/Startup.h"

namespace devires {

namespace {

// Reopens, upgrades and reloads; on failure the busy pointer goes and the
// given text is shown. The program then has no open database until the next
// successful repair, upgrade or start.
bool reopen(Session &session, Messages &messages, const QString &failureText)
{
    const bool ok = ReopenMemberDatabase(session, messages);
    ResetBusy();
    if (!ok && !session.quitRequested)
        messages.error(failureText);
    return ok;
}

} // namespace

bool RunTemplateUpgrade(Session &session, Messages &messages)
{
    SetBusy(true);
    session.memberDb.close();
    const bool rebuilt = UpgradeByTemplate(session.appFolder, messages);
    return reopen(session, messages, QStringLiteral("Fejl ved opgradering af database.")) && rebuilt;
}

bool RunRepair(Session &session, Messages &messages, RepairReport *report)
{
    SetBusy(true);
    session.memberDb.close();
    const bool repaired = RepairDatabase(session.appFolder, messages, report);
    return reopen(session, messages, QStringLiteral("Fejl ved reparation af database.")) && repaired;
}

} // namespace devires
