#pragma once

#include "reports/engine/Layout.h"
#include "reports/engine/Pagination.h"

class QPainter;

namespace rpt {

// Draws one paginated page with the painter's origin at the top left of the
// printable area. Millimetres become device pixels at the device's own
// resolution and fonts keep their size in points, so the page looks the same
// on screen, on paper and in a PDF.
void paintPage(const Layout &layout, const Page &page, QPainter &painter);

// Draws a chart's points as bars or a line inside `rect` (device pixels),
// with its caption, a value scale and one label per point.
void paintChart(const Element &chart, const QList<ChartPoint> &points, const QRectF &rect, const QFont &font,
                QPainter &painter);

} // namespace rpt
