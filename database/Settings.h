#pragma once

#include "database/Database.h"

#include <array>

namespace devires {

class Messages;

// One set of stake amounts, in whole currency units; 0 where the column is
// Null or no row was found.
struct StakeSet {
    std::array<double, 6> A_Klasse{};
    std::array<double, 6> B_Klasse{};
    double Kl_P = 0;
    double Kl_E = 0;
    double Kl_Z = 0;
    double Kl_R = 0;
    double Slagspil = 0;

    bool operator==(const StakeSet &) const = default;
};

// The five sport-pigeon limits of table Markering.
struct MarkingLimits {
    int Sport_ZEF_L = 0;
    int Sport_ZEF_M = 0;
    int Sport_ZEF = 0;
    int Sport_Sektion = 0;
    int Sport_Privat = 0;

    bool operator==(const MarkingLimits &) const = default;
};

// The stakes and limits that the entry window reads for every race, loaded
// once from the database.
struct Settings {
    StakeSet FederationStakes; // the Indskud row whose Regi is "ZEF"
    StakeSet SectionStakes;    // the other row
    MarkingLimits Limits;      // first row of Markering
};

// Replaces all of settings from Indskud and Markering. On an error the values
// loaded so far stay, the rest are 0, and the error's description is shown
// in a "Fejl" box; the result is then false.
bool LoadSettings(Database &db, Settings &settings, Messages &messages);

} // namespace devires
