#pragma once

#include "database/Database.h"

#include <QStringList>

// Every row of the tables, one line per row in a fixed order, to compare a
// database before and after a procedure that must leave it as it was.
inline QStringList databaseContent(devires::Database &db, const QStringList &tables)
{
    QStringList lines;
    for (const QString &table : tables) {
        const auto rows = db.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        if (!rows) {
            lines << table + QStringLiteral(": ") + db.lastError().description;
            continue;
        }
        for (const devires::Row &row : *rows) {
            QStringList values;
            for (const devires::Value &v : row.values())
                values << (v.isNull() ? QStringLiteral("NULL") : v.toText());
            lines << table + QStringLiteral(": ") + values.join(u'|');
        }
    }
    return lines;
}
