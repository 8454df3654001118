/*
 * Builds the column and parameter lists for copying rows between two tables. It walks the target's
 * columns in their order and keeps each one that the source also has, pairing the source's
 * spelling of the name with the target's. It numbers the parameters upward from firstParameter.
 */
#include "database/CopiedFields.h"

#include "database/Database.h"
#include "database/SqlText.h"

#include <algorithm>

namespace devires {

CopiedFields CopiedFields::between(Database &source, const QString &sourceTable, Database &target,
                                   const QString &targetTable, int firstParameter)
{
    CopiedFields fields;
    const std::vector<ColumnDef> sourceColumns = source.columns(sourceTable);
    for (const ColumnDef &column : target.columns(targetTable)) {
        const auto match = std::find_if(sourceColumns.begin(), sourceColumns.end(), [&](const ColumnDef &c) {
            return c.name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (match == sourceColumns.end())
            continue;
        // Numbered by the count kept so far: with firstParameter 3, the first kept field gets "?3"
        // and the second "?4", and a skipped column uses no number.
        const QString parameter = QStringLiteral("?%1").arg(firstParameter + int(fields.targetFields.size()));
        fields.sourceFields << sqlIdentifier(match->name);
        fields.targetFields << sqlIdentifier(column.name);
        fields.targetValues << (column.notNull && !column.defaultValue.isNull()
                                    ? QStringLiteral("coalesce(%1, %2)").arg(parameter, sqlLiteral(column.defaultValue))
                                    : parameter);
    }
    return fields;
}

} // namespace devires
