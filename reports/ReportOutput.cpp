/*
 * Links a prepared report to the report engine. reportTable turns each row's values into a
 * QVariant list, and loadReport sets the title and then loads the layout over that table.
 * saveReportPdf opens a work file and hands it to writeReportPdf, which draws the PDF and commits
 * the file only after a good drawing.
 */
#include "reports/ReportOutput.h"

#include "reports/PreparePrint.h"
#include "support/WorkFile.h"

namespace devires {

rpt::ReportTable reportTable(const PreparedReport &report)
{
    rpt::ReportTable table;
    table.columns = report.columns;
    table.rows.reserve(qsizetype(report.rows.size()));
    for (const Row &row : report.rows) {
        QList<QVariant> values;
        values.reserve(row.size());
        for (const Value &v : row.values())
            values.append(v.toVariant());
        table.rows.append(std::move(values));
    }
    return table;
}

bool loadReport(const PreparedReport &report, rpt::ReportDocument &document, QString *error)
{
    document.setTitle(report.title);
    return document.load(report.layoutPath, reportTable(report), error);
}

bool writeReportPdf(const rpt::ReportDocument &document, WorkFile &file, QString *error)
{
    QString drawError;
    const bool drawn = document.writePdf(file.device(), &drawError);
    // Commit runs only after a successful drawing, so a failed drawing never replaces the target.
    if (drawn && file.commit())
        return true;
    file.discard();
    // A write that failed is what went wrong, when there was one.
    if (error)
        *error = file.failed() ? file.error() : drawError;
    return false;
}

bool saveReportPdf(const rpt::ReportDocument &document, const QString &path, QString *error, Medium *medium)
{
    WorkFile file(path, medium);
    // When the work file cannot open, nothing is drawn and its error is passed on.
    if (!file.open()) {
        if (error)
            *error = file.error();
        return false;
    }
    return writeReportPdf(document, file, error);
}

} // namespace devires
