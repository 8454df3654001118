#pragma once

#include "database/Row.h"

#include <QTextStream>

namespace devires {

// Rows as CSV: a header line, then one line per row; Null is empty; a field
// holding a comma, a quote or a line break is quoted with doubled quotes.
void writeCsvLine(QTextStream &out, const QStringList &fields);
inline void writeCsvHeader(QTextStream &out, const QStringList &names) { writeCsvLine(out, names); }
void writeCsvRow(QTextStream &out, const Row &row);

} // namespace devires
