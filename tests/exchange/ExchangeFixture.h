/*
 * Builds, for each test, a fresh program folder in a temporary directory that holds a member
 * database filled with one loft's season. It also gives the tests helpers to run SQL, count rows,
 * snapshot the tables and write club-program files. SetUp creates the database from the schema
 * template and fills it in a single transaction. Only then does it load the session settings from
 * the committed rows, so every test starts with settings that match the tables. The helpers share
 * the session and the folder: files written by writeFile land beside medldata.mdb, which is the
 * folder the session's appFolder names.
 */
#pragma once

#include "../database/DatabaseContent.h"
#include "database/Schema.h"
#include "database/Settings.h"
#include "shell/Session.h"
#include "support/Cp1252.h"
#include "support/ScriptedMessages.h"
#include "tests/PrintQString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

// A program folder with a member database of a loft in mid-season: its
// identity (club 0123 "Brevdueforeningen Øst", loft 007 "Hansens Slag"),
// stakes, limits, a station, two races of week 20 with entries, a loft game
// and a race comment, and results. The files of the club program are written
// into the folder as Windows-1252 text with CR LF.
class ExchangeFixture : public ::testing::Test {
protected:
    // Header records a programme file must start with; programme() puts them before each body, so
    // the import sees the stored club and loft and asks no identity question.
    static inline const QString ClubHeader = QStringLiteral("0    0123Brevdueforeningen Øst");
    static inline const QString LoftHeader = QStringLiteral("1007Hansens Slag");
    // Every table an import may touch.
    static inline const QStringList AllTables = {
        QStringLiteral("Generelt"),  QStringLiteral("Duer"),     QStringLiteral("Kapflyvninger"),
        QStringLiteral("Stationer"), QStringLiteral("Indskud"),  QStringLiteral("Markering"),
        QStringLiteral("Deltagere"), QStringLiteral("Slagspil"), QStringLiteral("Kapflyvninger_X"),
        QStringLiteral("Statistik"),
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Points the session at the temporary folder, so the files and database copies the code
        // under test makes land there and are removed with it.
        session.appFolder = dir.path() + u'/';
        Database &db = session.memberDb;
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("medldata.mdb"))));
        ASSERT_TRUE(Schema::createTemplate(db)) << db.lastError().description.toStdString();
        // All rows go in as one transaction; the settings are loaded only after the commit, so
        // they read the committed stakes and limits.
        Transaction tx(db);
        exec(QStringLiteral("UPDATE Generelt SET Foreningsnr = '0123', Foreningsnavn = 'Brevdueforeningen Øst',"
                            " Slagnr = '007', Slagnavn = 'Hansens Slag', Sektion = '03'"));
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('ZEF', 5,5,10,0,20,20, 0,0,0,0,0,0, 10,0,0,20, 25)"));
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 4,4,8,8,16,16, 8,8,16,16, 20)"));
        exec(QStringLiteral("INSERT INTO Markering VALUES (3, 8, 6, 5, 4)"));
        exec(QStringLiteral("INSERT INTO Stationer VALUES ('001', 'Hamborg', 300)"));
        exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Gebyr) VALUES (20, '91', '001', 1500)"));
        exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Gebyr) VALUES (20, '94', '001', 1500)"));
        exec(QStringLiteral("INSERT INTO Duer VALUES ('050-20-0010', 'A', -1, 0)"));
        exec(QStringLiteral("INSERT INTO Duer VALUES ('050-20-0020', 'U', -1, 0)"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0010')"));
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '94', '050-20-0020')"));
        exec(QStringLiteral("INSERT INTO Slagspil VALUES (20, '91')"));
        exec(QStringLiteral("INSERT INTO Kapflyvninger_X VALUES (20, '91', 'Godt vejr')"));
        exec(QStringLiteral("INSERT INTO Statistik (Statistiktype, Uge, KK, Ringnummer, Kodenr) VALUES"
                            " ('9', '19', '91', '050-20-0010', 7)"));
        ASSERT_TRUE(tx.commit());
        // Anything LoadSettings shows is collected in the shared messages object.
        ASSERT_TRUE(LoadSettings(db, session.settings, messages));
    }

    void exec(const QString &sql, const std::vector<Value> &params = {})
    {
        // The statement is appended to the failure text, so a broken statement is shown together
        // with its error.
        ASSERT_TRUE(session.memberDb.execute(sql, params))
            << session.memberDb.lastError().description.toStdString() << "\n" << sql.toStdString();
    }
    Value scalar(const QString &sql, const std::vector<Value> &params = {})
    {
        return session.memberDb.scalar(sql, params);
    }
    // The table name is pasted into the SQL as it stands, so it must be a plain table name.
    qint64 count(const QString &table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    QStringList content() { return databaseContent(session.memberDb, AllTables); }

    // Writes the lines into the program folder, each ended by CR LF; returns its path.
    QString writeFile(const QStringList &lines, const QString &name = QStringLiteral("SLAG007.TXT"))
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += Cp1252::encode(line) + "\r\n";
        return writeBytes(bytes, name);
    }
    // Writes the bytes as given, so a test can hand over raw bytes that writeFile's encoding would
    // not produce.
    QString writeBytes(const QByteArray &bytes, const QString &name = QStringLiteral("SLAG007.TXT"))
    {
        QFile file(dir.filePath(name));
        // EXPECT rather than ASSERT: gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes when it leaves scope, so the bytes are on disk before the caller opens
        // the returned full path.
        return file.fileName();
    }
    // The headers of this loft, then the body.
    QString programme(const QStringList &body)
    {
        return writeFile(QStringList{ClubHeader, LoftHeader} + body);
    }

    // Owns the folder; the folder and everything in it is removed when the fixture is destroyed.
    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages;
};
