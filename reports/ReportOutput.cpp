#include "reports/ReportOutput.h"

#include "reports/PreparePrint.h"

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

} // namespace devires
