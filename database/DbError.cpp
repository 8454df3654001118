/*
 * Turns SQLite result codes and messages into DbError values. fromSqlite matches the lowercased
 * message to give schema conflicts and not-found errors the program's fixed numbers and otherwise
 * keeps the result code; the description always passes through withDanishSentence.
 * isUnwritableFile and the Danish sentence both test only the low byte, the primary code that
 * every extended code shares, so any kind of I/O error counts as SQLITE_IOERR.
 */
#include "database/DbError.h"

#include <sqlite3.h>

namespace devires {

DbError DbError::fromSqlite(int resultCode, const QString &message)
{
    // Success codes, a returned row or a finished step included, give the empty error, whose
    // number None makes isError() false.
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE)
        return {};

    // The tests run in order on lowercased text, so "table x already exists" hits the table branch
    // before the general "already exists" branch can take it.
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
    // The Danish sentence is chosen from the original result code, not the mapped number.
    return {number, withDanishSentence(resultCode, message)};
}

bool DbError::isUnwritableFile() const
{
    // A mapped number masks to a value that matches no case (3010 & 0xff is 194), so errors mapped
    // in fromSqlite never count as unwritable.
    switch (number & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return true;
    default:
        return false;
    }
}

QString DbError::withDanishSentence(int resultCode, const QString &message)
{
    QString sentence;
    // Both extended codes are tested whole before masking; masked, the moved-database code would
    // get the write-protected sentence and the commit-hook code none.
    if (resultCode == SQLITE_CONSTRAINT_COMMITHOOK || resultCode == SQLITE_READONLY_DBMOVED)
        sentence = QStringLiteral("Databasen er blevet erstattet af et andet program, så ændringerne er ikke gemt. "
                                  "Luk vinduet og åbn det igen.");
    else
        switch (resultCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            sentence = QStringLiteral("Databasen bruges lige nu af et andet program. Prøv igen om lidt.");
            break;
        case SQLITE_FULL:
            sentence = QStringLiteral("Disken er fuld, så ændringerne er ikke gemt.");
            break;
        case SQLITE_IOERR:
            sentence = QStringLiteral("Databasefilen kunne ikke læses eller skrives.");
            break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            sentence = QStringLiteral("Databasefilen er skrivebeskyttet, så ændringerne er ikke gemt.");
            break;
        case SQLITE_CORRUPT:
            sentence = QStringLiteral("Databasefilen er beskadiget. Brug Filer, Reparer.");
            break;
        case SQLITE_CANTOPEN:
            sentence = QStringLiteral("Databasefilen kunne ikke åbnes.");
            break;
        default:
            // Other codes keep SQLite's text alone, with no parentheses added.
            return message;
        }
    // An empty message gives the bare sentence; otherwise, for example, "Disken er fuld, så
    // ændringerne er ikke gemt. (database or disk is full)".
    return message.isEmpty() ? sentence : sentence + QStringLiteral(" (") + message + QLatin1Char(')');
}

} // namespace devires
