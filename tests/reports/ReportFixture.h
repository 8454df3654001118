#pragma once

#include "reports/PreparePrint.h"
#include "reports/ReportOutput.h"
#include "tests/entry/EntryFixture.h"

#include <QDir>
#include <QGuiApplication>

// Painting and fonts need the GUI application object (offscreen).
class GuiApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_reports";
        static char *argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

// The entry fixture's week 20 (races 91, 92, 93, 94, 96, 98, 99; loft game on
// 92) with the loft's identity, a race of week 21 with one entry, and results
// of weeks 5 and 20; the layouts come from the built program folder.
class ReportFixture : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        session.appFolder = QDir(QStringLiteral(DEVIRES_PROGRAM_DIR)).absolutePath() + QLatin1Char('/');
        Transaction tx(session.memberDb); // one write of the file instead of one per row
        exec(QStringLiteral("UPDATE Generelt SET Slagnr = '123', Slagnavn = 'Solhøj', Foreningsnr = '0815', Sektion = '04'"));
        exec(QStringLiteral("INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (21, '91', '001')"));
        entry(21, QStringLiteral("91"), ring(1));
        const auto result = [&](const char *week, const char *code, double speed, const char *ringNumber, int place) {
            exec(QStringLiteral("INSERT INTO Statistik (Statistiktype, Uge, KK, Hastighed, Ringnummer, Kodenr,"
                                " \"Nr egne\", \"Antal egne\", Station, Sektionspoint) VALUES ('S', ?, ?, ?, ?, 123, ?, 3, '001', ?)"),
                 {QString::fromLatin1(week), QString::fromLatin1(code), speed, QString::fromLatin1(ringNumber), place,
                  10.0 - place});
        };
        result("20", "91", 1250.5, "050-20-0010", 1);
        result("20", "91", 1100.25, "123-20-0020", 2);
        result("20", "91", 0, "050-20-0030", 3);
        result("20", "98", 900, "050-20-0010", 1); // a club race
        result("05", "92", 1400, "123-19-0040", 1);
        ASSERT_TRUE(tx.commit());
    }

    // The choices of the entry tab for week 20.
    static PrintChoices entrySide(PrintChoices::Kind kind, const QString &race = AllRaces)
    {
        PrintChoices c;
        c.kind = kind;
        c.anmUge = QStringLiteral("20");
        c.anmKfk = race;
        return c;
    }
    static PrintChoices results(PrintChoices::Sort sort = PrintChoices::Sort::Flyvning)
    {
        PrintChoices c;
        c.tab = PrintChoices::Tab::Resultater;
        c.sort = sort;
        return c;
    }

    PreparedReport prepare(const PrintChoices &choices)
    {
        PrepareResult r = PreparePrint(session, choices, messages);
        EXPECT_TRUE(r.report.has_value()) << messages.texts().join(u'|').toStdString();
        return r.report ? *r.report : PreparedReport();
    }

    // The values of one column over the rows, as text.
    static QStringList column(const PreparedReport &report, const QString &name)
    {
        QStringList values;
        for (const Row &row : report.rows)
            values << row[name].toText();
        return values;
    }
};
