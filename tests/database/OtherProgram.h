#pragma once

// A raw SQLite connection of another program on a database file, as the
// command line or any SQLite tool beside the program would have it.

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

struct OtherProgram {
    sqlite3 *db = nullptr;
    explicit OtherProgram(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    int exec(const QByteArray &sql) { return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); }
    // Reads every row of the table; the result code of the read.
    int readAll(const char *table) { return exec(QByteArray("SELECT * FROM ").append(table)); }
};
