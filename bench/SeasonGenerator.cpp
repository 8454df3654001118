/*
 * Fills an open database with a deterministic season inside one transaction: fixed loft settings,
 * stakes and limits, then stations, pigeons, races and their entries. Every step is chained on one
 * ok flag, so the first failure stops all later loops. The ring strings are kept in order so that
 * entries and results can pick pigeons by index. createSeasonDatabase first creates the file and
 * its schema from the template.
 */
#include "bench/SeasonGenerator.h"

#include "database/Database.h"
#include "database/Schema.h"

#include <QDate>

namespace devires {

bool generateSeason(Database &db, const SeasonSize &size)
{
    Transaction tx(db);
    bool ok = db.execute(QStringLiteral("UPDATE Generelt SET Foreningsnr = '0815', Foreningsnavn = 'Brevduefor. Øst',"
                                        " Slagnr = '123', Slagnavn = 'Solhøj', Sektion = '04'"))
        && db.execute(QStringLiteral("INSERT INTO Indskud VALUES ('ZEF', 5,5,10,10,20,20, 5,5,10,10,20,20, 10,10,20,20, 25)"))
        && db.execute(QStringLiteral("INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 4,4,8,8,16,16, 8,8,16,16, 20)"))
        && db.execute(QStringLiteral("INSERT INTO Markering VALUES (10, 8, 6, 5, 4)"));
    // Three zero-padded digits, 37.5 apart: s = 7 gives "007" at 362.5.
    for (int s = 1; ok && s <= 20; ++s)
        ok = db.execute(QStringLiteral("INSERT INTO Stationer VALUES (?, ?, ?)"),
                        {QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')), QStringLiteral("Station %1").arg(s),
                         100.0 + 37.5 * s});

    Statement pigeon = db.prepare(QStringLiteral("INSERT INTO Duer (Ringnummer, \"Køn\", Aktiv) VALUES (?, ?, -1)"));
    const QString sexes[] = {QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("X")};
    QStringList rings;
    for (int p = 0; ok && p < size.pigeons; ++p) {
        // p = 50 gives "200-12-5950": 200 + 50 % 50, then 10 + 50 % 6, then 50 * 7919 % 10000
        // padded to four digits.
        const QString ring = QStringLiteral("%1-%2-%3")
                                 .arg(200 + p % 50)
                                 .arg(10 + p % 6)
                                 .arg((p * 7919) % 10000, 4, 10, QLatin1Char('0'));
        rings << ring;
        pigeon.reset();
        ok = pigeon.bindAll({ring, sexes[p % 3]}) && pigeon.run();
    }

    const QString codes[] = {QStringLiteral("91"), QStringLiteral("92"), QStringLiteral("95"),
                             QStringLiteral("89"), QStringLiteral("97"), QStringLiteral("94")};
    Statement race = db.prepare(QStringLiteral(
        "INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Sliptid, Kl_P, Kl_E, Gebyr, \"Tillæg_Due\","
        " \"Tillæg_Fast\", GebyrSlag, GratisDuer, MaxAntDuer) VALUES (?, ?, ?, ?, '07:30', -1, -1, 150, 25, 1000, 200, 0, 400)"));
    Statement loftGame = db.prepare(QStringLiteral("INSERT INTO Slagspil VALUES (?, ?)"));
    Statement entry = db.prepare(QStringLiteral(
        "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue, SektionA, SektionB, GruppeA, GruppeB, Pulje, Elite,"
        " Forening, DueMarkering) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Statement result = db.prepare(QStringLiteral(
        "INSERT INTO Statistik (Statistiktype, Uge, KK, Hastighed, Ringnummer, Kodenr, \"Nr egne\", \"Antal egne\","
        " Station, Sektionspoint) VALUES ('S', ?, ?, ?, ?, 123, ?, ?, ?, ?)"));
    for (int r = 0; ok && r < size.races; ++r) {
        // With six races a week, r = 13 is week 16, slot 1, code "92"; slots past the six listed
        // codes get 10 + slot.
        const int week = 14 + r / size.racesPerWeek;
        const int slot = r % size.racesPerWeek;
        const QString code = slot < 6 ? codes[slot] : QString::number(10 + slot);
        race.reset();
        const QString station = QStringLiteral("%1").arg(1 + r % 20, 3, 10, QLatin1Char('0'));
        // Each week is released seven days after the one before, so r = 13 is released 14 days
        // after r = 0.
        ok = race.bindAll({week, code, station, QDate(2015, 4, 4).addDays(7 * (r / size.racesPerWeek))})
            && race.run();
        // Races 0, 3, 6 and so on get a loft-game row.
        if (ok && r % 3 == 0) {
            loftGame.reset();
            ok = loftGame.bindAll({week, code}) && loftGame.run();
        }
        for (int e = 0; ok && e < size.entriesPerRace; ++e) {
            // r = 2, e = 3 picks index (262 + 21) % pigeons, which is 283 with 2,000 pigeons.
            const int p = (r * 131 + e * 7) % size.pigeons;
            // Empty when (p + salt) % 4 is 0, else 1 to 6: p = 283 gives empty with salt 1 and 285
            // % 6 + 1 = 4 with salt 2.
            const auto cls = [&](int salt) { return (p + salt) % 4 == 0 ? Value() : Value((p + salt) % 6 + 1); };
            entry.reset();
            ok = entry.bindAll({week, code, rings[p], Value(e % 10 == 0), cls(1), cls(2), cls(3), cls(5),
                                Value(e % 2 == 0), Value(e % 3 == 0), e % 5 == 0 ? Value(QStringLiteral("K1")) : Value(),
                                Value(e % 7 == 0)})
                && entry.run();
            if (ok && size.withResults) {
                // Every ninth pigeon did not home.
                const double speed = e % 9 == 8 ? 0.0 : 1500.0 - e * 1.5 - (r % 7) * 20.0;
                result.reset();
                // Place e + 1 of entriesPerRace; section points 30 − e for the first 30 entries,
                // so e = 29 scores 1 and later entries 0.
                ok = result.bindAll({QStringLiteral("%1").arg(week, 2, 10, QLatin1Char('0')), code, speed, rings[p], e + 1,
                                     size.entriesPerRace, station, e < 30 ? 30.0 - e : 0.0})
                    && result.run();
            }
        }
    }
    // The commit is reached only when every insert succeeded.
    return ok && tx.commit();
}

bool createSeasonDatabase(const QString &folder, const SeasonSize &size)
{
    Database db;
    // Short-circuits: no schema without a created file, and no season without the schema.
    return db.create(folder + QStringLiteral("/medldata.mdb")) && Schema::createTemplate(db) && generateSeason(db, size);
}

} // namespace devires
