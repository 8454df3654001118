/*
 * Builds the seams that reach the real system: a modal print dialog on the given printer, the list
 * of installed printers, and a save dialog for PDF files. pdfMedium stays null.
 */
#include "reports/ui/PrintSeams.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace devires {

PrintSeams PrintSeams::system()
{
    PrintSeams seams;
    seams.choosePrinter = [](QPrinter &printer, QWidget *parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    seams.hasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    seams.choosePdfFile = [](QWidget *parent, const QString &suggestedName) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Gem som PDF"),
                                            QDir::home().filePath(suggestedName), QStringLiteral("PDF-filer (*.pdf)"));
    };
    return seams;
}

} // namespace devires
