#include "cli/PigeonCommands.h"

#include "cli/CliContext.h"
#include "cli/CsvWriter.h"
#include "cli/RaceArgs.h"
#include "entry/EligiblePigeons.h"
#include "entry/PigeonEntry.h"
#include "entry/PigeonHistory.h"
#include "entry/RaceState.h"
#include "register/PigeonRegister.h"
#include "shell/Startup.h"
#include "support/Outcome.h"

#include <QRegularExpression>

namespace devires {

namespace {

// The items of a list (list items or bare ring numbers) that a RING
// argument names: the one with that ring number, or for a serial number of
// up to four digits, as typed into "Løbenummer", every one whose ring ends in it.
QStringList ringMatches(const QStringList &items, const QString &typed)
{
    for (const QString &item : items) {
        if (RingOfItem(item).compare(typed, Qt::CaseInsensitive) == 0)
            return {item};
    }
    static const QRegularExpression serial(QStringLiteral("^[0-9]{1,4}$"));
    return serial.match(typed).hasMatch() ? PigeonEntry::itemsWithSerial(items, typed) : QStringList();
}

QString severalPigeonsText(const QString &typed, const QStringList &matches)
{
    QStringList rings;
    for (const QString &item : matches)
        rings << RingOfItem(item);
    return QStringLiteral("%1: Løbenummeret passer på flere duer: %2.").arg(typed, rings.join(QStringLiteral(", ")));
}

// The one item that a RING argument names; empty, after telling why
// (`notFound` when there is none), when there is not just one.
QString matchRing(Context &c, const QStringList &items, const QString &typed, const QString &notFound)
{
    const QStringList matches = ringMatches(items, typed);
    if (matches.size() == 1)
        return matches.first();
    c.messages.error(matches.isEmpty() ? notFound : severalPigeonsText(typed, matches));
    return {};
}

// The list item that the entry window would enter for a RING argument.
QString offeredItem(Context &c, const QStringList &offered, const QString &ring)
{
    return matchRing(c, offered, ring,
                     QStringLiteral("%1: Løbenummer ikke fundet, eller duen er anmeldt anden kapflyvning.").arg(ring));
}

// --week W --race KFK RING...: the race shown, the rings in a.rest.
bool showRaceOfRings(Context &c, RaceState &state, RaceArgs &a, int &rc)
{
    if (!parseRaceArgs(c.args, false, a) || a.rest.isEmpty()) {
        rc = usage(c.err);
        return false;
    }
    return showRace(c, state, a, rc);
}

} // namespace

QString enteredRing(Context &c, const RaceState &state, const QString &typed)
{
    QStringList rings;
    for (int row = 0; row < state.entries().size(); ++row)
        rings << state.entries().ring(row);
    return matchRing(c, rings, typed, QStringLiteral("Ringnummer %1 er ikke anmeldt til kapflyvningen.").arg(typed));
}

int cmdEnter(Context &c)
{
    RaceArgs a;
    RaceState state(c.session, c.messages);
    int rc = 0;
    if (!showRaceOfRings(c, state, a, rc))
        return rc;

    // Both filters on: every pigeon that the window can offer.
    const QStringList offered = state.eligiblePigeons(a.week, state.curKFK(), {});
    QStringList chosen;
    bool refused = false;
    for (const QString &ring : std::as_const(a.rest)) {
        const QString item = offeredItem(c, offered, ring);
        refused |= item.isEmpty();
        if (!item.isEmpty() && !chosen.contains(item))
            chosen << item;
    }
    if (chosen.isEmpty())
        return 1;
    const PigeonEntry::Result result = PigeonEntry(state, c.messages).enterSelected(chosen);
    for (int i = 0; i < chosen.size(); ++i) {
        if (i < result.entered)
            c.out << "Anmeldt: " << RingOfItem(chosen[i]) << '\n';
        else
            c.err << "Ikke anmeldt: " << RingOfItem(chosen[i]) << '\n';
    }
    return refused || result.entered < chosen.size() ? 1 : 0;
}

int cmdRemove(Context &c)
{
    RaceArgs a;
    RaceState state(c.session, c.messages);
    int rc = 0;
    if (!showRaceOfRings(c, state, a, rc))
        return rc;
    rc = 0;
    const QString entryGone = QStringLiteral(
        "SELECT NOT EXISTS (SELECT 1 FROM Deltagere WHERE Uge = ? AND Farvekode = ? AND Ringnummer = ?)");
    for (const QString &typed : std::as_const(a.rest)) {
        const QString ring = enteredRing(c, state, typed);
        const int row = ring.isEmpty() ? -1 : state.entries().rowOf(ring);
        if (row < 0) {
            rc = 1;
        } else if (const std::vector<Value> entry{state.week(), state.colourCode(), state.entries().ring(row)};
                   state.removeEntry(row)
                   // An entry found deleted by another program was told and is no
                   // longer listed: this command did nothing. Only an error at the
                   // commit leaves open whether the row went.
                   || (state.entries().rowOf(ring) >= 0
                       && changeSavedAfterError(c, c.session.memberDb.lastError(), entryGone, entry))) {
            c.out << "Slettet: " << ring << '\n';
        } else {
            rc = 1;
        }
    }
    return rc;
}

int cmdHistory(Context &c)
{
    if (c.args.size() != 1)
        return usage(c.err);
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    if (!opened.ok())
        return report(c, opened);
    // A pigeon of the register, by ring or serial number; a ring that has
    // left the register is still known by its entries.
    const QString typed = c.args.first();
    DbError error;
    const QStringList matches = ringMatches(AllRingNumbers(c.session.memberDb, &error), typed);
    std::vector<HistoryRow> rows;
    if (!error && matches.size() < 2)
        rows = PigeonHistory(c.session.memberDb, matches.value(0, typed), &error);
    if (error) {
        c.messages.error(error.description);
        return 1;
    }
    if (matches.size() > 1 || (matches.isEmpty() && rows.empty())) {
        c.messages.error(matches.size() > 1 ? severalPigeonsText(typed, matches)
                                            : QStringLiteral("Ringnummer %1 findes ikke i duebestanden.").arg(typed));
        return 1;
    }
    writeCsvHeader(c.out, {QStringLiteral("Uge"), QStringLiteral("KFK"), QStringLiteral("Station"), QStringLiteral("Afstand")});
    for (const HistoryRow &row : rows)
        writeCsvLine(c.out, {row.week.toText(), row.colourCode.toText(), row.station, row.distance});
    return 0;
}

int cmdRetire(Context &c)
{
    QStringList rings = c.args;
    const bool undo = !rings.isEmpty() && rings.first() == QLatin1String("--undo");
    if (undo)
        rings.removeFirst();
    if (rings.isEmpty() || std::any_of(rings.begin(), rings.end(), [](const QString &r) { return r.startsWith(u'-'); }))
        return usage(c.err);
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    if (!opened.ok())
        return report(c, opened);
    int rc = 0;
    for (const QString &ring : std::as_const(rings)) {
        DbError error;
        switch (SetPigeonGone(c.session.memberDb, ring, !undo, &error)) {
        case SetGoneResult::Saved:
            c.out << (undo ? "Ikke udgået: " : "Udgået: ") << ring << '\n';
            break;
        case SetGoneResult::NotFound:
            c.messages.error(QStringLiteral("Ringnummer %1 findes ikke i duebestanden.").arg(ring));
            rc = 1;
            break;
        case SetGoneResult::Failed:
            c.messages.error(error.description);
            if (changeSavedAfterError(c, error,
                                      QStringLiteral("SELECT (\"Udgået\" <> 0) = (? <> 0) FROM Duer WHERE Ringnummer = ?"),
                                      {!undo, ring}))
                c.out << (undo ? "Ikke udgået: " : "Udgået: ") << ring << '\n';
            else
                rc = 1;
            break;
        }
    }
    return rc;
}

} // namespace devires
