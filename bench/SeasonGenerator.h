#pragma once

#include <QString>

namespace devires {

class Database;

struct SeasonSize {
    int pigeons = 2000;
    int races = 60;
    int entriesPerRace = 300;
    int racesPerWeek = 6;
    bool withResults = false; // a result in Statistik for every entry
};

// Fills a template database with a generated season: loft identity, stakes,
// limits, stations, pigeons, races (mixed colour codes, a third with the loft
// game) and entries with a spread of games. Deterministic.
bool generateSeason(Database &db, const SeasonSize &size = {});

// Creates <folder>/medldata.mdb from the built template and fills it.
bool createSeasonDatabase(const QString &folder, const SeasonSize &size = {});

} // namespace devires
