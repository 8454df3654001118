/*
 * Routes keys in the entry grid's game columns to the race state rather than to Qt's editing, and
 * keeps line editing for the club and comment columns only. Outside editing, keyPressEvent sends
 * Delete and single typed characters to RaceState; the KeyResult it gets back goes to follow,
 * which refreshes the model's row and picks the next current cell. Every editor the delegate makes
 * rejects characters that Cp1252 cannot encode, and the club editor upper-cases what is typed.
 * currentChanged steps over locked game columns, so the key handling never lands on one.
 */
#include "entry/ui/EntryGridView.h"

#include "entry/RaceState.h"
#include "entry/ui/EntryGridModel.h"
#include "support/Cp1252.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>

namespace devires {

namespace C = EntryColumn;

namespace {

// Takes only text that the club program's code page holds: a character
// beyond it is not taken into the editor, whether typed or pasted.
class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // Invalid makes QLineEdit refuse the whole change, so the editor's text never holds a
        // character the code page lacks, even after a paste.
        return Cp1252::canEncode(input) ? Acceptable : Invalid;
    }
};

// Text editors of the club (upper case, ten characters) and the comment.
class EntryTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setValidator(new CodePageValidator(editor));
        if (index.column() == C::Forening) {
            editor->setMaxLength(C::ForeningWidth);
            // textEdited is emitted only for user edits, not for setText, so the handler does not
            // call itself again.
            QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString &text) {
                const QString upper = Cp1252::toUpper(text);
                if (upper != text) {
                    // setText moves the cursor to the end; putting it back keeps typing in the
                    // middle of the text working.
                    const int cursor = editor->cursorPosition();
                    editor->setText(upper);
                    editor->setCursorPosition(cursor);
                }
            });
        } else {
            editor->setMaxLength(C::KommentarerWidth);
        }
        Q_UNUSED(option);
        return editor;
    }
};

bool isTextColumn(int column)
{
    return column == C::Forening || column == C::Kommentarer;
}

} // namespace

EntryGridView::EntryGridView(RaceState &state, EntryGridModel &model, QWidget *parent)
    : QTableView(parent), m_state(state), m_model(model)
{
    setObjectName(QStringLiteral("dgrDeltagere"));
    setModel(&m_model);
    setItemDelegate(new EntryTextDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Double-clicking does not start an edit; only a key press or the platform's edit key does.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    // With this off, Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    // The value columns carry the same games as the display columns.
    for (int column = C::Sportsdue; column <= C::DueMarkering; ++column)
        setColumnHidden(column, true);
    // Every column from Koen to IsDueMarkering gets the width of the word "Sportsdue" plus 12
    // pixels.
    const int narrow = fontMetrics().horizontalAdvance(QStringLiteral("Sportsdue")) + 12;
    for (int column = C::Koen; column <= C::IsDueMarkering; ++column)
        setColumnWidth(column, narrow);
    setColumnWidth(C::Ringnummer, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00000")) + 12);
    setColumnWidth(C::Forening, fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + 12);
    horizontalHeader()->setStretchLastSection(true);
}

void EntryGridView::goToRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // With no current cell, the row is entered at column 0.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model.index(row, column));
}

void EntryGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // While an editor is open, and when no cell is current, keys get the table's default handling.
    if (state() == EditingState || !current.isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int row = current.row();
    const int column = current.column();

    // Delete is accepted whether or not the state consumed it, so it never reaches the table's own
    // handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        const KeyResult result = m_state.deleteKey(row, column);
        if (result.consumed())
            follow(result, row, column);
        event->accept();
        return;
    }

    const QString text = event->text();
    // Characters below a space are excluded except GameKeys::Backspace; Ctrl and Alt combinations
    // fall through to the table as shortcuts.
    const bool typed = text.size() == 1 && (text[0].unicode() >= 32 || text[0] == GameKeys::Backspace)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typed) {
        QTableView::keyPressEvent(event);
        return;
    }
    const KeyResult result = m_state.keyPress(row, column, text[0]);
    if (result.action == KeyResult::Action::EditAs) {
        // The key is replayed with the character the state returned, so an edit trigger opens the
        // editor with that text in place of the one typed.
        QKeyEvent upper(QEvent::KeyPress, event->key(), event->modifiers(), QString(result.typed));
        QTableView::keyPressEvent(&upper);
        event->setAccepted(upper.isAccepted());
        return;
    }
    if (result.consumed()) {
        follow(result, row, column);
        event->accept();
        return;
    }
    // No rule of the column took the key: only the text columns are edited,
    // and a typed letter never jumps to another row.
    if (isTextColumn(column))
        QTableView::keyPressEvent(event);
    else
        event->accept();
}

void EntryGridView::follow(const KeyResult &result, int row, int column)
{
    switch (result.action) {
    case KeyResult::Action::Saved:
        m_model.rowChanged(row);
        // The new cell keeps the same column and moves to the row the state chose.
        setCurrentIndex(m_model.index(result.nextRow, column));
        break;
    case KeyResult::Action::Failed:
        m_model.rowChanged(row);
        setFocus();
        break;
    case KeyResult::Action::Refused:
        setFocus();
        break;
    // The old row numbers no longer hold.
    case KeyResult::Action::Gone:
        // The race was read again: its rows are others now.
        m_model.entriesReadAgain();
        // The cursor stays on the same row when it still exists; otherwise it goes to the last
        // row: row 7 with 5 rows left gives row 4.
        if (m_model.rowCount() > 0)
            setCurrentIndex(m_model.index(std::min(row, m_model.rowCount() - 1), column));
        setFocus();
        break;
    default:
        break;
    }
}

// A locked game column is passed over in the direction of travel, and so is
// a run of them, as each move is itself a change of column.
void EntryGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int column = current.column();
    const int last = previous.isValid() ? previous.column() : -1;
    // Only the game columns IsSportsdue to IsDueMarkering are stepped over. A move within the same
    // column, which is a row change, stays put.
    if (!current.isValid() || column == last || column < C::IsSportsdue || column > C::IsDueMarkering
        || !m_state.rules().isLocked(column))
        return;
    // Moving right from 3 onto a locked 4 goes to 5; with no previous cell, last is -1, so the
    // step goes right. If that cell is locked too, this runs again.
    const int next = last < column ? column + 1 : column - 1;
    setCurrentIndex(m_model.index(current.row(), next));
}

} // namespace devires
