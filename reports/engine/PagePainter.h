#pragma once

#include "reports/engine/Layout.h"
#include "reports/engine/Pagination.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <map>
#include <memory>

class QPaintDevice;
class QPainter;

namespace rpt {

// Fonts, their metrics and the widths of texts on one device, kept while the
// pages of a report are painted on it one after the other.
class PaintCache {
public:
    PaintCache(const Layout &layout, QPaintDevice *device);
    ~PaintCache();

    struct Font {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    Font &of(const Element &e);
    double width(Font &font, const QString &text);

private:
    const Layout &m_layout;
    QPaintDevice *m_device;
    std::map<quint64, std::unique_ptr<Font>> m_fonts;
};

// Draws one paginated page with the painter's origin at the top left of the
// printable area. Millimetres become device pixels at the device's own
// resolution and fonts keep their size in points, so the page looks the same
// on screen, on paper and in a PDF.
// `cache` may be shared by the pages painted on the same device.
void paintPage(const Layout &layout, const Page &page, QPainter &painter, PaintCache *cache = nullptr);

// Draws a chart's points as bars or a line inside `rect` (device pixels),
// with its caption, a value scale and one label per point.
void paintChart(const Element &chart, const QList<ChartPoint> &points, const QRectF &rect, const QFont &font,
                QPainter &painter);

} // namespace rpt
