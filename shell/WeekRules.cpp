/*
 * Turns two-digit years into full years within 50 years of a reference year, and derives ISO 8601
 * week numbers from the Monday of each year's week 1.
 */
#include "shell/WeekRules.h"

#include "support/Clock.h"

#include <cstdlib>

namespace devires {

int FullYear(int year, int currentYear)
{
    if (year >= 100)
        return year;
    // Example with current year 2024: 30 gives 2030, which is within 50 years; 80 gives 2080,
    // which is 56 away, so it becomes 1980.
    int y = (currentYear - currentYear % 100) + year;
    if (std::abs(currentYear - y) > 50)
        y += currentYear > y ? 100 : -100;
    return y;
}

int FullYear(int year)
{
    return FullYear(year, Clock::today().year());
}

int FullYear(const QString &year, int currentYear)
{
    // The whole-number value of the text: leading digits after an optional sign.
    const QString t = year.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    int value = 0;
    // The 100000 stop keeps the value far from int overflow. Text without digits gives 0, which
    // becomes 2000 when the current year is 2024.
    while (i < t.size() && t[i].isDigit() && value < 100000)
        value = value * 10 + t[i++].digitValue();
    return FullYear(negative ? -value : value, currentYear);
}

QDate IsoWeekOneMonday(int year, int currentYear)
{
    const QDate jan1(FullYear(year, currentYear), 1, 1);
    const int w = jan1.dayOfWeek(); // Monday = 1 .. Sunday = 7
    // A 1 January on Monday to Thursday lies in week 1. From Friday on, week 1 starts the next
    // Monday. Example: 1 January 2021 is a Friday (5), so week 1 starts 3 days later, on 4
    // January.
    return w < 5 ? jan1.addDays(1 - w) : jan1.addDays(8 - w);
}

QDate IsoWeekOneMonday(int year)
{
    return IsoWeekOneMonday(year, Clock::today().year());
}

int IsoWeek(const QDate &date)
{
    // Years here are always four-digit, so the current year does not matter.
    const int y = date.year();
    const QDate m0 = IsoWeekOneMonday(y - 1, y);
    const QDate m1 = IsoWeekOneMonday(y, y);
    const QDate m2 = IsoWeekOneMonday(y + 1, y);
    // A date before its own year's week 1 belongs to the previous year's last week. A date from
    // the next year's week 1 on is counted from that Monday.
    const QDate start = date >= m2 ? m2 : date >= m1 ? m1 : m0;
    return int(start.daysTo(date) / 7) + 1;
}

} // namespace devires
