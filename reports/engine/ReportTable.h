#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace rpt {

// The rows a report is drawn from: named columns, values in column order.
// A null QVariant is an empty value.
struct ReportTable {
    QStringList columns;
    QList<QList<QVariant>> rows;

    // Column names are matched without regard to case; -1 when absent.
    int columnIndex(const QString &name) const
    {
        if (const qsizetype exact = columns.indexOf(name); exact >= 0)
            return int(exact);
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, int column) const { return column < 0 ? QVariant() : rows.at(row).value(column); }
};

} // namespace rpt
