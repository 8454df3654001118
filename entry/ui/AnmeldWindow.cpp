/*
 * Builds the race-entry window and keeps its controls in step with a RaceState that holds the
 * chosen week and race, its entries, counts and comment. Choosing a week refills the race combo
 * and clears the race. Choosing a race loads it and shows its release text, comment, grid rows,
 * due list and counts; when selectWeek or selectRace report no change, the window stays as it is.
 * Entering and removing pigeons go through PigeonEntry and RaceState, after which the grid model,
 * the due list and the counts are refreshed. Before leaving the race combos, the comment field or
 * the window, RaceState is asked whether the race may be left or the comment saved; when it
 * refuses, the focus is kept or the close is refused.
 */
#include "entry/ui/AnmeldWindow.h"

#include "entry/ui/AnmeldPrDueDialog.h"
#include "entry/ui/EntryGridModel.h"
#include "entry/ui/EntryGridView.h"
#include "entry/ui/SelDueDialog.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/OutsideChangeWatch.h"
#include "shell/ui/WindowRoutines.h"
#include "support/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace devires {

namespace {

// Focus that the user moved: not the return of the focus after a message
// box or a popup list closed.
bool movedByUser(const QEvent *event)
{
    // The cast is sound only because eventFilter passes FocusIn or FocusOut events here.
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    // Example: when a message box closes, the combo gets its focus back with
    // ActiveWindowFocusReason, which must not count as entering or leaving it; Tab or a mouse
    // click does count.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason;
}

QValidator *digitsOnly(QObject *parent)
{
    // The star also accepts the empty text, so a field can be cleared.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

} // namespace

Anmeld::Anmeld(Session &session, Messages &messages, QWidget *parent)
    : QWidget(parent), m_session(session), m_messages(messages), m_state(session, messages)
{
    setObjectName(QStringLiteral("Anmeld"));
    // The window deletes itself on close, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();

    ChangeNotices &notices = session.notices;
    connect(&notices, &ChangeNotices::entriesChanged, this, &Anmeld::entriesChanged);
    // A pigeon change can alter both the values in the entries and the set of pigeons offered, so
    // both are refreshed.
    connect(&notices, &ChangeNotices::pigeonsChanged, this, [this] {
        reloadEntries();
        updateDueList();
    });
    connect(&notices, &ChangeNotices::pigeonGoneChanged, this, &Anmeld::pigeonGoneChanged);
    // A changed race programme and a change to everything both read the week again, keeping the
    // race shown if the week still has it.
    connect(&notices, &ChangeNotices::racesChanged, this, &Anmeld::reloadWeek);
    connect(&notices, &ChangeNotices::everythingChanged, this, &Anmeld::reloadWeek);
    // What the command line (or another program) wrote meanwhile shows when
    // the window is activated, or within a second while it is active.
    new OutsideChangeWatch(this, session.memberDb, [this] {
        reloadEntries();
        updateDueList();
    }, [this] { return m_grid->isEditing(); });
    // A key found its entry deleted by another program: the race was read again.
    connect(m_model, &EntryGridModel::entriesWereReadAgain, this, [this] {
        // When the current row vanished with the rows that were read again, the grid goes back to
        // the first row.
        if (!m_grid->currentIndex().isValid())
            m_grid->goToRow(0);
        updateDueList();
        showCounts();
    });

    // weekChosen calls showNoRace only when the week actually changed; when it failed or stayed
    // the same, the check below still disables the race controls.
    cboUge->setEditText(QString::number(session.currentWeek));
    weekChosen();
    if (!m_state.hasRace())
        showNoRace();
}

// The children outlive this part of the window: losing their focus while
// they are taken down must not reach the state, which is gone by then.
Anmeld::~Anmeld()
{
    // These are the controls that install this filter or connect to this window; each is detached
    // before QWidget's destructor deletes the children.
    for (QObject *control : std::initializer_list<QObject *>{cboUge, cboUge->lineEdit(), cboKFK, cboKFK->lineEdit(),
                                                             chkUnger, chkGamle, chkSlagspil, txtKommentarer}) {
        control->removeEventFilter(this);
        control->disconnect(this);
    }
}

void Anmeld::buildControls()
{
    // Each helper creates a child of this window and sets its object name from the given name.
    auto label = [this](const char16_t *name, const char16_t *text) {
        auto *l = new QLabel(QString::fromUtf16(text), this);
        l->setObjectName(QString::fromUtf16(name));
        return l;
    };
    auto combo = [this](const char16_t *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromUtf16(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Without a completer, typed text stays exactly as typed until weekChosen or raceChosen
        // checks it.
        c->setCompleter(nullptr);
        c->setMaxVisibleItems(20);
        // The filter gives these combos the Tab and focus handling in eventFilter.
        c->installEventFilter(this);
        return c;
    };
    auto check = [this](const char16_t *name, const char16_t *text) {
        auto *c = new QCheckBox(QString::fromUtf16(text), this);
        c->setObjectName(QString::fromUtf16(name));
        return c;
    };
    auto button = [this](const char16_t *name, const char16_t *text) {
        auto *b = new QPushButton(QString::fromUtf16(text), this);
        b->setObjectName(QString::fromUtf16(name));
        b->setAutoDefault(false);
        return b;
    };
    auto line = [this](const char16_t *name) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromUtf16(name));
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        return f;
    };

    lblUge = label(u"lblUge", u"Uge :");
    cboUge = combo(u"cboUge");
    // Weeks 1 to 53 are offered, but the validator lets any digits be typed, and selectWeek
    // decides whether they name a week.
    for (int week = 1; week <= 53; ++week)
        cboUge->addItem(QString::number(week));
    cboUge->setValidator(digitsOnly(cboUge));
    lblUge->setBuddy(cboUge);
    lblKFK = label(u"lblKFK", u"Kapflyvning :");
    cboKFK = combo(u"cboKFK");
    lblKFK->setBuddy(cboKFK);
    chkSlagspil = check(u"chkSlagspil", u"Slagspil");
    lblSlipH = label(u"lblSlipH", u"Slip :");
    lblSlip = label(u"lblSlip", u"");
    lblKommentarer = label(u"lblKommentarer", u"Kommentarer :");
    txtKommentarer = new QLineEdit(this);
    txtKommentarer->setObjectName(QStringLiteral("txtKommentarer"));
    txtKommentarer->installEventFilter(this);
    lblKommentarer->setBuddy(txtKommentarer);
    lin1 = line(u"lin1");

    lblDuer = label(u"lblDuer", u"Aktive duer :");
    lstDuer = new QListWidget(this);
    lstDuer->setObjectName(QStringLiteral("lstDuer"));
    lstDuer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstDuer->setUniformItemSizes(true);
    lblDuer->setBuddy(lstDuer);
    chkUnger = check(u"chkUnger", u"Vis unger");
    chkGamle = check(u"chkGamle", u"Vis gamle");
    // Both groups of pigeons are shown at first; the two check states are passed to
    // eligiblePigeons in updateDueList.
    chkUnger->setChecked(true);
    chkGamle->setChecked(true);
    lblLbnr = label(u"lblLbnr", u"Løbenummer :");
    txtLbnr = new QLineEdit(this);
    txtLbnr->setObjectName(QStringLiteral("txtLbnr"));
    txtLbnr->setValidator(digitsOnly(txtLbnr));
    lblLbnr->setBuddy(txtLbnr);
    cmdAnmeld = button(u"cmdAnmeld", u"&Anmeld");
    cmdSlet = button(u"cmdSlet", u"&Slet");
    cmdHistorik = button(u"cmdHistorik", u"&Historik");
    lblHannerH = label(u"lblHannerH", u"Hanner :");
    lblHanner = label(u"lblHanner", u"0");
    lblHunnerH = label(u"lblHunnerH", u"Hunner :");
    lblHunner = label(u"lblHunner", u"0");
    lblUngerH = label(u"lblUngerH", u"Unger :");
    lblUnger = label(u"lblUnger", u"0");
    lin2 = line(u"lin2");

    // Model and grid share m_state, so each model reload reads again the rows RaceState holds.
    m_model = new EntryGridModel(m_state, this);
    m_grid = new EntryGridView(m_state, *m_model, this);

    connect(cboUge, &QComboBox::activated, this, &Anmeld::weekChosen);
    connect(cboUge->lineEdit(), &QLineEdit::returnPressed, this, &Anmeld::weekChosen);
    connect(cboKFK, &QComboBox::activated, this, &Anmeld::raceChosen);
    connect(cboKFK->lineEdit(), &QLineEdit::returnPressed, this, &Anmeld::raceChosen);
    connect(chkUnger, &QCheckBox::clicked, this, &Anmeld::updateDueList);
    connect(chkGamle, &QCheckBox::clicked, this, &Anmeld::updateDueList);
    // Only the user's click writes the loft game; showing a race sets the
    // box without a click.
    connect(chkSlagspil, &QCheckBox::clicked, this, [this](bool on) { m_state.setLoftGame(on); });

    connect(cmdAnmeld, &QPushButton::clicked, this, &Anmeld::enterSelected);
    connect(lstDuer, &QListWidget::itemDoubleClicked, this, &Anmeld::enterCurrent);
    // The filter turns Return in the serial field into enterBySerial; Shift+Return is left to the
    // field.
    txtLbnr->installEventFilter(this);
    connect(cmdSlet, &QPushButton::clicked, this, &Anmeld::removeEntry);
    connect(cmdHistorik, &QPushButton::clicked, this, [this] {
        // With no current pigeon, the history opens with an empty ring number.
        const QListWidgetItem *item = lstDuer->currentItem();
        showHistory(item ? item->text() : QString());
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Double-clicking any cell opens the history of that row's pigeon.
        showHistory(m_state.entries().ring(index.row()));
    });
}

bool Anmeld::eventFilter(QObject *watched, QEvent *event)
{
    // Tab chooses before the focus moves on, so that the controls that a
    // chosen race enables are where the focus goes.
    if (event->type() == QEvent::KeyPress && watched == txtLbnr) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !key->modifiers().testFlag(Qt::ShiftModifier)) {
            enterBySerial();
            // The key is consumed so the field does not also act on it.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == cboUge || watched == cboKFK)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is not consumed, so after the choice Qt still moves the focus.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            watched == cboUge ? weekChosen() : raceChosen();
    }
    const bool focusIn = event->type() == QEvent::FocusIn;
    const bool focusOut = event->type() == QEvent::FocusOut;
    if ((focusIn || focusOut) && movedByUser(event)) {
        if (watched == cboUge || watched == cboKFK) {
            // Entering a week or race combo means leaving the race; when RaceState refuses, the
            // focus is sent back to the grid.
            if (focusIn && !leaveRace())
                m_grid->setFocus();
            else if (focusOut)
                watched == cboUge ? weekChosen() : raceChosen();
        } else if (watched == txtKommentarer && focusOut && !saveComment()) {
            txtKommentarer->setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Anmeld::weekChosen()
{
    // Failed restores the week RaceState still holds. Unchanged keeps the race and its combo. Any
    // other result refills the race combo with the new week's races, and no race is chosen.
    const RaceState::WeekResult result = m_state.selectWeek(cboUge->currentText());
    if (result.status == RaceState::WeekResult::Status::Failed) {
        cboUge->setEditText(m_state.curUge());
        return;
    }
    if (result.status == RaceState::WeekResult::Status::Unchanged)
        return;
    cboKFK->clear();
    cboKFK->addItems(result.races);
    cboKFK->setEditText(QString());
    showNoRace();
}

void Anmeld::raceChosen()
{
    // NotFound and Failed put back the race code RaceState still holds, so the combo shows the
    // race that is actually loaded rather than the typed text.
    switch (m_state.selectRace(cboKFK->currentText())) {
    case RaceState::RaceResult::Unchanged:
        return;
    case RaceState::RaceResult::Loaded:
        showRace();
        return;
    case RaceState::RaceResult::Cleared:
        showNoRace();
        return;
    case RaceState::RaceResult::NotFound:
    case RaceState::RaceResult::Failed:
        cboKFK->setEditText(m_state.curKFK());
        return;
    }
}

void Anmeld::showRace()
{
    cboKFK->setEditText(m_state.curKFK());
    lblSlip->setText(m_state.releaseText());
    txtKommentarer->setText(m_state.comment());
    m_model->reload();
    // The first row becomes current only when the race has entries.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateDueList();
    // setChecked does not emit clicked, so this does not call setLoftGame.
    chkSlagspil->setEnabled(m_state.loftGameEnabled());
    chkSlagspil->setChecked(m_state.loftGameChecked());
    setRaceControlsEnabled(true);
    // The title uses the combos' texts as they are now shown.
    setWindowTitle(QStringLiteral("Uge %1, KFK %2").arg(cboUge->currentText(), cboKFK->currentText()));
    showCounts();
}

void Anmeld::showNoRace()
{
    lblSlip->clear();
    txtKommentarer->clear();
    m_model->reload();
    updateDueList();
    chkSlagspil->setChecked(false);
    chkSlagspil->setEnabled(false);
    setRaceControlsEnabled(false);
    setWindowTitle(QStringLiteral("Anmeld"));
    showCounts();
}

void Anmeld::setRaceControlsEnabled(bool enabled)
{
    // The week and race combos are not in this list, so they stay enabled here and another week or
    // race can be chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{lblDuer, lstDuer, chkUnger, chkGamle, lblLbnr, txtLbnr, cmdAnmeld,
                                                       cmdHistorik, cmdSlet, lblKommentarer, txtKommentarer, m_grid})
        w->setEnabled(enabled);
}

void Anmeld::showCounts()
{
    const EntryCounts &counts = m_state.counts();
    lblHanner->setText(QString::number(counts.hanner));
    lblHunner->setText(QString::number(counts.hunner));
    lblUnger->setText(QString::number(counts.unger));
}

void Anmeld::updateDueList()
{
    // Both combos' texts are passed as shown, together with the states of the two group boxes.
    showDueList(m_state.eligiblePigeons(cboUge->currentText(), cboKFK->currentText(),
                                        {chkUnger->isChecked(), chkGamle->isChecked()}));
}

QStringList Anmeld::dueListItems() const
{
    QStringList items;
    items.reserve(lstDuer->count());
    for (int row = 0; row < lstDuer->count(); ++row)
        items << lstDuer->item(row)->text();
    return items;
}

void Anmeld::showDueList(const QStringList &items)
{
    // The current pigeon is remembered by ring number alone, so it is found again even if the text
    // after the ring changed; the selection is remembered by the whole item text.
    const QListWidgetItem *current = lstDuer->currentItem();
    const QString rememberedRing = current ? RingOfItem(current->text()) : QString();
    QStringList rememberedSelection;
    for (const QListWidgetItem *item : lstDuer->selectedItems())
        rememberedSelection << item->text();

    // Updates are turned off while the list is cleared and refilled, so it is not redrawn once per
    // item.
    lstDuer->setUpdatesEnabled(false);
    lstDuer->clear();
    lstDuer->addItems(items);
    // RestorePosition returns the rows to select again and the current row; a current below zero
    // means no current row is set.
    const ListPosition position = RestorePosition(items, rememberedRing, rememberedSelection);
    for (int row : position.selected)
        lstDuer->item(row)->setSelected(true);
    if (position.current >= 0) {
        // With nothing left selected, the highlight moves on with the current pigeon.
        lstDuer->setCurrentRow(position.current, position.selected.isEmpty() ? QItemSelectionModel::Select
                                                                            : QItemSelectionModel::NoUpdate);
    }
    lstDuer->setUpdatesEnabled(true);
}

void Anmeld::pigeonGoneChanged(const QString &ring, bool gone)
{
    // A pigeon back in the loft has to be placed by the list's own rules, so the whole list is
    // read again.
    if (!gone) {
        updateDueList();
        return;
    }
    // A gone pigeon is dropped from the items shown, matched by ring number without regard to
    // case; the list is refilled only when an item matched.
    QStringList items = dueListItems();
    const auto left = std::remove_if(items.begin(), items.end(), [&ring](const QString &item) {
        return RingOfItem(item).compare(ring, Qt::CaseInsensitive) == 0;
    });
    if (left != items.end()) {
        items.erase(left, items.end());
        showDueList(items);
    }
}

// Another window (or the command line's procedures) changed entries.
void Anmeld::entriesChanged(int week, const QString &colourCode)
{
    // Skipped: notices this window's own RaceState sends, notices for another week, and any notice
    // while no race is shown.
    if (m_state.isNotifying() || !m_state.hasRace() || week != m_state.week())
        return;
    // Only a change to the race shown needs its rows read again; a change to any race of the week
    // can alter which pigeons are offered, so the list is refreshed either way.
    if (colourCode.compare(m_state.colourCode(), Qt::CaseInsensitive) == 0)
        reloadEntries();
    updateDueList();
}

void Anmeld::reloadEntries()
{
    if (!m_state.hasRace())
        return;
    // The current row is remembered by ring because rows may move after the read; when rowOf finds
    // no row, the current index is not set.
    const QModelIndex current = m_grid->currentIndex();
    const QString ring = current.isValid() ? m_state.entries().ring(current.row()) : QString();
    m_state.reloadEntries();
    m_model->reload();
    const int row = m_state.entries().rowOf(ring);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, current.column()));
    chkSlagspil->setChecked(m_state.loftGameChecked());
    // A comment being typed here is not overwritten.
    if (!txtKommentarer->hasFocus())
        txtKommentarer->setText(m_state.comment());
    showCounts();
}

// The race programme changed under the window: the week is read again, and
// the race shown stays when the week still has it.
void Anmeld::reloadWeek()
{
    // The race code is taken before forgetWeek, because hasRace and colourCode describe the state
    // that is about to be dropped.
    const QString code = m_state.hasRace() ? m_state.colourCode() : QString();
    m_state.forgetWeek();
    weekChosen();
    if (code.isEmpty())
        return;
    // The race is found by the start of its item: for code X, the item must start with "X - ". A
    // race no longer in the week leaves no race chosen.
    const int index = cboKFK->findText(code + QStringLiteral(" - "), Qt::MatchStartsWith);
    if (index >= 0) {
        cboKFK->setEditText(cboKFK->itemText(index));
        raceChosen();
    }
}

void Anmeld::enterSelected()
{
    // In list order, not in the order they were selected.
    QStringList selected;
    for (int row = 0; row < lstDuer->count(); ++row) {
        if (lstDuer->item(row)->isSelected())
            selected << lstDuer->item(row)->text();
    }
    showEntered(PigeonEntry(m_state, m_messages).enterSelected(selected));
}

void Anmeld::enterCurrent()
{
    const QListWidgetItem *item = lstDuer->currentItem();
    showEntered(PigeonEntry(m_state, m_messages).enterCurrent(item ? item->text() : QString()));
}

void Anmeld::enterBySerial()
{
    // After the call, the field is set from typed, so it shows whatever text enterBySerial leaves
    // in it.
    QString typed = txtLbnr->text();
    const PigeonEntry::Result result = PigeonEntry(m_state, m_messages)
                                           .enterBySerial(typed, dueListItems(), [this](const QStringList &items) {
                                               // When enterBySerial needs a choice among several
                                               // items, it calls this, which opens SelDue over this
                                               // window.
                                               return SelDue::choose(items, m_messages, this);
                                           });
    txtLbnr->setText(typed);
    showEntered(result);
}

// The last pigeon entered becomes the grid's current row; the list no longer
// offers the pigeons and its highlight moves on. A refusal, too, may have
// read the race again (another program entered pigeons meanwhile).
void Anmeld::showEntered(const PigeonEntry::Result &result)
{
    // The current row is kept from before the reload. After a refusal it is clamped to the last
    // row: current row 7 with 5 rows left gives 4, and with no rows left it gives -1, so the grid
    // does not move.
    const int currentRow = m_grid->currentIndex().row();
    m_model->reload();
    const int row = result.entered > 0 ? m_state.entries().rowOf(result.lastRing)
                                       : std::min(currentRow, m_model->rowCount() - 1);
    if (row >= 0) {
        m_grid->goToRow(row);
        m_grid->scrollTo(m_grid->currentIndex());
    }
    updateDueList();
    showCounts();
}

void Anmeld::removeEntry()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // removeEntry returns the row to make current; no value, or a negative one, leaves the current
    // index as the reset left it.
    const std::optional<int> next = m_state.removeEntry(current.row());
    m_model->reload();
    if (next && *next >= 0)
        m_grid->setCurrentIndex(m_model->index(*next, current.column()));
    updateDueList();
    showCounts();
    // The focus returns to the grid so its keys can be used again at once.
    m_grid->setFocus();
}

void Anmeld::showHistory(const QString &ring)
{
    AnmeldPrDue::showFor(ring, m_session, m_messages, this);
}

bool Anmeld::leaveRace()
{
    // checkSportsduer is asked first because it may change the rows, and the refresh below must
    // see the result.
    const bool mayLeave = m_state.checkSportsduer();
    // The automatic marking may have set every row, and read the race
    // again with pigeons that another program entered.
    if (m_model->rowCount() != m_state.entries().size()) {
        const QModelIndex current = m_grid->currentIndex();
        m_model->reload();
        m_grid->goToRow(std::min(current.row(), m_model->rowCount() - 1));
        updateDueList();
        showCounts();
    } else {
        m_model->valuesChanged();
    }
    if (!mayLeave)
        m_grid->setFocus();
    return mayLeave;
}

bool Anmeld::saveComment()
{
    return m_state.saveComment(txtKommentarer->text());
}

void Anmeld::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The placing runs on the first show only; later shows leave the window where it is.
    if (!m_placed) {
        m_placed = true;
        FillMdiClient(this);
    }
}

void Anmeld::closeEvent(QCloseEvent *event)
{
    // The comment is saved first; when saving fails, leaveRace is not asked and the close is
    // refused.
    if (!saveComment() || !leaveRace()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QWidget *CreateEntryWindow(Main &main)
{
    return new Anmeld(main.session(), main.messages());
}

} // namespace devires
