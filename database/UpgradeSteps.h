#pragma once

#include <array>

namespace devires {

class UpgradeRun;

// The numbered steps of the in-place upgrade. Step n brings a database of
// version n or below one version further; each tolerates the objects it would
// create being there already, so a step can run again on a newer database.
namespace UpgradeSteps {

// Generelt.Sektion; table Dummy and 100 more Dummy rows; Q_Anmeld_Tom.
void step1(UpgradeRun &run);
// Q_DuerPrFlyvning final; creates the accounting and race-journal queries.
void step2(UpgradeRun &run);
// Generelt.E_anlæg, Duer.Udgået; new texts of three queries.
void step3(UpgradeRun &run);
// Table Statistik and Q_Statistik.
void step4(UpgradeRun &run);
// Kapflyvninger.GratisDuer, set to 0 in every race; new texts of six queries.
void step5(UpgradeRun &run);
// Kapflyvninger.MaxAntDuer and MaxAntSport.
void step6(UpgradeRun &run);
// Kapflyvninger.MaxAntMark and GebyrSlag (0), Deltagere.DueMarkering (false);
// the final texts of six queries.
void step7(UpgradeRun &run);
// Deltagere.Forening becomes text(10), keeping its values.
void step8(UpgradeRun &run);
// Deltagere.Kommentarer; table Kapflyvninger_X with its unique index.
void step9(UpgradeRun &run);

struct Step {
    int number;
    void (*run)(UpgradeRun &);
};

// Every step in ascending order.
inline constexpr std::array<Step, 9> All{{
    {1, step1}, {2, step2}, {3, step3}, {4, step4}, {5, step5},
    {6, step6}, {7, step7}, {8, step8}, {9, step9},
}};

} // namespace UpgradeSteps
} // namespace devires
