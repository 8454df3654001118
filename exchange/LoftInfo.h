#pragma once

#include "support/Outcome.h"

#include <QString>

namespace devires {

class Database;

// What the Slaginfo window shows and stores: the loft identity as the
// imports recorded it, and whether the loft has an electronic timing system
// (E_anlæg of the Generelt row, read by the reports).
namespace LoftInfo {

struct Shown {
    QString forening; // Foreningsnr - Foreningsnavn; Null shows as nothing
    QString slag;     // Slagnr - Slagnavn
    bool electronic = false;
};

// Failed with "Fejl ved læsning af slaginfo." when Generelt has no row, and
// with the error's description when it cannot be read.
Outcome read(Database &db, Shown *shown);
// Stores E_anlæg in the first Generelt row; failures as read().
Outcome saveElectronic(Database &db, bool electronic);

} // namespace LoftInfo
} // namespace devires
