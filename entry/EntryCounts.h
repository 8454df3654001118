#pragma once

namespace devires {

class RaceEntries;

// The counts of a race's entries that the window shows and the limits test.
struct EntryCounts {
    int antDuer = 0;  // entries
    int antSport = 0; // sport pigeons
    int antMark = 0;  // marked entries
    int hanner = 0;   // Køn "A"
    int hunner = 0;   // Køn "U"
    int unger = 0;    // Køn "X"

    bool operator==(const EntryCounts &) const = default;
};

// Counts every entry; the sex is read without regard to case, and any other
// sex (or none) counts in none of the three.
EntryCounts CalcAntal(const RaceEntries &entries);

} // namespace devires
