#pragma once

#include "reports/engine/Layout.h"

#include <QList>
#include <QString>

namespace rpt {

struct ReportTable;

struct ChartPoint {
    QString label;
    double value = 0;
};

// What one element of a placed band shows: its text, or a chart's points.
struct PlacedElement {
    QString text;
    QList<ChartPoint> points;
};

struct PlacedBand {
    const Band *band = nullptr;
    double y = 0; // millimetres from the top of the printable area
    QList<PlacedElement> elements; // parallel to band->elements
};

struct Page {
    QList<PlacedBand> bands;
    QList<int> rows; // the detail rows on the page
};

// Orders the rows by the layout's sort columns (a stable sort; empty values
// first, numbers by value, texts without regard to case).
void sortRows(const Layout &layout, ReportTable &table);

// Breaks the rows into pages and works out every text, sum, count, page
// number and chart, once; painting only draws what this returns. The layout
// must hold only columns of the table (checkColumns), and the rows must be in
// the order the groups expect. Every report has at least one page.
QList<Page> paginate(const Layout &layout, const ReportTable &table);

} // namespace rpt
