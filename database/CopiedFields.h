#pragma once

#include <QString>
#include <QStringList>

namespace devires {

class Database;

// The fields that a copy of rows from one table into its namesake of another
// database carries: every field of the target that the source also has,
// matched by name without regard to case. A field the source lacks is left
// out and keeps the target's default; a Null where the target allows none
// takes the target's default. Shared by the rebuild and the salvage, so that
// both fill a new file by the same rule.
struct CopiedFields {
    QStringList sourceFields; // quoted names to select from the source
    QStringList targetFields; // quoted names to insert into the target
    QStringList targetValues; // "?n" or "coalesce(?n, <default>)", one per field

    bool isEmpty() const { return targetFields.isEmpty(); }

    // `firstParameter` is the number of the parameter bound to the first
    // field; the others follow in order.
    static CopiedFields between(Database &source, const QString &sourceTable, Database &target,
                                const QString &targetTable, int firstParameter = 1);
};

} // namespace devires
