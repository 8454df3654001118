/*
 * Presents the entries held by a RaceState as a Qt table. The row count is the entry count and
 * each cell's value is read from RaceState on request. Only two columns accept edits, and
 * RaceState writes them. The model keeps no rows of its own, so reload is an empty reset that
 * makes views ask again. When a write finds its entry gone, a queued call resets the model and
 * emits entriesWereReadAgain for the window to follow.
 */
#include "entry/ui/EntryGridModel.h"

#include "entry/RaceState.h"

namespace devires {

namespace C = EntryColumn;

EntryGridModel::EntryGridModel(RaceState &state, QObject *parent) : QAbstractTableModel(parent), m_state(state) {}

int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_state.entries().size();
}

int EntryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : C::Count;
}

QVariant EntryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const Value value = m_state.entries().value(index.row(), column);
        // The flag columns from Sportsdue to DueMarkering show Ja or Nej instead of the value's
        // text.
        if (column >= C::Sportsdue && column <= C::DueMarkering)
            return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nej");
        return value.toText();
    }
    case Qt::TextAlignmentRole:
        // Display columns and the columns from Koen to GruppeB are centred; the rest keep the
        // view's default alignment.
        if (C::isDisplayColumn(column) || (column >= C::Koen && column <= C::GruppeB))
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return C::caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // All other columns stay read-only; games are set through the grid's keys.
    if (index.column() == C::Forening || index.column() == C::Kommentarer)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool EntryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    KeyResult result;
    if (index.column() == C::Forening)
        result = m_state.finishClub(index.row(), value.toString());
    else if (index.column() == C::Kommentarer)
        result = m_state.setEntryComment(index.row(), value.toString());
    // When the entry is gone, the row may no longer exist, so no dataChanged is sent for it.
    if (result.action == KeyResult::Action::Gone) {
        // Not while the editor hands over its text: once it is closed.
        QMetaObject::invokeMethod(this, &EntryGridModel::entriesReadAgain, Qt::QueuedConnection);
        return false;
    }
    // The row is repainted after any other action, but true is returned only when the value was
    // saved.
    rowChanged(index.row());
    return result.action == KeyResult::Action::Saved;
}

void EntryGridModel::reload()
{
    // Nothing happens between begin and end because the data lives in RaceState.
    beginResetModel();
    endResetModel();
}

void EntryGridModel::rowChanged(int row)
{
    // A row outside the model is ignored.
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, C::Count - 1));
}

} // namespace devires

namespace devires {

void EntryGridModel::valuesChanged()
{
    // Nothing is emitted for an empty model, because index(-1, ...) would be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, C::Count - 1));
}

void EntryGridModel::entriesReadAgain()
{
    reload();
    Q_EMIT entriesWereReadAgain();
}

} // namespace devires
