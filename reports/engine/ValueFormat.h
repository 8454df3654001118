#pragma once

#include <QString>
#include <QVariant>

namespace rpt {

// The text of a value in a layout's format, in Danish notation:
//   money      1.234,50 (two decimals)
//   decimal:N  N decimals
//   integer    whole number, no grouping
//   check      "X" for true, non-zero or non-empty, else empty
//   date:PAT   an ISO date or date-time written with a QDate pattern
//   (none)     the value as it stands; whole numbers without decimals
// An empty value gives the empty text; blankZero makes 0 empty as well.
QString formatValue(const QVariant &value, const QString &format, bool blankZero = false);

// Whether the value counts as a number (and its value) for sums.
double numericValue(const QVariant &value);

} // namespace rpt
