#pragma once

#include "reports/engine/ReportDocument.h"
#include "reports/ui/PrintSeams.h"

#include <QPrinter>
#include <QWidget>

#include <memory>

class QPrintPreviewWidget;

namespace devires {

class Messages;

// The report viewer "ReportForm": the pages of one prepared report in a
// preview, and "Gem som PDF". Each viewer keeps its own report, so several
// may show different reports at once.
class ReportForm : public QWidget {
    Q_OBJECT
public:
    ReportForm(std::shared_ptr<const rpt::ReportDocument> document, Messages &messages, PrintSeams seams,
               QWidget *parent = nullptr);

    const rpt::ReportDocument &document() const { return *m_document; }
    QPrintPreviewWidget *preview() const { return m_preview; }

    // "Gem som PDF": asks for the file and writes the report to it.
    void saveAsPdf();

private:
    void paintPages(QPrinter *printer);

    std::shared_ptr<const rpt::ReportDocument> m_document;
    Messages &m_messages;
    PrintSeams m_seams;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview;
};

// "Gem som PDF": asks for the file through the seams; empty when the user
// cancelled.
QString ChoosePdfFile(const QString &title, const PrintSeams &seams, QWidget *parent);
// Writes the report whole into `path` or leaves the file there as it was,
// telling the user why ("Disken er fuld. …"). True when written.
bool SaveReportAsPdf(const rpt::ReportDocument &document, const QString &path, Messages &messages,
                     const PrintSeams &seams);

} // namespace devires
