#pragma once

#include "database/Value.h"

#include <QString>

namespace devires {

// The field types of the member database, with the SQLite declarations that
// carry them. Texts compare without regard to case (COLLATE NOCASE), as the
// program's queries expect.
enum class FieldType { Text, Memo, Byte, Integer, Long, Double, Currency, YesNo, DateTime };

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;          // texts only; 0 for no declared width
    Value defaultValue;     // Null: no default
    bool notNull = false;
    bool primaryKey = false; // part of the table's primary key (table info only)

    // "Forening" TEXT(10) COLLATE NOCASE DEFAULT ...
    QString declaration() const;
    // Reads back a declared type such as "TEXT(10)".
    static ColumnDef fromDeclaredType(const QString &name, const QString &declaredType);
};

ColumnDef textField(const QString &name, int width);
ColumnDef field(const QString &name, FieldType type, const Value &defaultValue = {});

} // namespace devires
