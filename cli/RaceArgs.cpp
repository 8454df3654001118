/*
 * Reads the week and race options of a command and brings a RaceState to that race as the entry
 * window would. parseRaceArgs runs first; showRace then opens the database and selects the week,
 * then the race.
 */
#include "cli/RaceArgs.h"

#include "cli/CliContext.h"
#include "entry/RaceState.h"
#include "shell/Startup.h"
#include "support/Outcome.h"

namespace devires {

bool parseRaceArgs(const QStringList &args, bool withRing, RaceArgs &parsed)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        QString *option = a == QLatin1String("--week") ? &parsed.week
            : a == QLatin1String("--race")             ? &parsed.race
            : a == QLatin1String("--ring") && withRing ? &parsed.ring
                                                       : nullptr;
        // An option with no following value, or an unknown --option, is wrong usage; --ring counts
        // only when withRing is set.
        if (option && i + 1 < args.size())
            *option = args[++i];
        else if (!a.startsWith(QLatin1String("--")))
            parsed.rest << a;
        else
            return false;
    }
    bool weekIsNumber = false;
    // An empty or non-numeric week fails toInt and so fails parsing.
    parsed.week.toInt(&weekIsNumber);
    return weekIsNumber && !parsed.race.isEmpty();
}

bool showRace(Context &c, RaceState &state, const RaceArgs &a, int &rc)
{
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    if (!opened.ok()) {
        rc = report(c, opened);
        return false;
    }
    rc = 1;
    if (state.selectWeek(a.week).status == RaceState::WeekResult::Status::Failed)
        return false;
    const RaceState::RaceResult shown = state.selectRace(a.race);
    return shown == RaceState::RaceResult::Loaded || shown == RaceState::RaceResult::Unchanged;
}

} // namespace devires
