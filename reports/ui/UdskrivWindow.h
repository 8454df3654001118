#pragma once

#include "reports/PrintChoices.h"
#include "reports/ui/PrintSeams.h"

#include <QWidget>

#include <functional>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rpt {
class ReportDocument;
}

namespace devires {

class Main;
class Messages;
class ReportForm;
struct Session;

// The print window "Udskriv": the report and its filters on two tabs, then a
// preview in a new viewer window, a print on the chosen printer, or the
// choice of printer.
class Udskriv : public QWidget {
    Q_OBJECT
public:
    // Viewers open in `mdi`; prints go to `printer` (the main window's).
    Udskriv(Session &session, Messages &messages, QPrinter &printer, QMdiArea *mdi, PrintSeams seams,
            QWidget *parent = nullptr);
    ~Udskriv() override;

    // The choices as the controls hold them.
    PrintChoices choices() const;

    // "&Vis udskrift": a new viewer window over the whole client area;
    // nullptr when nothing was prepared (the user has been told).
    ReportForm *preview();
    // "&Udskriv": through the print dialog to the chosen printer, or, on a
    // system without printers, as a PDF when the user wants it.
    void print();
    // "Definer &printer".
    void setupPrinter();
    // The week box chosen (clicked, or left after typing).
    void weekChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    std::shared_ptr<rpt::ReportDocument> prepare(const std::function<bool(const QString &)> &targetReady = {});
    void saveInsteadOfPrinting();
    void rewriteRing(const QString &text);

    Session &m_session;
    Messages &m_messages;
    QPrinter &m_printer;
    QMdiArea *m_mdi;
    PrintSeams m_seams;
    QString m_previousWeek;

    QTabWidget *tabMain;
    QRadioButton *optKorrektionsskema, *optRegnskab, *optKapflyvningsjournal;
    QComboBox *cboAnmUge, *cboAnmKFK;
    QRadioButton *optSortFlyvn, *optSortRingnr;
    QCheckBox *chkDuerUdenHjemk, *chkStatMedtagForenFlyvn;
    QComboBox *cboResUge;
    QLineEdit *txtRingnr;
    QPushButton *cmdPrint, *cmdLuk, *cmdPreview, *cmdSetup;
};

// The menu entry "&Udskriv": closes an open print window, opens a fresh one
// centred in the main window's client area and brings the main window forward.
QMdiSubWindow *OpenPrintWindow(Main &main, const PrintSeams &seams = PrintSeams::system());

} // namespace devires
