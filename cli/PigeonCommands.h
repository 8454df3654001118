#pragma once

#include <QString>

namespace devires {

struct Context;

// Entering and removing pigeons, a pigeon's history, and pigeons gone.
int cmdEnter(Context &c);
int cmdRemove(Context &c);
int cmdHistory(Context &c);
int cmdRetire(Context &c);

class RaceState;

// The ring of the race's entry that a RING argument names: the ring number,
// or a serial number of up to four digits as "enter" takes it. Empty when
// there is none (or several), which has then been told.
QString enteredRing(Context &c, const RaceState &state, const QString &typed);

} // namespace devires
