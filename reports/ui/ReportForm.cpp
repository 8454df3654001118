/*
 * Shows one prepared report in a print preview with a save-as-PDF action, and holds the two
 * helpers that ask for a PDF file and write it. When the preview needs pages, it emits
 * paintRequested, and paintPages draws the document's stored pages on the preview's printer. The
 * document is shared and only read, so repaints never paginate again. Saving goes through the
 * seams, so the file dialog and the medium can be replaced.
 */
#include "reports/ui/ReportForm.h"

#include "reports/ReportOutput.h"
#include "support/Messages.h"

#include <QAction>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace devires {

QString ChoosePdfFile(const QString &title, const PrintSeams &seams, QWidget *parent)
{
    // The report title plus ".pdf" is the suggested file name; an empty title gives just ".pdf".
    return seams.choosePdfFile(parent, title + QStringLiteral(".pdf"));
}

bool SaveReportAsPdf(const rpt::ReportDocument &document, const QString &path, Messages &messages,
                     const PrintSeams &seams)
{
    QString error;
    // Any failure goes to the user through messages, and the caller only learns true or false.
    if (!saveReportPdf(document, path, &error, seams.pdfMedium)) {
        messages.error(error);
        return false;
    }
    return true;
}

ReportForm::ReportForm(std::shared_ptr<const rpt::ReportDocument> document, Messages &messages, PrintSeams seams,
                       QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_messages(messages), m_seams(std::move(seams)),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportForm"));
    // The viewer deletes itself when closed, so whoever opens it does not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_document->title().isEmpty() ? QStringLiteral("Rapport") : m_document->title());

    // Page size, orientation and margins in one call: set one by one, this
    // Qt version may mix the old margins into the new page.
    m_printer.setPageLayout(m_document->pageLayout());
    m_printer.setDocName(m_document->title());

    auto *tools = new QToolBar(this);
    QAction *save = tools->addAction(QStringLiteral("Gem som PDF"));
    save->setObjectName(QStringLiteral("cmdGemPdf"));
    connect(save, &QAction::triggered, this, &ReportForm::saveAsPdf);
    QAction *fit = tools->addAction(QStringLiteral("Hel side"));
    QAction *width = tools->addAction(QStringLiteral("Sidebredde"));

    // The preview draws on m_printer, which already has the report's page layout from above, so
    // the preview's pages match the report's.
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("CR"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportForm::paintPages);
    connect(fit, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(width, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_preview, 1);
}

// The pages come from the pagination done when the report was loaded, so
// every repaint of the preview shows the same pages.
void ReportForm::paintPages(QPrinter *printer)
{
    // The painter begins on the printer the preview passes in and ends when it goes out of scope,
    // after every page has been drawn.
    QPainter painter(printer);
    m_document->paintPages(painter, *printer);
}

void ReportForm::saveAsPdf()
{
    const QString path = ChoosePdfFile(m_document->title(), m_seams, this);
    // An empty path means the user cancelled, so nothing is written.
    if (!path.isEmpty())
        SaveReportAsPdf(*m_document, path, m_messages, m_seams);
}

} // namespace devires
