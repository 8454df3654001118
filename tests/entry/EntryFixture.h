#pragma once

#include "database/Schema.h"
#include "database/Settings.h"
#include "entry/RaceState.h"
#include "shell/Session.h"
#include "support/ScriptedMessages.h"
#include "tests/PrintQString.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace devires;

// A member database with the stakes, limits, pigeons and races of week 20
// that the entry tests work on, and one window's state on it.
//
// Stakes: the federation set has A classes 1-3, 5, 6 (class 4 is 0), no B
// classes, pool 10 and R 20 but no zone stake, elite 0; the section set has
// every class. Limits (ZEF, L, M, section, private): 3, 8, 6, 5, 4.
// Races of week 20:
//   91  sport 3, marking 2, pool/elite/zone offered, loft game offered; five entries
//   92  sport 8 (default ignored), no loft game but a Slagspil row; five entries
//   94  sport 4; ten entries, two of them sport pigeons
//   96  sport 0; two entries
//   93, 98, 99  no entries
class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Database &db = session.memberDb;
        ASSERT_TRUE(db.create(dir.filePath(QStringLiteral("medldata.mdb"))));
        ASSERT_TRUE(Schema::createTemplate(db)) << db.lastError().description.toStdString();
        Transaction tx(db); // one write of the file instead of one per row
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('ZEF', 5,5,10,0,20,20, 0,0,0,0,0,0, 10,0,0,20, 25)"));
        exec(QStringLiteral("INSERT INTO Indskud VALUES ('Sektion', 4,4,8,8,16,16, 4,4,8,8,16,16, 8,8,16,16, 20)"));
        exec(QStringLiteral("INSERT INTO Markering (Sport_ZEF, Sport_ZEF_L, Sport_ZEF_M, Sport_Sektion, Sport_Privat)"
                            " VALUES (3, 8, 6, 5, 4)"));
        ASSERT_TRUE(LoadSettings(db, session.settings, messages));
        exec(QStringLiteral("INSERT INTO Stationer VALUES ('001', 'Hamborg', 300)"));

        const auto race = [&](const char *code, const char *flags) {
            exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Sliptid, LMU,"
                                " Kl_P, Kl_E, Kl_Z, Slagspil_S, MaxAntSport, MaxAntMark) VALUES (20, ?, '001',"
                                " '2015-05-16', '07:30', 'l', %1)")
                     .arg(QString::fromLatin1(flags)),
                 {QString::fromLatin1(code)});
        };
        race("91", "-1, -1, -1, -1, 3, 2");
        race("92", "0, 0, 0, 0, 8, NULL");
        race("93", "0, 0, 0, 0, NULL, NULL");
        race("94", "0, 0, 0, 0, 4, NULL");
        race("96", "0, 0, 0, 0, 0, NULL");
        race("98", "0, 0, 0, 0, NULL, NULL");
        race("99", "0, 0, 0, 0, NULL, NULL");
        exec(QStringLiteral("INSERT INTO Slagspil VALUES (20, '92')"));

        for (int i = 1; i <= 12; ++i)
            exec(QStringLiteral("INSERT INTO Duer VALUES (?, ?, -1, 0)"),
                 {ring(i), QString(QLatin1Char("AUX"[i % 3]))});
        for (int i = 1; i <= 5; ++i) {
            entry(20, QStringLiteral("91"), ring(i));
            entry(20, QStringLiteral("92"), ring(i + 5));
        }
        for (int i = 1; i <= 10; ++i)
            entry(20, QStringLiteral("94"), QStringLiteral("300-20-%1").arg(i, 4, 10, QLatin1Char('0')), i <= 2);
        entry(20, QStringLiteral("96"), ring(11));
        entry(20, QStringLiteral("96"), ring(12));
        ASSERT_TRUE(tx.commit());

        QObject::connect(&session.notices, &ChangeNotices::entriesChanged,
                         [this](int week, const QString &code) { notices.emplace_back(week, code); });
    }

    // Ring numbers whose serial numbers run in the order of i.
    static QString ring(int i) { return QStringLiteral("050-20-%1").arg(i * 10, 4, 10, QLatin1Char('0')); }

    void exec(const QString &sql, const std::vector<Value> &params = {})
    {
        ASSERT_TRUE(session.memberDb.execute(sql, params))
            << session.memberDb.lastError().description.toStdString() << "\n"
            << sql.toStdString();
    }

    void entry(int week, const QString &code, const QString &ringNumber, bool sport = false)
    {
        exec(QStringLiteral("INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue) VALUES (?, ?, ?, ?)"),
             {week, code, ringNumber, sport});
    }

    Value stored(const QString &field, const QString &code, const QString &ringNumber)
    {
        // The field comes from the test's own fixed names.
        return session.memberDb.scalar(
            QStringLiteral("SELECT %1 FROM Deltagere WHERE Uge = 20 AND Farvekode = ? AND Ringnummer = ?").arg(field),
            {code, ringNumber});
    }

    // A write by another program on the same file, through a connection of its own.
    void otherProgram(const QString &sql, const std::vector<Value> &params = {})
    {
        Database other;
        ASSERT_TRUE(other.open(session.memberDb.path()));
        ASSERT_TRUE(other.execute(sql, params)) << other.lastError().description.toStdString();
    }

    qint64 count(const QString &sql, const std::vector<Value> &params = {})
    {
        return session.memberDb.scalar(sql, params).toInt();
    }

    // Week 20 and the race of that colour code, shown as the window shows it.
    void show(const QString &code)
    {
        ASSERT_NE(state.selectWeek(QStringLiteral("20")).status, RaceState::WeekResult::Status::Failed);
        ASSERT_EQ(state.selectRace(code), RaceState::RaceResult::Loaded) << messages.texts().join(u'|').toStdString();
        messages.clear();
        notices.clear();
    }

    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages;
    RaceState state{session, messages};
    std::vector<std::pair<int, QString>> notices;
};
