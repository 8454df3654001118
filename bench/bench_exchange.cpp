// The race-programme import of a generated programme (10,000 pigeons, 500
// races, 200 stations) beside plain SQLite inserting the same rows in one
// transaction with prepared statements, both in the same run; the copy kept
// for undo timed apart; the export of a week of 20 races with 300 entries.
#include "bench/SeasonGenerator.h"
#include "database/Database.h"
#include "exchange/EntriesExport.h"
#include "exchange/ImportUndo.h"
#include "exchange/ProgrammeImport.h"
#include "shell/Session.h"
#include "support/Cp1252.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace devires;

namespace {

// The import and the plain inserts both use these sizes, so both write the same number of rows.
constexpr int Pigeons = 10000, Races = 500, Stations = 200;

QString station(int s) { return QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')); }
// p = 1234 gives "434-15-1234": 100 + 1234 % 900, then p padded to four digits.
QString ring(int p) { return QStringLiteral("%1-15-%2").arg(100 + p % 900).arg(p, 4, 10, QLatin1Char('0')); }
// Twenty races a week from week 14: r = 45 is week 16 with code "15" (10 + 45 % 20), and the 500
// races reach week 38.
int raceWeek(int r) { return 14 + r / 20; }
QString raceCode(int r) { return QString::number(10 + r % 20); }

// The programme file of the loft of the generated season.
QByteArray programmeFile()
{
    // Fixed-width records, each line starting with its record digit; the loft, stakes and limits
    // of the generated season.
    QStringList lines{QStringLiteral("0    0815Brevduefor. Øst"), QStringLiteral("1123Solhøj"),
                      QStringLiteral("20806100504"),
                      QStringLiteral("3D005005010010020020005005010010020020010010020020025"),
                      QStringLiteral("3S004004008008016016004004008008016016008008016016020")};
    // The distance is seven zero-padded digits: s = 1 gives "0100375".
    for (int s = 1; s <= Stations; ++s)
        lines << QStringLiteral("4%1%2Station %3").arg(station(s)).arg(100000 + 375 * s, 7, 10, QLatin1Char('0')).arg(s);
    // Each race line has a two-digit week, a code and a station that cycles through all 200, then
    // the same fixed fields for every race.
    for (int r = 0; r < Races; ++r)
        lines << QStringLiteral("5%1").arg(raceWeek(r), 2, 10, QLatin1Char('0')) + raceCode(r) + station(1 + r % Stations)
                + QStringLiteral("1505150730LXX  X   000150000025001000000400   000000200");
    // The sex cycles A, U, X with p % 3.
    for (int p = 0; p < Pigeons; ++p)
        lines << QStringLiteral("6") + ring(p) + QStringLiteral("AUX").mid(p % 3, 1) + QStringLiteral("X");
    lines << QStringLiteral("704");
    QByteArray bytes;
    // Each line is encoded to Windows-1252 and ends with CRLF.
    for (const QString &line : std::as_const(lines))
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

struct SeasonFolder {
    SeasonFolder()
    {
        if (!createSeasonDatabase(program.path()))
            qFatal("cannot generate the season database");
        session.appFolder = program.path() + QLatin1Char('/');
        if (!session.memberDb.open(program.filePath(QStringLiteral("medldata.mdb"))))
            qFatal("cannot open the season database");
        QFile file(program.filePath(QStringLiteral("SLAG123.TXT")));
        // The programme file is written once, beside the member database, when the folder is first
        // built.
        if (!file.open(QIODevice::WriteOnly) || file.write(programmeFile()) < 0)
            qFatal("cannot write the programme file");
    }
    QString file() const { return program.filePath(QStringLiteral("SLAG123.TXT")); }

    QTemporaryDir program;
    Session session;
};

SeasonFolder &folder()
{
    static SeasonFolder f;
    return f;
}

// The yardstick: the same deletes and rows through the SQLite C interface,
// one transaction, one prepared statement per table.
bool plainInserts(sqlite3 *db)
{
    const auto exec = [db](const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    // Everything runs in one transaction; the ok chain stops at the first failing statement, and
    // COMMIT is then never reached.
    bool ok = exec("BEGIN") && exec("DELETE FROM Duer") && exec("DELETE FROM Kapflyvninger") && exec("DELETE FROM Stationer")
        && exec("DELETE FROM Indskud") && exec("DELETE FROM Markering")
        && exec("INSERT INTO Markering VALUES (10, 8, 6, 5, 4)")
        && exec("INSERT INTO Indskud VALUES ('ZEF', 5,5,10,10,20,20, 5,5,10,10,20,20, 10,10,20,20, 25)")
        && exec("INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 4,4,8,8,16,16, 8,8,16,16, 20)");
    const auto each = [&](const char *sql, int n, const std::function<void(sqlite3_stmt *, int)> &bind) {
        sqlite3_stmt *st = nullptr;
        // A failed prepare leaves st null and skips the rows; sqlite3_finalize on null does
        // nothing.
        ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < n; ++i) {
            // Resetting before each row lets one prepared statement insert every row; all
            // parameters are bound again for each row.
            sqlite3_reset(st);
            bind(st, i);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt *st, int i, const QString &v) {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer is freed when the
        // lambda returns.
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    each("INSERT INTO Stationer (Nr, Afstand, Navn) VALUES (?, ?, ?)", Stations, [&](sqlite3_stmt *st, int s) {
        // i counts from 0 while stations are numbered from 1, hence s + 1.
        text(st, 1, station(s + 1));
        // The file's distance divided by 1000: station 1's 100375 becomes 100.375.
        sqlite3_bind_double(st, 2, (100000 + 375 * (s + 1)) / 1000.0);
        text(st, 3, QStringLiteral("Station %1").arg(s + 1));
    });
    each("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Sliptid, LMU, Kl_P, Kl_E, Slagspil_S, Gebyr,"
         " \"Tillæg_Due\", \"Tillæg_Fast\", GratisDuer, MaxAntDuer, MaxAntSport, MaxAntMark, GebyrSlag)"
         " VALUES (?, ?, ?, '2015-05-15', '07:30', 'L', -1, -1, -1, 150, 25, 1000, 0, 400, NULL, 0, 200)",
         Races, [&](sqlite3_stmt *st, int r) {
             sqlite3_bind_int(st, 1, raceWeek(r));
             text(st, 2, raceCode(r));
             text(st, 3, station(1 + r % Stations));
         });
    each("INSERT INTO Duer (Ringnummer, \"Køn\", Aktiv) VALUES (?, ?, -1)", Pigeons, [&](sqlite3_stmt *st, int p) {
        text(st, 1, ring(p));
        text(st, 2, QStringLiteral("AUX").mid(p % 3, 1));
    });
    return ok && exec("UPDATE Generelt SET Sektion = '04'") && exec("COMMIT");
}

template<typename F>
double milliseconds(F &&f, int runs)
{
    // Keeps the fastest of the runs; starting at 1e9 ms means the first run always replaces it.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The whole import as the user runs it, copy for undo included. Counters,
// the best of nine runs each in the same process: the import, the copy
// alone, plain SQLite's inserts, and the import against plain SQLite with
// and without the copy.
void BM_ImportProgramme(benchmark::State &state)
{
    SeasonFolder &f = folder();
    for (auto _ : state) {
        ScriptedMessages quiet;
        // Each timed round is the whole import, copy for undo included.
        if (!ProgrammeImport(f.session, quiet).run(f.file(), false).ok())
            state.SkipWithError("import failed");
    }
    // The counters come from separate untimed runs, best of nine each, all in this process, so the
    // ratios compare like with like.
    const double import = milliseconds([&] { ScriptedMessages quiet; ProgrammeImport(f.session, quiet).run(f.file(), false); }, 9);
    const double copy = milliseconds([&] {
        ImportUndo::UndoPoint undo;
        ScriptedMessages quiet;
        // The copy is kept only when staging succeeded.
        if (undo.stage(f.session.memberDb, f.session.appFolder, quiet).ok())
            undo.keep();
    }, 9);
    bool plainOk = true;
    // Runs after the imports on the same database; the plain inserts delete those rows first.
    // plainOk stays false once any run fails.
    const double plain = milliseconds([&] { plainOk = plainInserts(f.session.memberDb.handle()) && plainOk; }, 9);
    if (!plainOk)
        state.SkipWithError("plain inserts failed");
    state.counters["import_ms"] = import;
    state.counters["copy_ms"] = copy;
    state.counters["plain_sqlite_ms"] = plain;
    // The whole import against plain SQLite, copy included: the strict figure.
    state.counters["import_vs_plain"] = import / plain;
    // Takes the copy's best time out of the import's. For example, import 300 ms, copy 100 ms and
    // plain 50 ms give ratios of 6 and 4.
    state.counters["import_without_copy_vs_plain"] = (import - copy) / plain;
    // Counts the pigeons left by the last run, which was plain SQLite's: 10,000 when it succeeded.
    state.counters["pigeons"] = double(f.session.memberDb.scalar(QStringLiteral("SELECT count(*) FROM Duer")).toInt());
}
BENCHMARK(BM_ImportProgramme)->Unit(benchmark::kMillisecond);

// The copy kept for undo, alone.
void BM_ImportKeepCopy(benchmark::State &state)
{
    SeasonFolder &f = folder();
    for (auto _ : state) {
        ImportUndo::UndoPoint undo;
        ScriptedMessages quiet;
        // A round fails if either the staging or the keeping fails.
        if (!undo.stage(f.session.memberDb, f.session.appFolder, quiet).ok() || !undo.keep().ok())
            state.SkipWithError("copy failed");
    }
    state.counters["MB"] = double(QFile(f.program.filePath(QStringLiteral("medldata.mdb"))).size()) / 1e6;
}
BENCHMARK(BM_ImportKeepCopy)->Unit(benchmark::kMillisecond);

// Plain SQLite inserting the same rows, the yardstick of the import.
void BM_PlainSqliteInserts(benchmark::State &state)
{
    SeasonFolder &f = folder();
    for (auto _ : state) {
        if (!plainInserts(f.session.memberDb.handle()))
            state.SkipWithError("plain inserts failed");
    }
}
BENCHMARK(BM_PlainSqliteInserts)->Unit(benchmark::kMillisecond);

// A week of 20 races with 300 entries each, and their loft games.
void BM_ExportWeek(benchmark::State &state)
{
    SeasonFolder &f = folder();
    Database &db = f.session.memberDb;
    {
        Transaction tx(db);
        // Week 45 is emptied first, so the rows added below are the same however often this
        // benchmark runs.
        bool ok = db.execute(QStringLiteral("DELETE FROM Kapflyvninger WHERE Uge = 45"))
            && db.execute(QStringLiteral("DELETE FROM Deltagere WHERE Uge = 45"));
        // The first 300 pigeons by ring number; a failed select leaves the races without entries.
        const auto rings = db.select(QStringLiteral("SELECT Ringnummer FROM Duer ORDER BY Ringnummer LIMIT 300"));
        for (int r = 0; ok && r < 20; ++r) {
            const QString code = QString::number(70 + r);
            // Codes 70 to 89; OR IGNORE keeps a loft-game row already present for a code without
            // failing the transaction.
            ok = db.execute(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (45, ?)"), {code})
                && db.execute(QStringLiteral("INSERT OR IGNORE INTO Slagspil VALUES (45, ?)"), {code});
            for (const Row &row : rings.value_or(std::vector<Row>{}))
                ok = ok && db.execute(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, SektionA, Pulje, Forening)"
                                                     " VALUES (45, ?, ?, 2, -1, 'K1')"),
                                      {code, row[0]});
        }
        if (!ok || !tx.commit()) {
            state.SkipWithError("cannot add the week");
            return;
        }
    }
    QDir(f.program.path()).mkdir(QStringLiteral("ud"));
    const QString out = f.program.filePath(QStringLiteral("ud"));
    for (auto _ : state) {
        ScriptedMessages yes({Messages::Yes});
        // Each round exports week 45 into the ud folder, with a scripted Yes as the answer.
        if (!EntriesExport(f.session, yes).run(QStringLiteral("45"), out).ok())
            state.SkipWithError("export failed");
    }
    QString loft, error;
    // lines() also fills the loft and error strings; a failed read counts as 0 lines.
    state.counters["lines"] = double(EntriesExport::lines(db, 45, &loft, &error).value_or(QStringList()).size());
    // The part that is the program's own work: reading the week and
    // composing the records; the rest is writing and flushing the file.
    state.counters["records_ms"] = milliseconds([&] { EntriesExport::lines(db, 45, &loft, &error); }, 5);
}
BENCHMARK(BM_ExportWeek)->Unit(benchmark::kMillisecond);

} // namespace

// Generates main(), which runs the registered benchmarks.
BENCHMARK_MAIN();
