/*
 * Builds a modal dialog that lists, in a read-only four-column table, the rows PigeonHistory reads
 * from the member database for one ring number. The editable combo is filled once in the
 * constructor from AllRingNumbers. Choosing an item, pressing Return in its line edit or moving
 * the focus out of the combo all call reload, which empties the model and refills it from the
 * combo's current text. Callers use showFor, which builds the dialog on the stack, runs init with
 * the ring to show and then exec, so the dialog is destroyed when the modal loop returns.
 */
#include "entry/ui/AnmeldPrDueDialog.h"

#include "entry/EligiblePigeons.h"
#include "entry/PigeonHistory.h"
#include "shell/Session.h"
#include "support/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace devires {

AnmeldPrDue::AnmeldPrDue(Session &session, Messages &messages, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages)
{
    setObjectName(QStringLiteral("AnmeldPrDue"));
    setWindowTitle(QStringLiteral("Duehistorik"));

    auto *label = new QLabel(QStringLiteral("Ringnummer :"), this);
    cboRingnr = new QComboBox(this);
    cboRingnr->setObjectName(QStringLiteral("cboRingnr"));
    cboRingnr->setEditable(true);
    // NoInsert keeps typed ring numbers out of the list, so the list stays the one read from the
    // database.
    cboRingnr->setInsertPolicy(QComboBox::NoInsert);
    cboRingnr->setMaxVisibleItems(20);
    // The filter passes the combo's FocusOut to eventFilter, which reloads, so leaving the field
    // after typing shows that ring's rows.
    cboRingnr->installEventFilter(this);
    // The minimum width is the width of that sample text plus 40 pixels for the drop-down arrow.
    cboRingnr->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00000")) + 40);
    label->setBuddy(cboRingnr);

    // Starts with zero rows and four columns; reload sets the row count back to zero and appends
    // one row per history entry.
    m_rows = new QStandardItemModel(0, 4, this);
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("Uge"), QStringLiteral("KFK"), QStringLiteral("Station"), QStringLiteral("Afstand")});
    dbgKapfl = new QTableView(this);
    dbgKapfl->setObjectName(QStringLiteral("dbgKapfl"));
    dbgKapfl->setModel(m_rows);
    dbgKapfl->setEditTriggers(QAbstractItemView::NoEditTriggers); // for viewing only
    dbgKapfl->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgKapfl->verticalHeader()->hide();
    dbgKapfl->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    dbgKapfl->horizontalHeader()->setStretchLastSection(false);
    dbgKapfl->setColumnWidth(0, 50);
    dbgKapfl->setColumnWidth(1, 50);
    dbgKapfl->setColumnWidth(2, 220);
    dbgKapfl->setColumnWidth(3, 80);

    auto *cmdClose = new QPushButton(QStringLiteral("Luk"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Without autoDefault, Return in the combo's line edit does not press Luk and close the
    // dialog.
    cmdClose->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(cboRingnr, 0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(dbgKapfl, 1, 0, 1, 3);
    layout->addWidget(cmdClose, 2, 2, Qt::AlignRight);
    resize(460, 320);

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cboRingnr, &QComboBox::activated, this, &AnmeldPrDue::reload);
    connect(cboRingnr->lineEdit(), &QLineEdit::returnPressed, this, &AnmeldPrDue::reload);

    DbError error;
    // The list is read only here; ring numbers added while the dialog is open do not appear in it.
    const QStringList rings = AllRingNumbers(session.memberDb, &error);
    if (error)
        messages.error(error.description);
    cboRingnr->addItems(rings);
    // Clearing the edit text means no ring is shown until init sets one.
    cboRingnr->setEditText(QString());
}

void AnmeldPrDue::init(const QString &ring)
{
    cboRingnr->setEditText(RingOfItem(ring));
    reload();
}

void AnmeldPrDue::showFor(const QString &ring, Session &session, Messages &messages, QWidget *parent)
{
    // Escape or Luk ends exec, and the dialog is destroyed when showFor returns.
    AnmeldPrDue window(session, messages, parent);
    window.init(ring);
    window.exec();
}

bool AnmeldPrDue::eventFilter(QObject *watched, QEvent *event)
{
    // Every focus loss of the combo reloads; the guard in reload stops a message box's focus
    // change from starting a nested read.
    if (watched == cboRingnr && event->type() == QEvent::FocusOut)
        reload();
    return QDialog::eventFilter(watched, event);
}

void AnmeldPrDue::reload()
{
    // A message box shown while reading takes the focus from the combo; that
    // must not start a second reading.
    if (m_reloading)
        return;
    m_reloading = true;
    DbError error;
    // The text is passed exactly as typed or chosen, and the table is emptied before any rows are
    // appended, so an unknown ring leaves only what PigeonHistory returns for it.
    const std::vector<HistoryRow> rows = PigeonHistory(m_session.memberDb, cboRingnr->currentText(), &error);
    m_rows->setRowCount(0);
    for (const HistoryRow &row : rows) {
        QList<QStandardItem *> items{new QStandardItem(row.week.toText()), new QStandardItem(row.colourCode.toText()),
                                     new QStandardItem(row.station), new QStandardItem(row.distance)};
        // Week and distance are right-aligned like numbers; KFK and station keep the default left
        // alignment.
        items[0]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rows->appendRow(items);
    }
    // The error is shown after the table is filled, so any rows that were returned stay visible
    // behind the message box.
    if (error)
        m_messages.error(error.description);
    m_reloading = false;
}

} // namespace devires
