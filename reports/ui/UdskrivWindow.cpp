/*
 * Builds the print window: two tabs of report choices, plus buttons to print, preview, set up the
 * printer or close. Each action gathers the controls into PrintChoices, passes them to
 * PreparePrint and loads the result into a ReportDocument. That document then goes to a new
 * ReportForm viewer, to the shared printer, or to a PDF file when the system has no printer.
 * m_previousWeek holds the last accepted week text, and a week that cannot be looked up is put
 * back to it. OpenPrintWindow replaces any open print window with a fresh, centred one.
 */
#include "reports/ui/UdskrivWindow.h"

#include "reports/PreparePrint.h"
#include "reports/ReportOutput.h"
#include "reports/ui/ReportForm.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowRoutines.h"
#include "support/Busy.h"
#include "support/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace devires {

namespace {

// Sets the object name and returns the same widget, so each control is created and named in one
// expression.
template <class T> T *named(T *widget, const char16_t *name)
{
    widget->setObjectName(QString::fromUtf16(name));
    return widget;
}

void showEngineError(Messages &messages, const QString &text)
{
    // Shows an exclamation box with only Ok, titled "Error". It is used for faults in loading or
    // printing a prepared report, not for the user's choices.
    messages.show({QStringLiteral("Error"), text, Messages::Icon::Exclamation, Messages::Ok, Messages::Ok});
}

} // namespace

Udskriv::Udskriv(Session &session, Messages &messages, QPrinter &printer, QMdiArea *mdi, PrintSeams seams,
                 QWidget *parent)
    : QWidget(parent), m_session(session), m_messages(messages), m_printer(printer), m_mdi(mdi),
      m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("Udskriv"));
    setWindowTitle(QStringLiteral("Udskriv"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist before the week is set below, because weekChosen reads and fills
    // both combo boxes.
    buildControls();
    // A session without a week yet (0) opens on an empty week box.
    if (session.currentWeek > 0) {
        cboAnmUge->setEditText(QString::number(session.currentWeek));
        // With a stored week, the race list is filled at once. If the lookup fails, the box falls
        // back to the still empty m_previousWeek and an error is shown.
        weekChosen();
    } else {
        cboAnmUge->setEditText(QString());
    }
}

Udskriv::~Udskriv()
{
    // The boxes are children that the QWidget destructor deletes later. Removing the filters first
    // keeps focus events raised during that teardown from reaching eventFilter.
    for (QObject *control : {static_cast<QObject *>(cboAnmUge), static_cast<QObject *>(cboAnmKFK)})
        control->removeEventFilter(this);
}

void Udskriv::buildControls()
{
    tabMain = named(new QTabWidget(this), u"tabMain");

    auto *anmeldelse = new QWidget;
    optKorrektionsskema = named(new QRadioButton(QStringLiteral("Korrektionsskema")), u"optKorrektionsskema");
    optRegnskab = named(new QRadioButton(QStringLiteral("Regnskab")), u"optRegnskab");
    optKapflyvningsjournal = named(new QRadioButton(QStringLiteral("Kapflyvningsjournal")), u"optKapflyvningsjournal");
    optKorrektionsskema->setChecked(true);
    cboAnmUge = named(new QComboBox, u"cboAnmUge");
    cboAnmUge->setEditable(true);
    for (int w = 1; w <= 53; ++w)
        cboAnmUge->addItem(QString::number(w));
    // A typed week is not added to the list, so the list stays weeks 1 to 53.
    cboAnmUge->setInsertPolicy(QComboBox::NoInsert);
    cboAnmKFK = named(new QComboBox, u"cboAnmKFK");
    cboAnmKFK->setEditable(true);
    // The race list is filled only by weekChosen; typed text stays edit text.
    cboAnmKFK->setInsertPolicy(QComboBox::NoInsert);
    cboAnmKFK->setMinimumWidth(200);
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(optKorrektionsskema);
    kinds->addWidget(optRegnskab);
    kinds->addWidget(optKapflyvningsjournal);
    auto *anmForm = new QFormLayout;
    anmForm->addRow(QStringLiteral("Uge :"), cboAnmUge);
    anmForm->addRow(QStringLiteral("Kapflyvning :"), cboAnmKFK);
    auto *anmLayout = new QHBoxLayout(anmeldelse);
    anmLayout->addLayout(kinds);
    anmLayout->addLayout(anmForm);
    tabMain->addTab(anmeldelse, QStringLiteral("Anmeldelse"));

    auto *resultater = new QWidget;
    auto *rapportvalg = new QGroupBox(QStringLiteral("Rapportvalg"));
    optSortFlyvn = named(new QRadioButton(QStringLiteral("Sorteret efter uge/kapflyvning")), u"optSortFlyvn");
    optSortRingnr = named(new QRadioButton(QStringLiteral("Sorteret efter ringnummer")), u"optSortRingnr");
    optSortFlyvn->setChecked(true);
    auto *sortLayout = new QVBoxLayout(rapportvalg);
    sortLayout->addWidget(optSortFlyvn);
    sortLayout->addWidget(optSortRingnr);
    chkDuerUdenHjemk = named(new QCheckBox(QStringLiteral("Medtag duer uden hjemkomst")), u"chkDuerUdenHjemk");
    chkStatMedtagForenFlyvn =
        named(new QCheckBox(QStringLiteral("Medtag foreningsflyvninger")), u"chkStatMedtagForenFlyvn");
    cboResUge = named(new QComboBox, u"cboResUge");
    // The empty first item is the box's starting choice; weeks 1 to 53 follow it.
    cboResUge->addItem(QString());
    for (int w = 1; w <= 53; ++w)
        cboResUge->addItem(QString::number(w));
    txtRingnr = named(new QLineEdit, u"txtRingnr");
    // Every edit is checked, so nine digits typed or pasted in a row are rewritten with dashes.
    connect(txtRingnr, &QLineEdit::textChanged, this, &Udskriv::rewriteRing);
    auto *resForm = new QFormLayout;
    resForm->addRow(chkDuerUdenHjemk);
    resForm->addRow(chkStatMedtagForenFlyvn);
    resForm->addRow(QStringLiteral("Uge :"), cboResUge);
    resForm->addRow(QStringLiteral("Ringnummer :"), txtRingnr);
    auto *resLayout = new QHBoxLayout(resultater);
    resLayout->addWidget(rapportvalg);
    resLayout->addLayout(resForm);
    tabMain->addTab(resultater, QStringLiteral("Resultater/Statistik"));

    cmdPrint = named(new QPushButton(QStringLiteral("&Udskriv")), u"cmdPrint");
    cmdLuk = named(new QPushButton(QStringLiteral("&Luk")), u"cmdLuk");
    cmdPreview = named(new QPushButton(QStringLiteral("&Vis udskrift")), u"cmdPreview");
    cmdSetup = named(new QPushButton(QStringLiteral("Definer &printer")), u"cmdSetup");
    connect(cmdPrint, &QPushButton::clicked, this, &Udskriv::print);
    connect(cmdLuk, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdPreview, &QPushButton::clicked, this, &Udskriv::preview);
    connect(cmdSetup, &QPushButton::clicked, this, &Udskriv::setupPrinter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdSetup);
    buttons->addStretch();
    buttons->addWidget(cmdLuk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain);
    layout->addLayout(buttons);

    // activated fires only when a week is picked from the list; a typed week is taken when the box
    // loses focus, through eventFilter.
    connect(cboAnmUge, &QComboBox::activated, this, &Udskriv::weekChosen);
    cboAnmUge->installEventFilter(this);
    cboAnmKFK->installEventFilter(this);
}

bool Udskriv::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only on focus loss. An empty week box gets the last accepted week back without a
    // lookup, a typed week is looked up, and an empty race box falls back to AllRaces.
    if (event->type() == QEvent::FocusOut) {
        if (watched == cboAnmUge) {
            if (cboAnmUge->currentText().isEmpty())
                cboAnmUge->setEditText(m_previousWeek);
            else
                weekChosen();
        } else if (watched == cboAnmKFK && cboAnmKFK->currentText().isEmpty()) {
            cboAnmKFK->setEditText(AllRaces);
        }
    }
    // The event goes on to the base class filter; this filter only adds side effects.
    return QWidget::eventFilter(watched, event);
}

void Udskriv::weekChosen()
{
    const QString text = cboAnmUge->currentText();
    // An unchanged text is not looked up again, so leaving the box after a pick does not reload
    // the race list and reset the race choice.
    if (text == m_previousWeek)
        return;
    // A result of 0 or less skips the database and gives "Angiv uge.".
    const int week = parseWeek(text);
    const std::optional<QStringList> items = week > 0 ? RaceListItems(m_session.memberDb, week) : std::nullopt;
    // On failure, the box returns to the last accepted week and the race list stays as it was. The
    // message is the database's own error when the lookup ran.
    if (!items) {
        cboAnmUge->setEditText(m_previousWeek);
        m_messages.error(week > 0 ? m_session.memberDb.lastError().description : QStringLiteral("Angiv uge."));
        return;
    }
    // The race list is replaced only after a successful lookup, and the week is stored in the
    // session so the next print window opens on it.
    cboAnmKFK->clear();
    cboAnmKFK->addItems(*items);
    m_previousWeek = text;
    m_session.currentWeek = week;
    // Each newly accepted week starts the race box on AllRaces, whatever race was typed before.
    cboAnmKFK->setEditText(AllRaces);
}

void Udskriv::rewriteRing(const QString &text)
{
    // Built once; it matches exactly nine digits and nothing else.
    static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    if (nineDigits.match(text).hasMatch())
        txtRingnr->setText(text.left(3) + QLatin1Char('-') + text.mid(3, 2) + QLatin1Char('-') + text.right(4));
}

PrintChoices Udskriv::choices() const
{
    PrintChoices c;
    // Only the second tab (index 1) counts as Resultater; any other index counts as Anmeldelse.
    c.tab = tabMain->currentIndex() == 1 ? PrintChoices::Tab::Resultater : PrintChoices::Tab::Anmeldelse;
    // Kind::None stands for no checked button; the Sort choice below works the same way.
    c.kind = optKorrektionsskema->isChecked()      ? PrintChoices::Kind::Korrektionsskema
        : optRegnskab->isChecked()                 ? PrintChoices::Kind::Regnskab
        : optKapflyvningsjournal->isChecked()      ? PrintChoices::Kind::Kapflyvningsjournal
                                                   : PrintChoices::Kind::None;
    // The week and race texts are passed as they stand, not parsed here.
    c.anmUge = cboAnmUge->currentText();
    c.anmKfk = cboAnmKFK->currentText();
    c.sort = optSortFlyvn->isChecked()    ? PrintChoices::Sort::Flyvning
        : optSortRingnr->isChecked()      ? PrintChoices::Sort::Ringnummer
                                          : PrintChoices::Sort::None;
    c.duerUdenHjemk = chkDuerUdenHjemk->isChecked();
    c.medtagForenFlyvn = chkStatMedtagForenFlyvn->isChecked();
    c.resUge = cboResUge->currentText();
    c.ringnr = txtRingnr->text();
    return c;
}

std::shared_ptr<rpt::ReportDocument> Udskriv::prepare(const std::function<bool(const QString &)> &targetReady)
{
    // targetReady goes through to PreparePrint; the no-printer path uses it to ask for the PDF
    // file at the point PreparePrint calls it.
    const PrepareResult prepared = PreparePrint(m_session, choices(), m_messages, targetReady);
    // A refusal about the week puts focus on the week box of the tab in use, so the user can
    // correct it there.
    if (prepared.refusal == PrepareResult::Refusal::Week)
        (tabMain->currentIndex() == 1 ? static_cast<QWidget *>(cboResUge) : cboAnmUge)->setFocus();
    if (!prepared.report)
        return nullptr;
    auto document = std::make_shared<rpt::ReportDocument>();
    QString error;
    // A layout or column fault found while loading is shown as an engine error, and no document is
    // returned.
    if (!loadReport(*prepared.report, *document, &error)) {
        showEngineError(m_messages, error);
        return nullptr;
    }
    return document;
}

ReportForm *Udskriv::preview()
{
    BusyScope busy;
    const std::shared_ptr<rpt::ReportDocument> document = prepare();
    if (!document)
        return nullptr;
    // Each preview gets its own viewer sharing the new document, so earlier viewers keep their
    // reports.
    auto *viewer = new ReportForm(document, m_messages, m_seams);
    if (m_mdi) {
        QMdiSubWindow *child = m_mdi->addSubWindow(viewer);
        child->setWindowTitle(document->title());
        FillMdiClient(child);
        child->show();
    } else {
        // Without an MDI area, the viewer opens as its own top-level window.
        viewer->show();
    }
    return viewer;
}

void Udskriv::print()
{
    BusyScope busy;
    // Without any printer, the user is offered a PDF instead, and the print dialog never opens.
    if (!m_seams.hasPrinter()) {
        saveInsteadOfPrinting();
        return;
    }
    const std::shared_ptr<rpt::ReportDocument> document = prepare();
    if (!document)
        return;
    // The shared printer gets the report's name and page layout before the dialog, so the dialog
    // starts from them.
    m_printer.setDocName(document->title());
    m_printer.setPageLayout(document->pageLayout());
    // Texts are placed by their metrics at the printer's resolution: a
    // screen's would round them to a quarter of a millimetre.
    if (m_printer.resolution() < 300)
        m_printer.setResolution(600);
    // Cancelling the dialog ends without a message, with the report prepared but not printed.
    if (!m_seams.choosePrinter(m_printer, this))
        return;
    // False when the painter cannot begin, a new page is refused, or ending the painter fails.
    if (!document->paint(m_printer))
        showEngineError(m_messages, QStringLiteral("Rapporten kunne ikke udskrives på %1.").arg(m_printer.printerName()));
}

// On a system without printers: the file is asked for once the choices are
// checked and before the stored query is rewritten, so a No changes nothing.
void Udskriv::saveInsteadOfPrinting()
{
    QString path;
    // PreparePrint calls this through targetReady with the report's title. A No or a cancelled
    // file dialog returns false; otherwise the chosen file is stored in path for the save below.
    const auto chooseFile = [&](const QString &title) {
        if (!m_messages.askYesNo(QStringLiteral("Udskriv"),
                                 QStringLiteral("Der er ingen printer på systemet. Vil du gemme rapporten som PDF?")))
            return false;
        path = ChoosePdfFile(title, m_seams, this);
        return !path.isEmpty();
    };
    // path holds the file that chooseFile stored while the report was prepared.
    if (const std::shared_ptr<rpt::ReportDocument> document = prepare(chooseFile))
        SaveReportAsPdf(*document, path, m_messages, m_seams);
}

void Udskriv::setupPrinter()
{
    // The dialog's answer is ignored; whatever the user accepted stays on the shared printer for
    // later prints.
    m_seams.choosePrinter(m_printer, this);
}

QMdiSubWindow *OpenPrintWindow(Main &main, const PrintSeams &seams)
{
    QMdiArea *mdi = main.mdiArea();
    // Any sub-window showing an Udskriv is closed and deleted first, so the new window starts from
    // the current session.
    for (QMdiSubWindow *child : mdi->subWindowList())
        if (child->widget() && child->widget()->objectName() == QLatin1String("Udskriv")) {
            child->close();
            delete child;
        }
    auto *window = new Udskriv(main.session(), main.messages(), main.printer(), mdi, seams);
    QMdiSubWindow *child = mdi->addSubWindow(window);
    // The sub-window takes its own size first, so the centring below uses it.
    child->adjustSize();
    const QSize client = mdi->viewport()->size();
    QPoint place = child->pos();
    // Centring applies only on an axis where the window is smaller than the viewport. For example,
    // a window 400 wide in a client 1000 wide goes to x = 300, while a wider window keeps its
    // position on that axis.
    if (child->width() < client.width())
        place.setX((client.width() - child->width()) / 2);
    if (child->height() < client.height())
        place.setY((client.height() - child->height()) / 2);
    child->move(place);
    child->show();
    // The main window is activated and raised so that the new print window is in front and takes
    // input.
    main.activateWindow();
    main.raise();
    return child;
}

} // namespace devires
