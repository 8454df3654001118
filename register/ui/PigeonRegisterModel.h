#pragma once

#include <QAbstractTableModel>

namespace devires {

class PigeonRegister;

// The register grid's rows: ring number, sex, "X" for a pigeon gone, and the
// stored yes/no value behind that X.
class PigeonRegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Ringnummer, Koen, IsUdgaaet, Udgaaet, ColumnCount };

    PigeonRegisterModel(const PigeonRegister &pigeons, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reload();
    void rowChanged(int row);

private:
    const PigeonRegister &m_pigeons;
};

} // namespace devires
