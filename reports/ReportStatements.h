#pragma once

#include <QString>

namespace devires {

// The statements behind the four reports, each the stored query's own text
// with the user's filters, so that the layouts always get the same columns.
// Values that come from the user are quoted here; the week is a number
// checked by the caller.
namespace ReportStatements {

// colourCode empty: every race of the week.
QString anmeld(int week, const QString &colourCode);
QString regnskabDetaljeret(int week, const QString &colourCode);
QString kapfljournal(int week, const QString &colourCode);

struct ResultFilter {
    bool withUnhomed = false;   // pigeons without a speed
    bool withClubRaces = false; // colour codes outside 90 to 96
    int week = 0;               // 0: every week
    QString ringPattern;        // * any run, ? one character; empty: every pigeon
};
QString statistik(const ResultFilter &filter);

} // namespace ReportStatements
} // namespace devires
