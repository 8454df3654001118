#pragma once

#include "reports/engine/ReportDocument.h"

namespace devires {

struct PreparedReport;

// The prepared rows as the report engine takes them.
rpt::ReportTable reportTable(const PreparedReport &report);

// Loads the prepared report's layout over its rows and sets its title. False
// with the reason (a layout fault names the file and the line) in *error.
bool loadReport(const PreparedReport &report, rpt::ReportDocument &document, QString *error);

} // namespace devires
