// The entry window's and the pigeon register's work with real widgets
// (offscreen platform) on a generated season: choosing a race, one game key,
// opening a window, entering pigeons, the register's keys.
#include "bench/SeasonGenerator.h"
#include "database/Settings.h"
#include "entry/ui/AnmeldWindow.h"
#include "entry/ui/EntryGridView.h"
#include "register/ui/DuebestWindow.h"
#include "shell/Session.h"
#include "support/FileNames.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace devires;

namespace {

struct Season {
    Season()
    {
        if (!createSeasonDatabase(dir.path()) || !session.memberDb.open(dir.filePath(FileNames::MemberDb))
            || !LoadSettings(session.memberDb, session.settings, messages))
            qFatal("cannot generate the season database");
        session.currentWeek = 20;
    }
    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages; // answers every question with its default
};

Season &season()
{
    static Season s;
    return s;
}

// An entry window on the stack, shown at a fixed size.
void show(Anmeld &window)
{
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 700);
    window.show();
}

void choose(Anmeld &window, const QString &code)
{
    window.findChild<QComboBox *>(QStringLiteral("cboKFK"))->setEditText(code);
    window.raceChosen();
}

// Week 20 of the season has races 91, 92, 95, 89, 97 and 94 with 300
// entries each; two of them are chosen in turn, so that each is a change.
void BM_SelectRace(benchmark::State &state)
{
    Anmeld window(season().session, season().messages);
    show(window);
    bool first = true;
    for (auto _ : state) {
        choose(window, first ? QStringLiteral("91") : QStringLiteral("92"));
        QCoreApplication::processEvents();
        first = !first;
    }
    state.counters["rows"] = window.grid()->model()->rowCount();
}
BENCHMARK(BM_SelectRace)->Unit(benchmark::kMillisecond);

// Space in the pool column: the game written, the row moved on.
void BM_GameKey(benchmark::State &state)
{
    Anmeld window(season().session, season().messages);
    show(window);
    choose(window, QStringLiteral("92"));
    EntryGridView *grid = window.grid();
    const int rows = grid->model()->rowCount();
    grid->setCurrentIndex(grid->model()->index(0, EntryColumn::IsPulje));
    for (auto _ : state) {
        if (grid->currentIndex().row() == rows - 1)
            grid->setCurrentIndex(grid->model()->index(0, EntryColumn::IsPulje));
        QTest::keyClick(grid, Qt::Key_Space);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GameKey)->Unit(benchmark::kMillisecond);

// Space in the sport-pigeon column of one entry, on and off in turn: the
// race's sport pigeons counted in the file inside the write. The limit is
// raised first, so that no key is refused.
void BM_SportPigeonKey(benchmark::State &state)
{
    if (!season().session.memberDb.execute(
            QStringLiteral("UPDATE Kapflyvninger SET MaxAntSport = 1000 WHERE Uge = 20 AND Farvekode = '92'")))
        qFatal("cannot raise the limit");
    Anmeld window(season().session, season().messages);
    show(window);
    choose(window, QStringLiteral("92"));
    EntryGridView *grid = window.grid();
    const QString before = grid->model()->index(0, EntryColumn::IsSportsdue).data().toString();
    for (auto _ : state) {
        grid->setCurrentIndex(grid->model()->index(0, EntryColumn::IsSportsdue));
        QTest::keyClick(grid, Qt::Key_Space);
        QCoreApplication::processEvents();
    }
    // An odd number of keys leaves the entry toggled, an even number as it was.
    const bool toggled = state.iterations() % 2 == 1;
    if ((grid->model()->index(0, EntryColumn::IsSportsdue).data().toString() != before) != toggled)
        qFatal("the sport-pigeon key was not written");
}
BENCHMARK(BM_SportPigeonKey)->Unit(benchmark::kMillisecond);

void BM_OpenEntryWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *window = new Anmeld(season().session, season().messages);
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEntryWindow)->Unit(benchmark::kMillisecond);

// "Anmeld" with 50 pigeons selected in race 91 (300 entries): the rows
// written, the grid, the list and the counts refreshed. The pigeons are
// taken out again between the rounds, untimed.
void BM_EnterFiftyPigeons(benchmark::State &state)
{
    Session &session = season().session;
    Anmeld window(session, season().messages);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 700);
    window.show();
    choose(window, QStringLiteral("91"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstDuer"));
    auto *enter = window.findChild<QPushButton *>(QStringLiteral("cmdAnmeld"));
    const int before = window.grid()->model()->rowCount();
    for (auto _ : state) {
        state.PauseTiming();
        list->clearSelection();
        for (int i = 0; i < 50; ++i)
            list->item(i)->setSelected(true);
        state.ResumeTiming();

        enter->click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (window.grid()->model()->rowCount() != before + 50)
            qFatal("the pigeons were not entered");
        session.memberDb.execute(QStringLiteral("DELETE FROM Deltagere WHERE Uge = 20 AND Farvekode = '91'"
                                                " AND Ringnummer IN (SELECT Ringnummer FROM Deltagere"
                                                " WHERE Uge = 20 AND Farvekode = '91' ORDER BY rowid DESC LIMIT 50)"));
        Q_EMIT session.notices.entriesChanged(20, QStringLiteral("91"));
        state.ResumeTiming();
    }
    state.counters["rows"] = before;
}
BENCHMARK(BM_EnterFiftyPigeons)->Unit(benchmark::kMillisecond);

void BM_OpenRegister(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        auto *window = new Duebest(season().session, season().messages);
        window->resize(400, 600);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        rows = window->grid()->model()->rowCount();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond);

// Space in the register's "Udgået" column with two entry windows open, whose
// lists follow at once.
void BM_GoneKeyWithTwoEntryWindows(benchmark::State &state)
{
    Session &session = season().session;
    std::vector<std::unique_ptr<Anmeld>> entryWindows;
    for (const char *code : {"91", "92"}) {
        entryWindows.push_back(std::make_unique<Anmeld>(session, season().messages));
        entryWindows.back()->setAttribute(Qt::WA_DeleteOnClose, false);
        entryWindows.back()->resize(1000, 700);
        entryWindows.back()->show();
        choose(*entryWindows.back(), QString::fromLatin1(code));
    }
    Duebest reg(session, season().messages);
    reg.setAttribute(Qt::WA_DeleteOnClose, false);
    reg.show();
    QTableView *grid = reg.grid();
    const int rows = grid->model()->rowCount();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    for (auto _ : state) {
        if (grid->currentIndex().row() == rows - 1)
            grid->setCurrentIndex(grid->model()->index(0, 2));
        QTest::keyClick(grid, Qt::Key_Space);
        QCoreApplication::processEvents();
    }
    // Every pigeon back in the loft for the benchmarks after this one.
    session.memberDb.execute(QStringLiteral("UPDATE Duer SET \"Udgået\" = 0"));
}
BENCHMARK(BM_GoneKeyWithTwoEntryWindows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
