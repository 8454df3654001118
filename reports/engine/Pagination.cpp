/*
 * Turns rows into pages in two passes. Builder walks the rows once, stacking the page header,
 * report header, group headers and footers, detail bands, summary and page footer at millimetre
 * positions. It breaks the page when a band does not fit, when linesPerPage is reached, or when a
 * group asks for a new page, and it records each page's rows and each group's first and last rows.
 * Resolver then fills every placed element with field text, sums, counts, chart points or page
 * numbers; these depend on group ends and on the page count, which are only known after that walk.
 * Groups change wherever consecutive rows differ, so sortRows orders the rows by the layout's sort
 * keys.
 */
#include "reports/engine/Pagination.h"

#include "reports/engine/ReportTable.h"
#include "reports/engine/ValueFormat.h"

#include <QHash>

#include <algorithm>

namespace rpt {

namespace {

int compareValues(const QVariant &a, const QVariant &b)
{
    // Nulls come before any value and are equal to each other.
    const bool aEmpty = a.isNull(), bEmpty = b.isNull();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
    // Numeric comparison is used only when neither side is a string; otherwise both compare as
    // case-insensitive text, so "10" sorts before "9".
    if (!aText && !bText) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Where a band stands and which rows its values come from.
struct Placement {
    const Band *band;
    double y;
    int row;      // the row its fields show; -1 for none (the page's first row for a page header)
    // A page band has from and to of -1, so it has no group rows.
    int from, to; // the rows of its group (or of the report); to < 0 for a group header
    bool pageBand;
    int level; // a group header's group
};

struct Builder {
    const Layout &layout;
    const ReportTable &table;
    double bottom = 0;      // where the page footer begins
    double contentTop = 0;  // below the page header
    double y = 0;
    // The count of detail rows on the current page, checked against linesPerPage.
    int lines = 0;
    QList<QList<Placement>> placed;
    QList<QList<int>> pageRows;
    // first row of each group level -> its last row
    QList<QHash<int, int>> groupEnds;

    Builder(const Layout &l, const ReportTable &t) : layout(l), table(t)
    {
        const double height = layout.contentSize().height();
        // Bands may fill the page down to where the footer starts.
        bottom = height - (layout.pageFooter ? layout.pageFooter->height : 0);
        groupEnds.resize(layout.groups.size());
    }

    bool sameGroup(int level, int a, int b) const
    {
        // Checks levels 0 through `level`, so an inner group also changes whenever an outer one
        // does.
        for (int g = 0; g <= level; ++g)
            for (const QString &c : layout.groups[g].columns) {
                const int col = table.columnIndex(c);
                if (compareValues(table.value(a, col), table.value(b, col)) != 0)
                    return false;
            }
        return true;
    }

    // The outermost group level that changes at row i; groups.size() when none does.
    int changedLevel(int i) const
    {
        // The first row opens every level.
        if (i == 0)
            return 0;
        for (int g = 0; g < layout.groups.size(); ++g)
            if (!sameGroup(g, i - 1, i))
                return g;
        return int(layout.groups.size());
    }

    void add(const Band &band, int row, int from, int to, bool pageBand = false, int level = -1)
    {
        // No fit check here; callers run ensure first.
        placed.last().append({&band, y, row, from, to, pageBand, level});
        y += band.height;
    }

    void openPage()
    {
        placed.emplaceBack();
        pageRows.emplaceBack();
        y = 0;
        lines = 0;
        if (layout.pageHeader)
            add(*layout.pageHeader, -1, -1, -1, true);
        contentTop = y;
    }

    void closePage()
    {
        if (layout.pageFooter) {
            // The footer is pinned to the page bottom wherever the content ended.
            y = layout.contentSize().height() - layout.pageFooter->height;
            add(*layout.pageFooter, -1, -1, -1, true);
        }
    }

    void breakPage(const QList<int> &groupStarts)
    {
        closePage();
        openPage();
        for (int g = 0; g < layout.groups.size(); ++g) {
            const Group &group = layout.groups[g];
            // Only groups that have started get their header repeated; the calls that pass no
            // starts (a new-page group and the summary) repeat none.
            if (group.repeatHeader && group.header && groupStarts.value(g, -1) >= 0)
                add(*group.header, groupStarts[g], groupStarts[g], -1, false, g);
        }
    }

    // Makes room for a band of that height, breaking the page when the band
    // does not fit and the page holds more than its header.
    void ensure(double height, const QList<int> &groupStarts)
    {
        // Breaks only when the page already holds more than its header, so a band taller than the
        // page is placed overflowing instead of breaking forever.
        if (y + height > bottom + 1e-6 && y > contentTop + 1e-6)
            breakPage(groupStarts);
    }

    void run()
    {
        const int n = int(table.rows.size());
        const int levels = int(layout.groups.size());
        QList<int> starts(levels, -1);
        openPage();
        if (layout.reportHeader)
            add(*layout.reportHeader, n > 0 ? 0 : -1, 0, n - 1);
        for (int i = 0; i < n; ++i) {
            const int changed = changedLevel(i);
            // Groups close from the innermost level out to the changed one, so footers nest
            // properly, each ending at the previous row.
            if (i > 0)
                for (int g = levels - 1; g >= changed; --g)
                    closeGroup(g, starts, i - 1);
            for (int g = changed; g < levels; ++g) {
                starts[g] = i;
                const Group &group = layout.groups[g];
                // A new-page group breaks only when the page holds content, so no empty page
                // results; a report header on the first page counts as content.
                if (group.newPage && (y > contentTop + 1e-6 || !pageRows.last().isEmpty()))
                    breakPage({});
                if (group.header) {
                    ensure(group.header->height, starts);
                    add(*group.header, i, i, -1, false, g);
                }
            }
            // Reaching the line limit breaks the page even when the detail would still fit;
            // otherwise the break depends on height.
            if (layout.linesPerPage > 0 && lines >= layout.linesPerPage)
                breakPage(starts);
            else
                ensure(layout.detail.height, starts);
            add(layout.detail, i, i, i);
            ++lines;
            pageRows.last().append(i);
        }
        if (n > 0)
            for (int g = levels - 1; g >= 0; --g)
                closeGroup(g, starts, n - 1);
        if (layout.summary) {
            ensure(layout.summary->height, {});
            add(*layout.summary, n > 0 ? 0 : -1, 0, n - 1);
        }
        closePage();
    }

    void closeGroup(int g, const QList<int> &starts, int last)
    {
        // Keyed by the group's first row, so a group header's sums and charts can later find the
        // end that was unknown when the header was placed.
        groupEnds[g].insert(starts[g], last);
        const Group &group = layout.groups[g];
        if (group.footer) {
            ensure(group.footer->height, starts);
            add(*group.footer, starts[g], starts[g], last);
        }
    }
};

struct Resolver {
    const Layout &layout;
    const ReportTable &table;
    const Builder &built;

    QList<int> rowsOf(const Element &e, const Placement &p, const QList<int> &pageRows) const
    {
        QList<int> rows;
        int from = p.from, to = p.to;
        if (e.scope == Scope::Page)
            return pageRows;
        if (e.scope == Scope::Report) {
            from = 0;
            to = int(table.rows.size()) - 1;
        } else if (to < 0 && p.level >= 0) {
            // A group header: its group runs to the end found when it closed.
            to = built.groupEnds[p.level].value(from, from);
        }
        for (int r = from; r >= 0 && r <= to; ++r)
            rows.append(r);
        return rows;
    }

    double sum(const Element &e, const QList<int> &rows) const
    {
        const int col = table.columnIndex(e.column);
        double total = 0;
        for (int r : rows)
            total += numericValue(table.value(r, col));
        // The once column is counted once per innermost group, taken from the rows that start one;
        // with groups at rows 0 and 3 in rows 0 to 5, rows 0 and 3 are added. Without groups, it
        // is taken from the first row.
        if (!e.onceColumn.isEmpty() && !rows.isEmpty()) {
            const int once = table.columnIndex(e.onceColumn);
            if (built.groupEnds.isEmpty()) {
                total += numericValue(table.value(rows.first(), once));
            } else {
                const QHash<int, int> &innermost = built.groupEnds.last();
                for (int r : rows)
                    if (innermost.contains(r))
                        total += numericValue(table.value(r, once));
            }
        }
        return total;
    }

    QList<ChartPoint> chart(const Element &e, const QList<int> &rows) const
    {
        QList<int> keyCols;
        for (const QString &c : e.groupColumns)
            keyCols << table.columnIndex(c);
        const int col = table.columnIndex(e.column);
        QList<ChartPoint> points;
        QList<int> counts;
        QHash<QString, int> index;
        for (int r : rows) {
            const QVariant v = table.value(r, col);
            // Null values add no point and are not counted.
            if (v.isNull())
                continue;
            QStringList parts;
            for (int k : keyCols)
                parts << formatValue(table.value(r, k), QString());
            // Points keep the order in which their labels first appear; the label joins the
            // formatted key values with "/".
            const QString label = parts.join(QLatin1Char('/'));
            const double x = numericValue(v);
            auto it = index.find(label);
            if (it == index.end()) {
                index.insert(label, int(points.size()));
                points.append({label, x});
                counts.append(1);
                continue;
            }
            ChartPoint &p = points[*it];
            ++counts[*it];
            if (e.aggregate == QLatin1String("max"))
                p.value = std::max(p.value, x);
            else if (e.aggregate == QLatin1String("min"))
                p.value = std::min(p.value, x);
            else
                p.value += x;
        }
        // "avg" sums in the loop above and divides here, e.g. 3 and 5 give 8 / 2 = 4.
        if (e.aggregate == QLatin1String("avg"))
            for (int i = 0; i < points.size(); ++i)
                points[i].value /= counts[i];
        return points;
    }

    PlacedElement resolve(const Element &e, const Placement &p, int row, const QList<int> &pageRows, int page,
                          int pages) const
    {
        using K = Element::Kind;
        PlacedElement out;
        switch (e.kind) {
        case K::Text:
            out.text = e.text;
            break;
        case K::Field:
            out.text = row < 0 ? QString() : formatValue(table.value(row, table.columnIndex(e.column)), e.format, e.blankZero);
            // A field with no row or an empty formatted value shows the element's text, and only a
            // real value gets the prefix and suffix.
            if (out.text.isEmpty())
                out.text = e.text;
            else
                out.text = e.prefix + out.text + e.suffix;
            break;
        case K::Sum:
            out.text = formatValue(sum(e, rowsOf(e, p, pageRows)), e.format, e.blankZero);
            break;
        case K::Count: {
            const QList<int> rows = rowsOf(e, p, pageRows);
            const int col = e.column.isEmpty() ? -1 : table.columnIndex(e.column);
            qint64 n = 0;
            for (int r : rows)
                n += col < 0 || !formatValue(table.value(r, col), QString()).isEmpty();
            out.text = formatValue(n, e.format, e.blankZero);
            break;
        }
        case K::PageNumber:
            // Fills the first and second placeholders with the 1-based page and the total, e.g.
            // "%1/%2" on index 2 of 7 pages gives "3/7".
            out.text = e.text.arg(page + 1).arg(pages);
            break;
        case K::Chart:
            out.points = chart(e, rowsOf(e, p, pageRows));
            break;
        case K::Line:
        case K::Box:
            break;
        }
        return out;
    }
};

} // namespace

void sortRows(const Layout &layout, ReportTable &table)
{
    if (layout.sort.isEmpty())
        return;
    QList<int> cols;
    for (const SortKey &key : layout.sort)
        cols << table.columnIndex(key.column);
    // Stable, so rows that are equal on every key keep their order.
    std::stable_sort(table.rows.begin(), table.rows.end(), [&cols](const QList<QVariant> &a, const QList<QVariant> &b) {
        for (int c : cols) {
            const int order = compareValues(a.value(c), b.value(c));
            if (order != 0)
                return order < 0;
        }
        return false;
    });
}

QList<Page> paginate(const Layout &layout, const ReportTable &table)
{
    Builder built(layout, table);
    built.run();
    const Resolver resolver{layout, table, built};
    QList<Page> pages;
    const int pageCount = int(built.placed.size());
    // Page headers and footers show the page's first row; a page without
    // rows (the summary alone) shows the last row before it.
    int lastRow = table.rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < pageCount; ++i) {
        Page page;
        page.rows = built.pageRows[i];
        // A page without detail rows, such as one holding only the summary, shows the last row of
        // the page before it.
        const int pageRow = page.rows.isEmpty() ? lastRow : page.rows.first();
        if (!page.rows.isEmpty())
            lastRow = page.rows.last();
        for (const Placement &p : built.placed[i]) {
            PlacedBand band;
            band.band = p.band;
            band.y = p.y;
            // Page headers and footers show the page's row; every other band shows its own.
            const int row = p.pageBand ? pageRow : p.row;
            for (const Element &e : p.band->elements)
                band.elements.append(resolver.resolve(e, p, row, page.rows, i, pageCount));
            page.bands.append(band);
        }
        pages.append(page);
    }
    return pages;
}

} // namespace rpt
