#pragma once

#include <QString>

namespace devires {

// An error of the database layer: a number and a description.
// The numbers of the errors that schema upgrades tolerate keep the values the
// program has always used for them, so that callers and stored logs agree;
// every other error carries SQLite's extended result code.
struct DbError {
    enum Number {
        None = 0,
        NotADatabase = 26,       // SQLITE_NOTADB
        TableExists = 3010,
        ObjectExists = 3012,
        FieldDefinedTwice = 3191,
        ItemNotFound = 3265,
        PrimaryKeyExists = 3283,
        IndexExists = 3284,
    };

    int number = None;
    QString description;

    bool isError() const { return number != None; }
    explicit operator bool() const { return isError(); }
    // True when the file would not take a write that was sound in itself:
    // opened read-only or write-protected, a full or failing disk, a journal
    // that cannot be made, or another program holding the write lock.
    bool isUnwritableFile() const;

    // Builds an error from an SQLite result code and message, mapping the
    // "already exists" and "not found" families onto their numbers above.
    static DbError fromSqlite(int resultCode, const QString &message);
    static DbError make(int number, const QString &description) { return {number, description}; }
    // For the errors a user can meet in daily use (a lock held by another
    // program, a full disk, a damaged or write-protected file): a Danish
    // sentence saying what happened, SQLite's own text after it in
    // parentheses. Other errors keep SQLite's text.
    static QString withDanishSentence(int resultCode, const QString &message);
};

} // namespace devires
