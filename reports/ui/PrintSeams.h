#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace devires {

class Medium;

// Where printing meets the system: the print dialog, whether there is a
// printer at all, and the choice of a PDF file. The windows take them as
// values so that tests drive them without a dialog.
struct PrintSeams {
    // Shows the print dialog for the printer; true when the user chose to print.
    std::function<bool(QPrinter &, QWidget *)> choosePrinter;
    std::function<bool()> hasPrinter;
    // The file to save a PDF as; empty when the user cancelled.
    std::function<QString(QWidget *, const QString &suggestedName)> choosePdfFile;
    // What a chosen PDF file is written on; the disk when null.
    Medium *pdfMedium = nullptr;

    // The system's own dialogs and printer list.
    static PrintSeams system();
};

} // namespace devires
