#include "database/DbError.h"

#include <sqlite3.h>

namespace devires {

DbError DbError::fromSqlite(int resultCode, const QString &message)
{
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE)
        return {};

    const QString m = message.toLower();
    int number = resultCode;
    if (m.startsWith(QLatin1String("table ")) && m.contains(QLatin1String("already exists")))
        number = TableExists;
    else if (m.startsWith(QLatin1String("index ")) && m.contains(QLatin1String("already exists")))
        number = IndexExists;
    else if (m.contains(QLatin1String("already exists")))
        number = ObjectExists;
    // A name that a table and an index would share ("there is already a table
    // named ...", "... an index named ...").
    else if (m.startsWith(QLatin1String("there is already ")))
        number = ObjectExists;
    else if (m.startsWith(QLatin1String("duplicate column name")))
        number = FieldDefinedTwice;
    else if (m.contains(QLatin1String("has more than one primary key")))
        number = PrimaryKeyExists;
    else if (m.startsWith(QLatin1String("no such table")) || m.startsWith(QLatin1String("no such view"))
             || m.startsWith(QLatin1String("no such column")) || m.startsWith(QLatin1String("no such index")))
        number = ItemNotFound;
    else if ((resultCode & 0xff) == SQLITE_NOTADB)
        number = NotADatabase;
    return {number, message};
}

} // namespace devires
