#pragma once

#include <QAbstractTableModel>

namespace devires {

class RaceState;

// The entry grid's rows: the entries of the race shown by a RaceState, with
// the grid's twenty columns. Only the club and the comment are edited as
// text; every game is set through the grid's keys.
class EntryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EntryGridModel(RaceState &state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The race's rows were read again.
    void reload();
    // One row's values changed.
    void rowChanged(int row);
    // Values of any row changed; the rows are the same.
    void valuesChanged();
    // The race's rows were read again because an entry was found gone
    // while writing it.
    void entriesReadAgain();

Q_SIGNALS:
    // After entriesReadAgain: the list and the counts are to follow.
    void entriesWereReadAgain();

private:
    RaceState &m_state;
};

} // namespace devires
