#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>

#include <optional>

namespace rpt {

// A parsed layout file. Geometry is in millimetres from the top left of the
// band (or of the page's printable area), font sizes in points.

enum class Scope { Group, Page, Report };

struct Element {
    enum class Kind { Text, Field, Sum, Count, PageNumber, Line, Box, Chart };
    Kind kind = Kind::Text;
    int line = 0;       // where it stands in the layout file
    QRectF rect;        // for a line: from topLeft to bottomRight
    QString text;       // static text; a field's text when its value is empty; the page-number pattern
    QString column;     // field, sum, count and chart value
    QString onceColumn; // sum: a further amount taken once per innermost group (its first row)
    QString format;     // "", money, decimal:N, integer, check, date:PATTERN
    QString prefix, suffix; // a field's, around its text when it has one
    bool blankZero = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double fontSize = 0; // 0: the report's own
    bool bold = false;
    bool italic = false;
    double penWidth = 0.25; // millimetres
    Scope scope = Scope::Group;
    // chart: one point per run of equal values in groupColumns
    bool lineChart = false;
    QStringList groupColumns;
    QString aggregate = QStringLiteral("max"); // max, min, sum, avg
    QString caption;
};

struct Band {
    double height = 0;
    QList<Element> elements;
    int line = 0;
};

struct Group {
    QStringList columns;
    bool newPage = false;      // each group starts on a page of its own
    bool repeatHeader = false; // the header again at the top of a following page
    std::optional<Band> header;
    std::optional<Band> footer;
    int line = 0;
};

struct SortKey {
    QString column;
    int line = 0;
};

struct Layout {
    QString fileName; // for messages
    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 15, 12}; // left, top, right, bottom
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QList<SortKey> sort;
    std::optional<Band> reportHeader, pageHeader, pageFooter, summary;
    Band detail;
    int linesPerPage = 0; // 0: as many as fit
    QList<Group> groups;  // outermost first

    QPageLayout pageLayout() const;
    QSizeF contentSize() const; // millimetres inside the margins
};

} // namespace rpt
