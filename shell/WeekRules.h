#pragma once

#include <QDate>
#include <QString>

namespace devires {

// Week numbers after ISO 8601: weeks start on Monday, and week 1 is the week
// that holds 4 January.

// The Monday of week 1 of the given year (a two-digit year goes through FullYear).
QDate IsoWeekOneMonday(int year, int currentYear);
QDate IsoWeekOneMonday(int year);
int IsoWeek(const QDate &date);

// A two-digit year lies within 50 years of the current year; a year of 100 or
// more is returned as it is. The text form reads the whole-number value of
// the text, as year fields of the files are text.
int FullYear(int year, int currentYear);
int FullYear(int year);
int FullYear(const QString &year, int currentYear);

} // namespace devires
