/*
 * Paints paginated pages onto a paint device: paintPage walks each placed band's elements in
 * order, turns their millimetre rectangles into device pixels at the device's logical resolution,
 * and draws lines, boxes, charts or text. Fonts and their metrics come from a PaintCache keyed by
 * point size and style, and single-line text widths are remembered per font, so one cache shared
 * across the pages of a device avoids measuring again. Without a cache, paintPage builds a
 * temporary one for that page alone. paintChart draws a caption, a rounded value scale with grid
 * lines, and one bar or line point per value. Both functions save and restore the painter's state.
 */
#include "reports/engine/PagePainter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <optional>

namespace rpt {

namespace {

QFont fontFor(const Layout &layout, const Element &e)
{
    QFont font(layout.fontFamily);
    // A font size of zero or below in the element falls back to the layout's size.
    font.setPointSizeF(e.fontSize > 0 ? e.fontSize : layout.fontSize);
    font.setBold(e.bold);
    font.setItalic(e.italic);
    return font;
}

// A round step for a scale from 0 to max in about four steps.
double scaleStep(double max)
{
    // Non-positive maxima (no points, or none above zero) give step 1, which makes the chart's top
    // 0. Example: max 37 gives raw 9.25 and magnitude 1, and the first factor reaching 9.25 is 10,
    // so the step is 10; max 130 gives raw 32.5, magnitude 10, and step 50.
    if (max <= 0)
        return 1;
    const double raw = max / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= f * magnitude)
            return f * magnitude;
    return 10 * magnitude;
}

QString scaleLabel(double v)
{
    // Whole numbers get no decimals and others one, with Danish separators, so 2.5 becomes "2,5"
    // and 1000 becomes "1.000".
    return QLocale(QLocale::Danish, QLocale::Denmark).toString(v, 'f', v == std::floor(v) ? 0 : 1);
}

} // namespace

void paintChart(const Element &chart, const QList<ChartPoint> &points, const QRectF &rect, const QFont &font,
                QPainter &painter)
{
    painter.save();
    // Measured on the painter's device so widths match the resolution that the text is drawn at.
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.height();
    painter.setFont(font);
    QRectF area = rect;
    if (!chart.caption.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), lineHeight * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                         chart.caption);
        painter.setFont(font);
        // The caption takes 1.4 line heights, and the plot starts 1.6 below, leaving a small gap.
        area.setTop(area.top() + lineHeight * 1.6);
    }
    double max = 0;
    for (const ChartPoint &p : points)
        max = std::max(max, p.value);
    const double step = scaleStep(max);
    // The scale's top is max rounded up to a whole step, e.g. 37 with step 10 gives 40; a max of 0
    // gives top 0.
    const double top = std::ceil(max / step) * step;
    // The top label is used to size the scale column, plus half a line of spacing before the plot.
    const double scaleWidth = metrics.horizontalAdvance(scaleLabel(top)) + lineHeight * 0.5;
    // Half a line is left above for the top label, and two lines below the plot hold the point
    // labels.
    const QRectF plot(area.left() + scaleWidth, area.top() + lineHeight * 0.5, area.width() - scaleWidth,
                      area.height() - lineHeight * 2.5);
    const double unit = painter.device()->logicalDpiX() / 25.4; // pixels per millimetre

    // Scale and grid.
    QPen grid(QColor(190, 190, 190));
    grid.setWidthF(0.15 * unit);
    QPen axis(Qt::black);
    axis.setWidthF(0.25 * unit);
    // The half-step slack keeps the top line despite rounding in the repeated additions; with top
    // 0 only the zero axis is drawn.
    for (double v = 0; v <= top + step / 2; v += step) {
        // A zero top puts every line at the bottom instead of dividing by zero.
        const double y = plot.bottom() - (top > 0 ? v / top : 0) * plot.height();
        painter.setPen(v == 0 ? axis : grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), y - lineHeight / 2, scaleWidth - lineHeight * 0.3, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, scaleLabel(v));
    }
    painter.setPen(axis);
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    // With no points the scale and axis are still shown, and returning here avoids dividing the
    // width by zero slots.
    if (points.isEmpty()) {
        painter.restore();
        return;
    }

    // One slot per point; labels under the axis, every n-th when they crowd.
    const double slot = plot.width() / points.size();
    double widest = 0;
    for (const ChartPoint &p : points)
        widest = std::max(widest, metrics.horizontalAdvance(p.label));
    // Labels are thinned to every n-th point. Example: slot 10 px, widest label 25 px and line
    // height 10 px give ceil(29 / 10) = 3, so points 0, 3, 6… are labelled.
    const int every = std::max(1, int(std::ceil((widest + lineHeight * 0.4) / slot)));
    QPolygonF line;
    for (int i = 0; i < points.size(); ++i) {
        const double x = plot.left() + slot * i;
        const double h = top > 0 ? points[i].value / top * plot.height() : 0;
        if (chart.lineChart) {
            line << QPointF(x + slot / 2, plot.bottom() - h);
        } else {
            // Each bar fills the middle 70% of its slot, leaving 15% on either side.
            const QRectF bar(x + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
            painter.fillRect(bar, QColor(70, 110, 160));
        }
        if (i % every == 0) {
            painter.setPen(Qt::black);
            // The label box spans `every` slots but stays centred on this point's slot centre, x +
            // slot / 2.
            painter.drawText(QRectF(x - slot * (every - 1) / 2.0, plot.bottom() + lineHeight * 0.3, slot * every, lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop, points[i].label);
        }
    }
    if (chart.lineChart) {
        QPen pen(QColor(70, 110, 160));
        pen.setWidthF(0.5 * unit);
        painter.setPen(pen);
        painter.drawPolyline(line);
        painter.setBrush(QColor(70, 110, 160));
        for (const QPointF &p : line)
            painter.drawEllipse(p, 0.7 * unit, 0.7 * unit);
    }
    painter.restore();
}

PaintCache::PaintCache(const Layout &layout, QPaintDevice *device) : m_layout(layout), m_device(device) {}

PaintCache::~PaintCache() = default;

PaintCache::Font &PaintCache::of(const Element &e)
{
    const double size = e.fontSize > 0 ? e.fontSize : m_layout.fontSize;
    // The size in hundredths of a point goes in the upper bits, bold in bit 0 and italic in bit 1,
    // e.g. 9 pt bold gives 900 << 2 | 1 = 3601. The family comes from the layout and is the same
    // for every font, so it is left out of the key.
    const quint64 key = (quint64(size * 100) << 2) | (e.bold ? 1 : 0) | (e.italic ? 2 : 0);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        const QFont font = fontFor(m_layout, e);
        // Entries are never erased, so the returned reference stays valid as long as the cache
        // does.
        it = m_fonts.emplace(key, std::make_unique<Font>(Font{font, QFontMetricsF(font, m_device), {}})).first;
    }
    return *it->second;
}

double PaintCache::width(Font &font, const QString &text)
{
    // The same texts come back on every page and in every row.
    QHash<QString, double> &widths = font.widths;
    auto it = widths.constFind(text);
    if (it == widths.constEnd())
        it = widths.insert(text, font.metrics.horizontalAdvance(text));
    return *it;
}

void paintPage(const Layout &layout, const Page &page, QPainter &painter, PaintCache *cache)
{
    const double unit = painter.device()->logicalDpiX() / 25.4; // pixels per millimetre
    const auto px = [unit](const QRectF &mm) {
        return QRectF(mm.left() * unit, mm.top() * unit, mm.width() * unit, mm.height() * unit);
    };
    // Only built when no cache was passed; it is destroyed when the page is done.
    std::optional<PaintCache> own;
    PaintCache &fonts = cache ? *cache : own.emplace(layout, painter.device());
    // The font last set on the painter, so consecutive texts in the same font skip setFont.
    const QFont *current = nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen text(Qt::black);
    painter.setPen(text);
    for (const PlacedBand &placed : page.bands) {
        // Element rectangles are relative to their band's top, which sits at placed.y millimetres
        // on the page.
        const QPointF origin(0, placed.y);
        for (int i = 0; i < placed.band->elements.size(); ++i) {
            const Element &e = placed.band->elements[i];
            const PlacedElement &shown = placed.elements[i];
            switch (e.kind) {
            case Element::Kind::Line: {
                QPen pen(Qt::black);
                pen.setWidthF(e.penWidth * unit);
                painter.setPen(pen);
                painter.drawLine(QPointF(e.rect.topLeft() + origin) * unit, QPointF(e.rect.bottomRight() + origin) * unit);
                painter.setPen(text);
                break;
            }
            case Element::Kind::Box: {
                QPen pen(Qt::black);
                pen.setWidthF(e.penWidth * unit);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(px(e.rect.translated(origin)));
                painter.setPen(text);
                break;
            }
            case Element::Kind::Chart:
                paintChart(e, shown.points, px(e.rect.translated(origin)), fonts.of(e).font, painter);
                // Forces the next text to set its font again after the chart has changed the
                // painter's font.
                current = nullptr;
                break;
            default: {
                // Empty text, including a field without a value, draws nothing.
                if (shown.text.isEmpty())
                    break;
                PaintCache::Font &f = fonts.of(e);
                if (current != &f.font) {
                    painter.setFont(f.font);
                    current = &f.font;
                }
                const QRectF r = px(e.rect.translated(origin));
                // Multi-line text and rectangles taller than 2.2 lines go through the wrapping
                // layout, which also applies vertical alignment.
                if (shown.text.contains(QLatin1Char('\n')) || r.height() > 2.2 * f.metrics.height()) {
                    painter.drawText(r, int(e.align) | Qt::TextWordWrap, shown.text);
                    break;
                }
                // One line: placed by the metrics, which is much cheaper than
                // laying the text out in its rectangle.
                double x = r.left();
                // Left-aligned text needs no width; right-aligned text ends at the right edge, and
                // any other alignment is centred.
                if (!(e.align & Qt::AlignLeft)) {
                    const double width = fonts.width(f, shown.text);
                    x = e.align & Qt::AlignRight ? r.right() - width : r.center().x() - width / 2;
                }
                // Centres the ascent-minus-descent box vertically: centre 50, ascent 10 and
                // descent 3 give the baseline 53.5.
                const double baseline = r.center().y() + (f.metrics.ascent() - f.metrics.descent()) / 2;
                painter.drawText(QPointF(x, baseline), shown.text);
                break;
            }
            }
        }
    }
    painter.restore();
}

} // namespace rpt
