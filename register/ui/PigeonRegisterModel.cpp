/*
 * A read-only table model over a PigeonRegister that it refers to but does not own. It keeps no
 * copy, so every call reads the register's current rows. When the register changes, the caller
 * must follow with reload() for a full reset, or with rowChanged() when only one pigeon changed.
 */
#include "register/ui/PigeonRegisterModel.h"

#include "register/PigeonRegister.h"

namespace devires {

PigeonRegisterModel::PigeonRegisterModel(const PigeonRegister &pigeons, QObject *parent)
    : QAbstractTableModel(parent), m_pigeons(pigeons)
{
}

int PigeonRegisterModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no child rows.
    return parent.isValid() ? 0 : m_pigeons.size();
}

int PigeonRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PigeonRegisterModel::data(const QModelIndex &index, int role) const
{
    // The row bound guards against a view asking for a row between the register's change and the
    // model's reset.
    if (!index.isValid() || index.row() >= m_pigeons.size())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == IsUdgaaet)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const PigeonRegister::Pigeon &pigeon = m_pigeons.pigeon(index.row());
    switch (index.column()) {
    case Ringnummer: return pigeon.ring;
    case Koen: return pigeon.sex;
    // The X column gives display text, while the hidden Udgaaet column gives the bool itself.
    case IsUdgaaet: return pigeon.gone ? QStringLiteral("X") : QString();
    case Udgaaet: return pigeon.gone;
    }
    return {};
}

QVariant PigeonRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Ringnummer: return QStringLiteral("Ringnummer");
    case Koen: return QStringLiteral("Køn");
    case IsUdgaaet:
    // Both gone columns share one header.
    case Udgaaet: return QStringLiteral("Udgået");
    }
    return {};
}

void PigeonRegisterModel::reload()
{
    // The empty begin/end pair makes views ask for rowCount and data again, from a register the
    // caller has already reloaded.
    beginResetModel();
    endResetModel();
}

void PigeonRegisterModel::rowChanged(int row)
{
    // The range covers every column of the one row.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

} // namespace devires
