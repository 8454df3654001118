/*
 * Reads a layout XML file into an rpt::Layout and checks it against the report's data.
 * LayoutReader::read opens the file, resets the layout and runs a one-use Parser. The Parser walks
 * the children of <report> into sort keys, bands and groups, and keeps the first problem as "file,
 * linje N: what". checkColumns then looks up every column the layout names in the report table.
 * pageLayout and contentSize derive the page geometry from the parsed size, orientation and
 * margins.
 */
#include "reports/engine/LayoutReader.h"

#include "reports/engine/ReportTable.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace rpt {

namespace {

// Wraps a QXmlStreamReader over the bytes. m_error holds the first failure, and number() can
// record an error without stopping, so each reader returns m_error.isEmpty() at its end rather
// than true.
class Parser {
public:
    Parser(const QByteArray &text, const QString &fileName) : m_xml(text), m_fileName(fileName) {}

    bool parse(Layout &layout)
    {
        layout.fileName = m_fileName;
        // False here means the bytes hold no start element at all, such as an empty or non-XML
        // file.
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("filen er ikke et layout"));
        if (m_xml.name() != QLatin1String("report"))
            return fail(QStringLiteral("layoutet skal begynde med <report>"));
        if (!readReportAttributes(layout))
            return false;
        bool haveDetail = false;
        // Each branch must consume its element through its end tag, as the band and group loops
        // and skipCurrentElement do, or the next call would descend into that element's children.
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("sort")) {
                const int line = lineNumber();
                // columns="a, b" gives two keys, both carrying the <sort> line.
                for (const QString &c : listAttribute(QStringLiteral("columns")))
                    layout.sort.append({c, line});
                m_xml.skipCurrentElement();
            } else if (name == QLatin1String("reportHeader")) {
                // emplace replaces any earlier band of the same kind, so a repeated <reportHeader>
                // keeps the last one.
                if (!readBand(layout.reportHeader.emplace()))
                    return false;
            } else if (name == QLatin1String("pageHeader")) {
                if (!readBand(layout.pageHeader.emplace()))
                    return false;
            } else if (name == QLatin1String("pageFooter")) {
                if (!readBand(layout.pageFooter.emplace()))
                    return false;
            } else if (name == QLatin1String("summary")) {
                if (!readBand(layout.summary.emplace()))
                    return false;
            } else if (name == QLatin1String("detail")) {
                // linesPerPage is read before readBand, while the attributes of <detail> are still
                // current.
                layout.linesPerPage = int(number(QStringLiteral("linesPerPage"), 0));
                if (!readBand(layout.detail))
                    return false;
                haveDetail = true;
            } else if (name == QLatin1String("group")) {
                // Groups are appended in file order, and Layout takes them outermost first.
                if (!readGroup(layout.groups.emplaceBack()))
                    return false;
            } else {
                return fail(QStringLiteral("ukendt del <%1>").arg(name));
            }
            // Catches an error that number() recorded without returning false, such as an invalid
            // linesPerPage.
            if (!m_error.isEmpty())
                return false;
        }
        // Malformed XML also ends the loop; hasError tells it apart from the normal end at
        // </report>.
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        if (!haveDetail)
            return fail(QStringLiteral("layoutet har ingen <detail>"));
        // The error names <detail>'s own line, because by now the reader stands at the end of the
        // file.
        if (layout.detail.height <= 0)
            return fail(QStringLiteral("<detail> skal have en højde"), layout.detail.line);
        return true;
    }

    QString error() const { return m_error; }

private:
    int lineNumber() const { return int(m_xml.lineNumber()); }

    // Only the first error is kept, so later failures don't overwrite it; it always returns false
    // so callers can write return fail(...). A line of -1 means the reader's current line.
    bool fail(const QString &what, int line = -1)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1, linje %2: %3").arg(m_fileName).arg(line < 0 ? lineNumber() : line).arg(what);
        return false;
    }

    QString attribute(const QString &name) const { return m_xml.attributes().value(name).toString(); }

    QStringList listAttribute(const QString &name) const
    {
        QStringList list;
        for (const QString &part : attribute(name).split(QLatin1Char(','), Qt::SkipEmptyParts))
            list << part.trimmed();
        return list;
    }

    // A missing attribute silently gives the fallback. One that is present but not a number
    // records an error and also gives the fallback, so height="abc" yields 0 plus an error.
    double number(const QString &name, double fallback)
    {
        const QString text = attribute(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("%1=\"%2\" er ikke et tal").arg(name, text));
            return fallback;
        }
        return value;
    }

    // Only the exact text "true" sets a flag; "True" or "1" reads as false.
    bool flag(const QString &name) const { return attribute(name) == QLatin1String("true"); }

    bool readReportAttributes(Layout &layout)
    {
        layout.title = attribute(QStringLiteral("title"));
        if (attribute(QStringLiteral("orientation")) == QLatin1String("landscape"))
            layout.orientation = QPageLayout::Landscape;
        const QString margins = attribute(QStringLiteral("margins"));
        if (!margins.isEmpty()) {
            // A part that is not a number empties the values read so far. For example "10 x 10 12"
            // leaves two values and fails.
            const QStringList parts = margins.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<double> v;
            for (const QString &p : parts) {
                bool ok = false;
                v << p.toDouble(&ok);
                if (!ok)
                    v.clear();
            }
            if (v.size() != 4)
                return fail(QStringLiteral("margins skal være fire tal: venstre, top, højre, bund"));
            layout.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
        if (!attribute(QStringLiteral("font")).isEmpty())
            layout.fontFamily = attribute(QStringLiteral("font"));
        // Without a fontSize attribute the default of 9 points stays.
        layout.fontSize = number(QStringLiteral("fontSize"), layout.fontSize);
        return m_error.isEmpty();
    }

    bool readGroup(Group &group)
    {
        group.line = lineNumber();
        group.columns = listAttribute(QStringLiteral("columns"));
        // A group without columns is refused before any of its bands is read.
        if (group.columns.isEmpty())
            return fail(QStringLiteral("<group> skal have columns"));
        group.newPage = flag(QStringLiteral("newPage"));
        group.repeatHeader = flag(QStringLiteral("repeatHeader"));
        // Only groupHeader and groupFooter may appear inside a group; the loop ends at </group>.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("groupHeader")) {
                if (!readBand(group.header.emplace()))
                    return false;
            } else if (m_xml.name() == QLatin1String("groupFooter")) {
                if (!readBand(group.footer.emplace()))
                    return false;
            } else {
                return fail(QStringLiteral("ukendt del <%1> i <group>").arg(m_xml.name()));
            }
        }
        return m_error.isEmpty();
    }

    bool readBand(Band &band)
    {
        band.line = lineNumber();
        // A missing height gives 0; only the detail band is required to have a positive one.
        band.height = number(QStringLiteral("height"), 0);
        while (m_xml.readNextStartElement()) {
            Element e;
            if (!readElement(e))
                return false;
            band.elements.append(e);
        }
        return m_error.isEmpty();
    }

    bool readElement(Element &e)
    {
        using K = Element::Kind;
        // The element names are distinct, so at most one entry matches, even though the loop does
        // not break.
        static const struct {
            const char *name;
            K kind;
        } kinds[] = {{"text", K::Text},     {"field", K::Field}, {"sum", K::Sum},   {"count", K::Count},
                     {"pageNumber", K::PageNumber}, {"line", K::Line}, {"box", K::Box}, {"chart", K::Chart}};
        bool known = false;
        for (const auto &k : kinds)
            if (m_xml.name() == QLatin1String(k.name)) {
                e.kind = k.kind;
                known = true;
            }
        if (!known)
            return fail(QStringLiteral("ukendt element <%1>").arg(m_xml.name()));
        e.line = lineNumber();
        if (e.kind == K::Line)
            e.rect = QRectF(QPointF(number(QStringLiteral("x1"), 0), number(QStringLiteral("y1"), 0)),
                            QPointF(number(QStringLiteral("x2"), 0), number(QStringLiteral("y2"), 0)));
        else
            e.rect = QRectF(number(QStringLiteral("x"), 0), number(QStringLiteral("y"), 0),
                            number(QStringLiteral("w"), 0), number(QStringLiteral("h"), 0));
        e.column = attribute(QStringLiteral("column"));
        e.onceColumn = attribute(QStringLiteral("once"));
        e.format = attribute(QStringLiteral("format"));
        e.prefix = attribute(QStringLiteral("prefix"));
        e.suffix = attribute(QStringLiteral("suffix"));
        e.blankZero = flag(QStringLiteral("blankZero"));
        e.fontSize = number(QStringLiteral("size"), 0);
        e.bold = flag(QStringLiteral("bold"));
        e.italic = flag(QStringLiteral("italic"));
        e.penWidth = number(QStringLiteral("width"), e.penWidth);
        const QString align = attribute(QStringLiteral("align"));
        if (align == QLatin1String("right"))
            e.align = Qt::AlignRight | Qt::AlignVCenter;
        else if (align == QLatin1String("center"))
            e.align = Qt::AlignHCenter | Qt::AlignVCenter;
        else if (!align.isEmpty() && align != QLatin1String("left"))
            return fail(QStringLiteral("align=\"%1\" skal være left, right eller center").arg(align));
        const QString scope = attribute(QStringLiteral("scope"));
        if (scope == QLatin1String("page"))
            e.scope = Scope::Page;
        else if (scope == QLatin1String("report"))
            e.scope = Scope::Report;
        else if (!scope.isEmpty() && scope != QLatin1String("group"))
            return fail(QStringLiteral("scope=\"%1\" skal være group, page eller report").arg(scope));
        // For a chart the value attribute replaces column, and aggregate stays "max" when it is
        // not given.
        if (e.kind == K::Chart) {
            e.lineChart = attribute(QStringLiteral("type")) == QLatin1String("line");
            e.groupColumns = listAttribute(QStringLiteral("group"));
            e.column = attribute(QStringLiteral("value"));
            if (!attribute(QStringLiteral("aggregate")).isEmpty())
                e.aggregate = attribute(QStringLiteral("aggregate"));
            e.caption = attribute(QStringLiteral("caption"));
            if (e.groupColumns.isEmpty() || e.column.isEmpty())
                return fail(QStringLiteral("<chart> skal have group og value"));
            static const QStringList aggregates = {QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("sum"),
                                                   QStringLiteral("avg")};
            if (!aggregates.contains(e.aggregate))
                return fail(QStringLiteral("aggregate=\"%1\" skal være max, min, sum eller avg").arg(e.aggregate));
        }
        // This runs after a chart has taken its column from value; Field and Sum require a column,
        // while Count does not.
        if ((e.kind == K::Field || e.kind == K::Sum) && e.column.isEmpty())
            return fail(QStringLiteral("<%1> skal have column").arg(m_xml.name()));
        // Attributes first: reading the body moves past them.
        if (e.kind == K::PageNumber) {
            // A pageNumber's format attribute is its pattern, "Side %1 af %2" by default. format
            // is then cleared, leaving the pattern only in text.
            e.text = e.format.isEmpty() ? QStringLiteral("Side %1 af %2") : e.format;
            e.format.clear();
        } else if (e.kind == K::Field) {
            // A field's default attribute becomes the text it shows when its value is empty.
            e.text = attribute(QStringLiteral("default"));
        }
        // SkipChildElements ignores nested elements. The body becomes the content of a <text>
        // element; for other kinds the read only consumes the element.
        const QString body = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (e.kind == K::Text)
            e.text = body;
        return m_error.isEmpty();
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    QString m_error;
};

// Adds each column an element names, from its column, once and group attributes, paired with the
// element's line so a missing column can be located.
void collectColumns(const Band &band, QList<QPair<QString, int>> &names)
{
    for (const Element &e : band.elements) {
        if (!e.column.isEmpty())
            names.append({e.column, e.line});
        if (!e.onceColumn.isEmpty())
            names.append({e.onceColumn, e.line});
        for (const QString &c : e.groupColumns)
            names.append({c, e.line});
    }
}

} // namespace

bool LayoutReader::read(const QString &path, Layout &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message names the file without its folder, just as parse errors do.
        m_error = QStringLiteral("Layoutet %1 kan ikke åbnes: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return read(file.readAll(), QFileInfo(path).fileName(), layout);
}

bool LayoutReader::read(const QByteArray &text, const QString &fileName, Layout &layout)
{
    m_error.clear();
    // The layout is reset so nothing is left from an earlier read; after a failure it may be
    // partly filled.
    layout = Layout();
    Parser parser(text, fileName);
    if (parser.parse(layout))
        return true;
    m_error = parser.error();
    return false;
}

bool checkColumns(const Layout &layout, const ReportTable &table, QString *error)
{
    QList<QPair<QString, int>> names;
    for (const SortKey &key : layout.sort)
        names.append({key.column, key.line});
    for (const Group &g : layout.groups) {
        for (const QString &c : g.columns)
            names.append({c, g.line});
        if (g.header)
            collectColumns(*g.header, names);
        if (g.footer)
            collectColumns(*g.footer, names);
    }
    // Pointers let the loop reach the optional bands without copying them.
    for (const std::optional<Band> *band : {&layout.reportHeader, &layout.pageHeader, &layout.pageFooter, &layout.summary})
        if (*band)
            collectColumns(**band, names);
    collectColumns(layout.detail, names);
    for (const auto &[name, line] : names) {
        if (table.columnIndex(name) < 0) {
            if (error)
                *error = QStringLiteral("%1, linje %2: kolonnen \"%3\" findes ikke i rapportens data.")
                             .arg(layout.fileName)
                             .arg(line)
                             .arg(name);
            return false;
        }
    }
    return true;
}

QPageLayout Layout::pageLayout() const
{
    // The margins are in millimetres, the same unit as the layout's geometry.
    return QPageLayout(QPageSize(pageSize), orientation, margins, QPageLayout::Millimeter);
}

QSizeF Layout::contentSize() const
{
    const QSizeF page = QPageSize(pageSize).size(QPageSize::Millimeter);
    // Landscape swaps width and height. A4 is 210 × 297 mm, so landscape with the default margins
    // 15, 12, 15, 12 gives 297 − 30 = 267 by 210 − 24 = 186 mm.
    const QSizeF oriented = orientation == QPageLayout::Landscape ? page.transposed() : page;
    return {oriented.width() - margins.left() - margins.right(), oriented.height() - margins.top() - margins.bottom()};
}

} // namespace rpt
