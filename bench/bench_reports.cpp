// Timings of the reports on generated seasons: the rows of each report for
// one week; for a week of 20 races with 300 entries each the entry form to
// PDF and its pagination alone; a preview window with its first page.
#include "bench/SeasonGenerator.h"
#include "reports/PreparePrint.h"
#include "reports/ReportOutput.h"
#include "reports/engine/Pagination.h"
#include "reports/ui/ReportForm.h"
#include "shell/Session.h"
#include "support/FileNames.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace devires;

namespace {

struct Season {
    explicit Season(const SeasonSize &size)
    {
        if (!createSeasonDatabase(dir.path(), size) || !session.memberDb.open(dir.filePath(FileNames::MemberDb)))
            qFatal("cannot generate the season database");
        // The layouts of the built program folder.
        session.appFolder = QDir(QStringLiteral(DEVIRES_PROGRAM_DIR)).absolutePath() + QLatin1Char('/');
    }
    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages;
};

// 2,000 pigeons, 60 races of 300 entries, six races a week, with results.
Season &season()
{
    static Season s({2000, 60, 300, 6, true});
    return s;
}

// One week of 20 races with 300 entries each.
Season &bigWeek()
{
    static Season s({2000, 20, 300, 20, false});
    return s;
}

PrintChoices choicesFor(int kind)
{
    PrintChoices c;
    c.anmUge = QStringLiteral("20");
    switch (kind) {
    case 0: c.kind = PrintChoices::Kind::Korrektionsskema; break;
    case 1: c.kind = PrintChoices::Kind::Regnskab; break;
    case 2: c.kind = PrintChoices::Kind::Kapflyvningsjournal; break;
    default:
        c.tab = PrintChoices::Tab::Resultater;
        c.resUge = QStringLiteral("20");
        break;
    }
    return c;
}

PreparedReport prepared(Season &s, const PrintChoices &choices, benchmark::State &state)
{
    PrepareResult r = PreparePrint(s.session, choices, s.messages);
    if (!r.report)
        state.SkipWithError("PreparePrint failed");
    return r.report ? *r.report : PreparedReport();
}

// The rows of each report's statement for week 20, read as PreparePrint
// reads them. Arg: 0 entry form, 1 account, 2 race journal, 3 results.
void BM_ReportRowsOfOneWeek(benchmark::State &state)
{
    const PreparedReport report = prepared(season(), choicesFor(int(state.range(0))), state);
    Database &db = season().session.memberDb;
    size_t rows = 0;
    for (auto _ : state) {
        Statement st = db.prepare(report.statement);
        std::vector<Row> read;
        while (st.next())
            read.push_back(st.row());
        rows = read.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReportRowsOfOneWeek)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole preparation: the stored query rewritten (a write of the file)
// and the rows read.
void BM_PreparePrint(benchmark::State &state)
{
    const PrintChoices choices = choicesFor(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(prepared(season(), choices, state).rows.size());
}
BENCHMARK(BM_PreparePrint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Entry form of the big week: rows, layout, pagination and the PDF written.
void BM_EntryFormToPdf(benchmark::State &state)
{
    PrintChoices choices = choicesFor(0);
    choices.anmUge = QStringLiteral("14");
    const QString pdf = bigWeek().dir.filePath(QStringLiteral("anmeld.pdf"));
    int pages = 0;
    for (auto _ : state) {
        rpt::ReportDocument document;
        QString error;
        if (!loadReport(prepared(bigWeek(), choices, state), document, &error) || !saveReportPdf(document, pdf, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_EntryFormToPdf)->Unit(benchmark::kMillisecond);

std::shared_ptr<rpt::ReportDocument> bigEntryForm(benchmark::State &state)
{
    PrintChoices choices = choicesFor(0);
    choices.anmUge = QStringLiteral("14");
    auto document = std::make_shared<rpt::ReportDocument>();
    QString error;
    if (!loadReport(prepared(bigWeek(), choices, state), *document, &error))
        state.SkipWithError(qPrintable(error));
    return document;
}

// The pagination alone of the big week's entry form.
void BM_PaginationOnly(benchmark::State &state)
{
    const std::shared_ptr<rpt::ReportDocument> document = bigEntryForm(state);
    qsizetype pages = 0;
    for (auto _ : state)
        pages = rpt::paginate(document->layout(), document->table()).size();
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_PaginationOnly)->Unit(benchmark::kMillisecond);

// A viewer window shown with its first page painted, on the entry form of
// week 20 of the season (arg 0: six races, 72 pages) and of the big week
// (arg 1: 20 races, 240 pages).
void BM_PreviewFirstPage(benchmark::State &state)
{
    std::shared_ptr<rpt::ReportDocument> document;
    if (state.range(0) == 0) {
        document = std::make_shared<rpt::ReportDocument>();
        QString error;
        if (!loadReport(prepared(season(), choicesFor(0), state), *document, &error))
            state.SkipWithError(qPrintable(error));
    } else {
        document = bigEntryForm(state);
    }
    for (auto _ : state) {
        ReportForm viewer(document, season().messages, PrintSeams{});
        viewer.setAttribute(Qt::WA_DeleteOnClose, false);
        viewer.resize(1000, 800);
        viewer.show();
        viewer.preview()->grab(); // paints the visible page
        benchmark::DoNotOptimize(viewer.preview()->pageCount());
    }
    state.counters["pages"] = document->pageCount();
}
BENCHMARK(BM_PreviewFirstPage)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
