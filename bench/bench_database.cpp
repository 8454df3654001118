// Timings of the database work on a generated season of 2,000 pigeons,
// 60 races and 300 entries a race.
#include "bench/SeasonGenerator.h"
#include "database/Database.h"
#include "support/FileNames.h"
#include "database/Salvage.h"
#include "support/ScriptedMessages.h"
#include "shell/Session.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace devires;

namespace {

// The default-sized season, generated into a temporary folder, with the empty template copied in
// beside it.
struct SeasonFolder {
    SeasonFolder()
    {
        if (!createSeasonDatabase(dir.path()))
            qFatal("cannot generate the season database");
        QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(FileNames::Template));
    }
    QTemporaryDir dir;
};

SeasonFolder &season()
{
    // Static, so the season is generated once, on first use, and shared by every benchmark.
    static SeasonFolder folder;
    return folder;
}

double maxRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, getrusage reports ru_maxrss in kilobytes, so 204,800 gives 200 MB. It is the peak
    // for the whole process so far, not for one benchmark.
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_Regnskab(benchmark::State &state)
{
    Database db;
    if (!db.open(season().dir.filePath(FileNames::MemberDb)))
        state.SkipWithError("cannot open the season");
    double total = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        // Prepared inside the loop, so each round times the preparing of the query as well as the
        // reading of all its rows.
        Statement st = db.prepare(QStringLiteral("SELECT \"Beløb\", S FROM Q_Regnskab"));
        // Reset each round, so the counter gives the rows of a single pass.
        rows = 0;
        while (st.next()) {
            // The sum carries over from round to round, and DoNotOptimize keeps the compiler from
            // dropping the reads.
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
    if (!db.open(season().dir.filePath(FileNames::MemberDb)))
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
        // A fresh Session each round, so every open goes through the whole start-up path.
        Session session;
        session.appFolder = season().dir.path() + QLatin1Char('/');
        if (!OpenMemberDatabase(session, messages).ok())
            state.SkipWithError("cannot open");
    }
    state.counters["maxRSS_MB"] = maxRssMegabytes();
}
BENCHMARK(BM_OpenMemberDatabase)->Unit(benchmark::kMillisecond);

// Salvage of the season with one leaf of Deltagere overwritten, into a fresh
// copy of the template: both opens, the walk, the copy and the commit.
void BM_SalvageDamagedSeason(benchmark::State &state)
{
    const QDir dir(season().dir.path());
    const QString damagedPath = dir.filePath(QStringLiteral("salvage-damaged.mdb"));
    const QString freshPath = dir.filePath(QStringLiteral("salvage-fresh.mdb"));
    QFile::remove(damagedPath);
    if (!QFile::copy(dir.filePath(FileNames::MemberDb), damagedPath)) {
        state.SkipWithError("cannot copy the season");
        return;
    }
    qint64 page = 0, pageSize = 0;
    {
        Database db;
        // The dbstat virtual table lists each table's pages; the leaf pages of Deltagere are taken
        // in page order.
        const auto leaves = db.open(damagedPath)
            ? db.select(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Deltagere' AND pagetype = 'leaf' ORDER BY pageno"))
            : std::nullopt;
        if (!leaves || leaves->empty()) {
            state.SkipWithError("cannot find the leaves of Deltagere");
            return;
        }
        // The middle leaf is chosen, so the damage lies inside the table rather than at either
        // end.
        page = (*leaves)[leaves->size() / 2][0].toInt();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    {
        QFile f(damagedPath);
        // Pages are numbered from 1, so page 10 with a page size of 4,096 starts at byte 36,864.
        // The whole page is overwritten with one repeated byte.
        if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize) || f.write(QByteArray(int(pageSize), '\xA5')) != pageSize) {
            state.SkipWithError("cannot damage the copy");
            return;
        }
    }
    qint64 saved = 0;
    for (auto _ : state) {
        // Making the fresh copy of the template is left out of the timing, and the owner gets
        // write access so the salvage can write into it.
        state.PauseTiming();
        QFile::remove(freshPath);
        const bool copied = QFile::copy(dir.filePath(FileNames::Template), freshPath)
            && QFile::setPermissions(freshPath, QFile::permissions(freshPath) | QFile::WriteOwner);
        state.ResumeTiming();
        Database damaged, fresh;
        SalvageReport report;
        QString error;
        if (!copied || !damaged.open(damagedPath) || !fresh.open(freshPath) || !SalvageRows(damaged, fresh, report, error)) {
            state.SkipWithError("salvage failed");
            // The loop ends at the first failure instead of failing again in each later round.
            break;
        }
        state.PauseTiming();
        // Counting the saved rows is untimed; the counter shows the count from the last round.
        saved = fresh.scalar(QStringLiteral("SELECT count(*) FROM Deltagere")).toInt();
        state.ResumeTiming();
    }
    state.counters["saved_entries"] = double(saved);
}
BENCHMARK(BM_SalvageDamagedSeason)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
