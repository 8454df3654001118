#pragma once

#include "reports/engine/ReportDocument.h"

namespace devires {

class Medium;
class WorkFile;
struct PreparedReport;

// The prepared rows as the report engine takes them.
rpt::ReportTable reportTable(const PreparedReport &report);

// Loads the prepared report's layout over its rows and sets its title. False
// with the reason (a layout fault names the file and the line) in *error.
bool loadReport(const PreparedReport &report, rpt::ReportDocument &document, QString *error);

// Writes the report's pages as a PDF into an open work file and puts it in
// its target's place. Every write of it is checked, the PDF writer's last
// ones too: on any failure the work file goes, the old file stays and
// *error says why ("Disken er fuld. …" for a full drive).
bool writeReportPdf(const rpt::ReportDocument &document, WorkFile &file, QString *error);

// "Gem som PDF": the same into `path`, through a work file opened here; the
// medium is the disk when null.
bool saveReportPdf(const rpt::ReportDocument &document, const QString &path, QString *error,
                   Medium *medium = nullptr);

} // namespace devires
