#pragma once

#include <QString>
#include <QStringList>

namespace devires {

class RaceState;
struct Context;

// The race of a command: --week W --race KFK, with --ring RING where the
// command takes one; the other arguments (not options) in `rest`.
struct RaceArgs {
    QString week, race, ring;
    QStringList rest;
};

// False on wrong usage: an unknown option, a week that is not a number, no race.
bool parseRaceArgs(const QStringList &args, bool withRing, RaceArgs &parsed);

// Opens the database and shows the race as the entry window would after the
// week and the race were typed. False when it could not (the user was told),
// with the exit code in `rc`.
bool showRace(Context &c, RaceState &state, const RaceArgs &a, int &rc);

} // namespace devires
