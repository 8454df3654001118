/*
 * Shows the loft's pigeon register as a table in the main window's MDI area. The window owns a
 * PigeonRegister, and a model and a view that both refer to it. A gone key in the X column goes to
 * the register's pressGoneKey, which saves the change; the view then repaints that row or, when
 * nothing was saved, resets the whole model. Change notices and an outside-change watch reload the
 * register, and the reload keeps the current pigeon by its ring number. showIn keeps one register
 * window open at a time.
 */
#include "register/ui/DuebestWindow.h"

#include "entry/ui/AnmeldPrDueDialog.h"
#include "register/ui/PigeonRegisterModel.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/OutsideChangeWatch.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace devires {

namespace {

// Maps a key press to a gone-mark action. With Ctrl or Alt held it returns nullopt, so shortcuts
// pass through to the table. Shift is not checked, so Shift+X still counts as X.
std::optional<PigeonRegister::GoneKey> goneKey(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_Space: return PigeonRegister::GoneKey::Toggle;
    case Qt::Key_X: return PigeonRegister::GoneKey::Set;
    case Qt::Key_Backspace: return PigeonRegister::GoneKey::Clear;
    default: return std::nullopt;
    }
}

} // namespace

PigeonRegisterView::PigeonRegisterView(PigeonRegister &pigeons, PigeonRegisterModel &model, QWidget *parent)
    : QTableView(parent), m_pigeons(pigeons), m_model(model)
{
    setObjectName(QStringLiteral("dgrDuer"));
    setModel(&m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Every row is the text height plus 6 pixels; with the Fixed mode the header never measures
    // rows one by one.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed widths: measuring the contents of thousands of rows costs more
    // than the whole list.
    setColumnWidth(PigeonRegisterModel::Ringnummer, 130);
    setColumnWidth(PigeonRegisterModel::Koen, 50);
    setColumnWidth(PigeonRegisterModel::IsUdgaaet, 60);
    // The Udgaaet column carries the stored yes/no value and stays hidden, so only the X column
    // shows.
    setColumnHidden(PigeonRegisterModel::Udgaaet, true);
}

void PigeonRegisterView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const std::optional<PigeonRegister::GoneKey> key = goneKey(event);
    // Any other key, no current cell, or a current cell outside the X column gets the table's
    // normal handling, such as arrow-key movement.
    if (!key || !current.isValid() || current.column() != PigeonRegisterModel::IsUdgaaet) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Accepting the event keeps the key from also reaching the parent widget.
    event->accept();
    // On success pressGoneKey returns the row to move to; nullopt means nothing was saved.
    const std::optional<int> next = m_pigeons.pressGoneKey(current.row(), *key);
    if (!next) {
        // Nothing saved; the list may have been read again, without the
        // pigeon that another program deleted.
        m_model.reload();
        if (!m_pigeons.isEmpty())
            setCurrentIndex(m_model.index(std::min(current.row(), m_pigeons.size() - 1), current.column()));
        return;
    }
    // Only this row is repainted; the model is not reset, so the selection survives until the next
    // line moves it.
    m_model.rowChanged(current.row());
    setCurrentIndex(m_model.index(*next, current.column()));
}

Duebest::Duebest(Session &session, Messages &messages, QWidget *parent)
    : QWidget(parent), m_session(session), m_messages(messages), m_pigeons(session, messages)
{
    setObjectName(QStringLiteral("Duebest"));
    setWindowTitle(QStringLiteral("Duebestand"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The model and view are children of this window, and the register is a member, so neither
    // outlives the data it refers to.
    m_model = new PigeonRegisterModel(m_pigeons, this);
    m_grid = new PigeonRegisterView(m_pigeons, *m_model, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        AnmeldPrDue::showFor(m_pigeons.pigeon(index.row()).ring, m_session, m_messages, this);
    });
    connect(&session.notices, &ChangeNotices::pigeonsChanged, this, &Duebest::reload);
    // A gone change reloads only while m_pigeons is not notifying; the other two notices always
    // reload.
    connect(&session.notices, &ChangeNotices::pigeonGoneChanged, this, [this] {
        if (!m_pigeons.isNotifying())
            reload();
    });
    connect(&session.notices, &ChangeNotices::everythingChanged, this, &Duebest::reload);
    // Pigeons that the command line (or another program) changed show when
    // the register is activated, or within a second while it is active.
    new OutsideChangeWatch(this, session.memberDb, [this] { reload(); });

    // The same order as reload(): read the register first, then reset the model so the view asks
    // for the new rows.
    m_pigeons.load();
    m_model->reload();
    if (!m_pigeons.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    resize(400, 500);
}

void Duebest::reload()
{
    // The current pigeon is remembered by its ring, not its row, because the rows may shift after
    // the read. If rowOf finds no row for it, the first row is selected; when nothing was current,
    // the ring is empty.
    const QModelIndex current = m_grid->currentIndex();
    const QString ring = current.isValid() ? m_pigeons.pigeon(current.row()).ring : QString();
    m_pigeons.load();
    m_model->reload();
    const int row = m_pigeons.rowOf(ring);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, current.column()));
    else if (!m_pigeons.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

// Looks for the first subwindow whose widget is a Duebest, restores it if it is minimized, and
// activates it. Otherwise it creates a window with no parent: addSubWindow reparents it, and
// WA_DeleteOnClose frees it on close.
Duebest *Duebest::showIn(Main &main)
{
    for (QMdiSubWindow *child : main.mdiArea()->subWindowList()) {
        if (auto *existing = qobject_cast<Duebest *>(child->widget())) {
            if (child->isMinimized())
                child->showNormal();
            main.mdiArea()->setActiveSubWindow(child);
            return existing;
        }
    }
    auto *window = new Duebest(main.session(), main.messages());
    QMdiSubWindow *child = main.mdiArea()->addSubWindow(window);
    child->show();
    return window;
}

} // namespace devires
