// The entry window's work with real widgets (offscreen platform) on a
// generated season: choosing a race, one game key, opening a window.
#include "bench/SeasonGenerator.h"
#include "database/Settings.h"
#include "entry/ui/AnmeldWindow.h"
#include "entry/ui/EntryGridView.h"
#include "shell/Session.h"
#include "support/FileNames.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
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
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 700);
    window.show();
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
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 700);
    window.show();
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
