/*
 * Turns "report KIND" arguments into print-window choices, prepares the report through
 * PreparePrint and writes it either as CSV rows or as a PDF. Output goes through a WorkFile that
 * is opened from the readiness callback given to PreparePrint. "statistik" selects the results
 * tab; "anmeld", "regnskab" and "journal" select a kind on the entry tab.
 */
#include "cli/ReportCommand.h"

#include "cli/CliContext.h"
#include "cli/CsvWriter.h"
#include "reports/PreparePrint.h"
#include "reports/ReportOutput.h"
#include "shell/Startup.h"
#include "support/Outcome.h"
#include "support/WorkFile.h"

#include <map>

namespace devires {

namespace {

// report KIND [options]: the choices of the print window from the arguments.
// False on wrong usage.
bool parseReportArgs(const QStringList &args, PrintChoices &choices, QString &pdf, QString &csv)
{
    if (args.isEmpty())
        return false;
    static const std::map<QString, PrintChoices::Kind> kinds = {
        {QStringLiteral("anmeld"), PrintChoices::Kind::Korrektionsskema},
        {QStringLiteral("regnskab"), PrintChoices::Kind::Regnskab},
        {QStringLiteral("journal"), PrintChoices::Kind::Kapflyvningsjournal},
    };
    const bool results = args[0] == QLatin1String("statistik");
    if (!results && !kinds.count(args[0]))
        return false;
    choices.tab = results ? PrintChoices::Tab::Resultater : PrintChoices::Tab::Anmeldelse;
    if (!results)
        choices.kind = kinds.at(args[0]);
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // The two flags without a value are checked first; every other option needs a value, so a
        // trailing option without one is wrong usage. Options of the other tab fall through to
        // false, for example --week with "statistik".
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--with-unhomed") && results)
            choices.duerUdenHjemk = true;
        else if (a == QLatin1String("--with-club-races") && results)
            choices.medtagForenFlyvn = true;
        else if (!hasValue)
            return false;
        else if (a == QLatin1String("--week") && !results)
            choices.anmUge = args[++i];
        else if (a == QLatin1String("--race") && !results)
            choices.anmKfk = args[++i];
        else if (a == QLatin1String("--result-week") && results)
            choices.resUge = args[++i];
        else if (a == QLatin1String("--ring") && results)
            choices.ringnr = args[++i];
        else if (a == QLatin1String("--sort") && results) {
            const QString sort = args[++i];
            if (sort == QLatin1String("race"))
                choices.sort = PrintChoices::Sort::Flyvning;
            else if (sort == QLatin1String("ring"))
                choices.sort = PrintChoices::Sort::Ringnummer;
            else
                return false;
        } else if (a == QLatin1String("--pdf"))
            pdf = args[++i];
        else if (a == QLatin1String("--csv"))
            csv = args[++i];
        else
            return false;
    }
    // Exactly one of --pdf and --csv must be given; both or neither is wrong usage.
    return pdf.isEmpty() != csv.isEmpty();
}

// The rows as CSV text, as the layout gets them.
QByteArray reportCsv(const PreparedReport &report)
{
    QString text;
    // Rows are collected in a string and converted once to UTF-8 bytes for the work file.
    QTextStream out(&text);
    writeCsvHeader(out, report.columns);
    for (const Row &row : report.rows)
        writeCsvRow(out, row);
    out.flush();
    return text.toUtf8();
}

} // namespace

int cmdReport(Context &c)
{
    PrintChoices choices;
    QString pdf, csv;
    if (!parseReportArgs(c.args, choices, pdf, csv))
        return usage(c.err);
    const Outcome opened = ReopenMemberDatabase(c.session, c.messages);
    if (!opened.ok())
        return report(c, opened);
    // The file is begun beside its target before the database is touched:
    // a folder that cannot take it refuses the report, and only a whole file
    // replaces the one that is there.
    WorkFile target(pdf.isEmpty() ? csv : pdf);
    // Returning false here is how a failure of the target reaches PreparePrint. The path argument
    // is not used, because the target comes from --pdf or --csv.
    const auto targetReady = [&](const QString &) {
        if (target.open())
            return true;
        c.messages.error(target.error());
        return false;
    };
    const PrepareResult prepared = PreparePrint(c.session, choices, c.messages, targetReady);
    // Without a prepared report the command ends with exit code 1 and prints nothing more here.
    if (!prepared.report)
        return 1;
    QString error;
    if (!csv.isEmpty()) {
        // The CSV is written and committed in one step; a failed write skips the commit and
        // reports the work file's error.
        if (!target.write(reportCsv(*prepared.report)) || !target.commit()) {
            c.messages.error(target.error());
            return 1;
        }
        return 0;
    }
    rpt::ReportDocument document;
    if (!loadReport(*prepared.report, document, &error) || !writeReportPdf(document, target, &error)) {
        c.messages.error(error);
        return 1;
    }
    // The page count picks singular or plural: 1 gives "side", 3 gives "sider".
    c.out << "Skrevet: " << pdf << " (" << document.pageCount() << (document.pageCount() == 1 ? " side)\n" : " sider)\n");
    return 0;
}

} // namespace devires
