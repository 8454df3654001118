/*
 * Checks the date helpers: ISO week numbers around year ends, the Monday that opens ISO week 1 of
 * a year, and how a two-digit year is widened to a full year within a window around the current
 * year. The last test shows that the current year, when not passed in, is taken from Clock, which
 * Clock::Pinned can fix for a scope.
 */
#include "shell/WeekRules.h"
#include "support/Clock.h"

#include <gtest/gtest.h>

using namespace devires;

struct WeekCase {
    const char *why;
    QDate date;
    int week;
};

// The cases cover a week 1 that begins in the previous December and early January dates that still
// belong to the previous year's week 52 or 53.
TEST(WeekRules, IsoWeek)
{
    const WeekCase cases[] = {
        {"1 Jan 2015 is a Thursday, so its week holds 4 Jan", QDate(2015, 1, 1), 1},
        {"29 Dec 2014 is the Monday of 2015's week 1", QDate(2014, 12, 29), 1},
        {"28 Dec 2014 is the Sunday before it", QDate(2014, 12, 28), 52},
        {"1 Jan 2016 is a Friday, still in 2015's week 53", QDate(2016, 1, 1), 53},
        {"4 Jan 2016 opens week 1", QDate(2016, 1, 4), 1},
        {"31 Dec 2012 is a Monday in 2013's week 1", QDate(2012, 12, 31), 1},
        {"a plain mid-year date", QDate(2015, 4, 15), 16},
        {"1 Jan 2010 is a Friday in 2009's week 53", QDate(2010, 1, 1), 53},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsoWeek(c.date), c.week) << c.why;
}

// The two-argument form widens a two-digit year against the given current year first: 15 in 2015
// is 2015.
TEST(WeekRules, IsoWeekOneMondayTakesTwoDigitYears)
{
    EXPECT_EQ(IsoWeekOneMonday(2015), QDate(2014, 12, 29));
    EXPECT_EQ(IsoWeekOneMonday(2016), QDate(2016, 1, 4));
    EXPECT_EQ(IsoWeekOneMonday(15, 2015), QDate(2014, 12, 29));
}

// The window runs from 49 years back to 50 years ahead of the current year. 66 in 2015 gives 2066,
// 51 years ahead, so it drops to 1966. 0 in 2099 gives 2100, one year ahead. Years of 100 and over
// are kept as given. The string form skips a leading space and stops at the first non-digit.
TEST(WeekRules, FullYearCenturyRule)
{
    struct {
        int year, current, expected;
    } cases[] = {
        {15, 2015, 2015},
        {65, 2015, 2065}, // 50 years ahead is still within reach
        {66, 2015, 1966}, // 51 years ahead moves back a century
        {2010, 2015, 2010},
        {99, 2001, 1999},
        {0, 2099, 2100},
        {100, 2015, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FullYear(c.year, c.current), c.expected) << c.year << " in " << c.current;
    EXPECT_EQ(FullYear(QStringLiteral(" 15"), 2015), 2015);
    EXPECT_EQ(FullYear(QStringLiteral("66x"), 2015), 1966);
}

TEST(WeekRules, TheCurrentYearComesFromTheClock)
{
    struct {
        const char *why;
        QDate today;
        int twoDigits, fullYear;
        QDate weekOneMonday;
    } cases[] = {
        {"in 2015, 66 is 51 years ahead and moves back", QDate(2015, 4, 15), 66, 1966, QDate(1966, 1, 3)},
        {"in 2030, 66 is within reach", QDate(2030, 4, 15), 66, 2066, QDate(2066, 1, 4)},
    };
    for (const auto &c : cases) {
        // Pins the clock for this iteration only, so the one-argument calls use the pinned year:
        // 66 in 2030 is 36 years ahead, so 2066 stands.
        Clock::Pinned pinned(QDateTime(c.today, QTime(12, 0)));
        EXPECT_EQ(FullYear(c.twoDigits), c.fullYear) << c.why;
        EXPECT_EQ(IsoWeekOneMonday(c.twoDigits), c.weekOneMonday) << c.why;
    }
}
