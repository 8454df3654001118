#pragma once

#include "database/DbError.h"
#include "database/Row.h"
#include "database/Settings.h"
#include "entry/EntryColumns.h"

#include <QString>

#include <array>
#include <optional>

namespace devires {

class Database;

// What a race's colour code says about it. Codes are compared as text.
namespace ColourCode {
// "90" up to but not including "95": the federation races.
bool isFederation(const QString &code);
// "95" and "96": the section races.
bool isSection(const QString &code);
// "90" up to but not including "97": a pigeon may fly only one of these a week.
bool isOncePerWeek(const QString &code);
// "91": the one race with group games.
bool hasGroupGames(const QString &code);
} // namespace ColourCode

// The limits, stakes and column locks of one race, worked out from its row
// of Kapflyvninger and the loaded stakes and marking limits.
struct RaceRules {
    std::optional<int> maxAntDuer; // no value: no limit on the number of entries
    int maxSport = 0;              // entries that may be sport pigeons
    int maxMark = 0;               // entries that may be marked; 0: no marking
    StakeSet stakes;               // FederationStakes or SectionStakes
    bool offersLoftGame = false;   // Slagspil_S
    std::array<bool, EntryColumn::Count> locked{};

    // The lock that counts for a column: that of its value column.
    bool isLocked(int column) const
    {
        return column >= 0 && column < EntryColumn::Count && locked[size_t(EntryColumn::valueColumn(column))];
    }
    // The stake of class 1..6 for a section or group column (A or B).
    double classStake(int column, int classNumber) const;
};

// The sport-pigeon limit when the race sets none.
int DefaultMaxSport(const QString &code, const QString &lmu, const MarkingLimits &limits);

// The race's limit on entries from its stored MaxAntDuer: no value, no limit.
std::optional<int> EntryLimitOf(const Value &maxAntDuer);

// `race` is a row of Kapflyvninger (Farvekode, Slagspil_S, MaxAntDuer,
// MaxAntSport, MaxAntMark, LMU, Kl_P, Kl_E, Kl_Z, Kl_R).
RaceRules RulesForRace(const Row &race, const Settings &settings);

// The rules of the race as the file holds it now, for a write that must
// not trust what a window read before. No value, with the reason in
// `error`, when it cannot be read or the race is no longer there.
std::optional<RaceRules> RulesInFile(Database &db, int week, const QString &colourCode, const Settings &settings,
                                     DbError *error);

// The limit of a counted game (the value column Sportsdue or DueMarkering)
// of the race as the file holds it now.
std::optional<int> CountedLimitInFile(Database &db, int week, const QString &colourCode, int valueColumn,
                                      const Settings &settings, DbError *error);

// The race asked for is not in the file (another program removed it).
DbError RaceGoneError();

} // namespace devires
