/*
 * Turns a layout and a table of rows into finished pages and draws them. load() checks the
 * columns, sorts the rows and paginates once, and keeps the layout, the table and the pages in the
 * document. The paint methods only hand each stored page to rpt::paintPage, whether for one page,
 * a paged device or a PDF stream. Until a load succeeds, the page list is empty and nothing is
 * drawn.
 */
#include "reports/engine/ReportDocument.h"

#include "reports/engine/LayoutReader.h"
#include "reports/engine/PagePainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace rpt {

bool ReportDocument::load(const QString &layoutPath, ReportTable table, QString *error)
{
    LayoutReader reader;
    Layout layout;
    // A layout that cannot be read stops here with the reader's reason, and the table passed in is
    // dropped.
    if (!reader.read(layoutPath, layout)) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    return load(layout, std::move(table), error);
}

bool ReportDocument::load(const Layout &layout, ReportTable table, QString *error)
{
    // The check runs before anything is stored, so a failed load leaves the earlier layout, rows
    // and pages in place.
    if (!checkColumns(layout, table, error))
        return false;
    m_layout = layout;
    m_table = std::move(table);
    // The rows must be sorted before paginate runs, because paginate expects them in the order the
    // groups need.
    sortRows(m_layout, m_table);
    m_pages = paginate(m_layout, m_table);
    // A title set through setTitle before loading is kept; the layout's title only fills an empty
    // one.
    if (m_title.isEmpty())
        m_title = m_layout.title;
    return true;
}

void ReportDocument::paintPage(int index, QPainter &painter) const
{
    if (index >= 0 && index < m_pages.size())
        rpt::paintPage(m_layout, m_pages[index], painter);
}

bool ReportDocument::paint(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    return paintPages(painter, device) && painter.end();
}

bool ReportDocument::paintPages(QPainter &painter, QPagedPaintDevice &device) const
{
    PaintCache cache(m_layout, painter.device());
    for (int i = 0; i < pageCount(); ++i) {
        // The first page is already open once the painter has begun, so a new page is asked for
        // only before the second and later pages. A refused new page stops the run with false.
        if (i > 0 && !device.newPage())
            return false;
        rpt::paintPage(m_layout, m_pages[i], painter, &cache);
    }
    return true;
}

bool ReportDocument::writePdf(QIODevice &device, QString *error) const
{
    bool painted = false;
    {
        // The writer puts out the last page and the file's tail when its
        // painter ends, inside paint().
        QPdfWriter writer(&device);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Deviresprogram"));
        // 600 dots per inch, the same resolution print() gives printers that report less than 300.
        writer.setResolution(600);
        painted = paint(writer);
    }
    if (!painted && error)
        *error = QStringLiteral("Rapporten kunne ikke tegnes som PDF.");
    return painted;
}

} // namespace rpt
