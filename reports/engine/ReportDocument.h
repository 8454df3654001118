#pragma once

#include "reports/engine/Layout.h"
#include "reports/engine/Pagination.h"
#include "reports/engine/ReportTable.h"

#include <QPageLayout>
#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace rpt {

// A report ready to be drawn: the layout, its rows in the layout's order and
// the pages, worked out once when it is loaded. The same paintPage() serves
// the preview, the printer and the PDF, so they show the same pages.
class ReportDocument {
public:
    // Reads the layout file, checks that the rows hold every column it names,
    // orders the rows and paginates. False, with the reason (file name and
    // line for a fault of the layout) in *error, before anything is drawn.
    bool load(const QString &layoutPath, ReportTable table, QString *error);
    bool load(const Layout &layout, ReportTable table, QString *error);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    const Layout &layout() const { return m_layout; }
    const ReportTable &table() const { return m_table; }
    const QList<Page> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

    // A4 (or the layout's page), its orientation and margins in millimetres.
    QPageLayout pageLayout() const { return m_layout.pageLayout(); }

    // Draws one page; the painter's origin is the top left of the printable area.
    void paintPage(int index, QPainter &painter) const;
    // Gives the device the report's page layout in one call and draws every
    // page on it. False when the device cannot be painted on.
    bool paint(QPagedPaintDevice &device) const;
    // Draws every page with a painter already on the device, whose page
    // layout is the report's; a new page before each but the first.
    bool paintPages(QPainter &painter, QPagedPaintDevice &device) const;
    // Writes the report as a PDF with its fonts embedded into an open
    // device; every byte, the writer's last ones too, has gone to the device
    // when this returns. Whether the device took them is the device's to
    // tell: the PDF writer does not look. False when nothing could be drawn.
    bool writePdf(QIODevice &device, QString *error) const;

private:
    Layout m_layout;
    ReportTable m_table;
    QList<Page> m_pages;
    QString m_title;
};

} // namespace rpt
