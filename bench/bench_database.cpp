// Timings of the database work on a generated season of 2,000 pigeons,
// 60 races and 300 entries a race.
#include "bench/SeasonGenerator.h"
#include "database/Database.h"
#include "support/ScriptedMessages.h"
#include "shell/Session.h"
#include "shell/Startup.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace devires;

namespace {

struct SeasonFolder {
    SeasonFolder()
    {
        if (!createSeasonDatabase(dir.path()))
            qFatal("cannot generate the season database");
        QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(QStringLiteral("TOM.MDB")));
    }
    QTemporaryDir dir;
};

SeasonFolder &season()
{
    static SeasonFolder folder;
    return folder;
}

double maxRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_Regnskab(benchmark::State &state)
{
    Database db;
    if (!db.open(season().dir.filePath(QStringLiteral("medldata.mdb"))))
        state.SkipWithError("cannot open the season");
    double total = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare(QStringLiteral("SELECT \"Beløb\", S FROM Q_Regnskab"));
        rows = 0;
        while (st.next()) {
            total += st.value(0).toDouble() + st.value(1).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["rows"] = double(rows);
    state.counters["maxRSS_MB"] = maxRssMegabytes();
}
BENCHMARK(BM_Regnskab)->Unit(benchmark::kMillisecond);

void BM_EntryFormPadded(benchmark::State &state)
{
    Database db;
    if (!db.open(season().dir.filePath(QStringLiteral("medldata.mdb"))))
        state.SkipWithError("cannot open the season");
    qint64 rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare(QStringLiteral("SELECT * FROM Q_Anmeld WHERE Uge = 20"));
        rows = 0;
        while (st.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_EntryFormPadded)->Unit(benchmark::kMillisecond);

// The database part of the start-up: open, schema check, settings.
void BM_OpenMemberDatabase(benchmark::State &state)
{
    ScriptedMessages messages;
    for (auto _ : state) {
        Session session;
        session.appFolder = season().dir.path() + QLatin1Char('/');
        if (!OpenMemberDatabase(session, messages))
            state.SkipWithError("cannot open");
    }
    state.counters["maxRSS_MB"] = maxRssMegabytes();
}
BENCHMARK(BM_OpenMemberDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
