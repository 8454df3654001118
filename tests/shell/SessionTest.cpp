/*
 * Tests a Session that holds a member database, the settings loaded from it and a ChangeNotices
 * object whose signals tell listeners which data changed. The fixture builds a fresh database from
 * the schema template in a temporary folder, adds one stake row, connects the session's notices to
 * a ScriptedMessages sink and loads the settings once. Each fixture test then emits notices and
 * checks two things: whether the in-memory settings were reloaded and whether any message was
 * shown. A last test, outside the fixture, checks how read-only file names are resolved against
 * the program and installed folders.
 */
#include "database/Schema.h"
#include "shell/Session.h"
#include "support/ScriptedMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(session.memberDb.create(dir.filePath(QStringLiteral("medldata.mdb"))));
        ASSERT_TRUE(Schema::createTemplate(session.memberDb));
        // The single row holds 5, so stake() reads 5 right after SetUp; the row must exist before
        // LoadSettings for that value to be loaded.
        ASSERT_TRUE(session.memberDb.execute(QStringLiteral("INSERT INTO Indskud (Regi, A_Klasse1) VALUES ('ZEF', 5)")));
        session.connectNotices(messages);
        ASSERT_TRUE(LoadSettings(session.memberDb, session.settings, messages));
    }
    // Changes only the database. stake() shows the new amount only after the session has reloaded
    // its settings.
    void setStake(int amount)
    {
        ASSERT_TRUE(session.memberDb.execute(QStringLiteral("UPDATE Indskud SET A_Klasse1 = %1").arg(amount)));
    }
    // Reads the loaded settings, not the database, so comparing it with what setStake wrote tells
    // whether a reload happened.
    double stake() const { return session.settings.FederationStakes.A_Klasse[0]; }

    // Members are destroyed in reverse order, so the session and its database go before the
    // temporary folder that holds the file.
    QTemporaryDir dir;
    Session session;
    ScriptedMessages messages;
};

} // namespace

TEST_F(SessionTest, EntriesNoticeReachesAListenerWithItsRace)
{
    // Each entriesChanged emission appends its week and colour, so the test can check both
    // arguments arrive unchanged.
    QList<std::pair<int, QString>> heard;
    int others = 0;
    QObject::connect(&session.notices, &ChangeNotices::entriesChanged,
                     [&](int week, const QString &colour) { heard.append({week, colour}); });
    // Counts any of the other four signals. None of them may fire when only the entries changed.
    for (auto signal : {&ChangeNotices::pigeonsChanged, &ChangeNotices::racesChanged, &ChangeNotices::settingsChanged,
                        &ChangeNotices::everythingChanged})
        QObject::connect(&session.notices, signal, [&] { ++others; });

    Q_EMIT session.notices.entriesChanged(14, QStringLiteral("Rø"));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].first, 14);
    EXPECT_EQ(heard[0].second.toStdString(), "Rø");
    EXPECT_EQ(others, 0) << "a notice of the entries says nothing of other data";
}

TEST_F(SessionTest, SettingsFollowTheNoticesThatCanChangeThem)
{
    struct {
        const char *why;
        void (ChangeNotices::*notice)();
        bool reloaded;
    } cases[] = {
        {"the stakes were edited", &ChangeNotices::settingsChanged, true},
        {"whoever replaced the file reopened it with its settings", &ChangeNotices::everythingChanged, false},
        {"pigeons hold no stakes", &ChangeNotices::pigeonsChanged, false},
        {"the race programme holds no stakes", &ChangeNotices::racesChanged, false},
    };
    // The amount runs 6, 7, 8, 9 through the cases, so every write differs from what is loaded.
    // For example, the first case reloads 6; the second writes 7, is not reloaded, and stake()
    // must still show 6.
    int amount = 5;
    for (const auto &c : cases) {
        const double before = stake();
        setStake(++amount);
        Q_EMIT(session.notices.*c.notice)();
        // Compares with the new amount when a reload is expected, otherwise with the value held
        // before the write.
        EXPECT_EQ(stake(), c.reloaded ? amount : before) << c.why;
    }
    // No notice, whether it reloaded or not, may show a message.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SessionTest, AFailedReloadIsToldOnceAndAClosedDatabaseIsLeftAlone)
{
    // The fixture already connected once. A doubled connection would show the failure below twice
    // instead of once.
    session.connectNotices(messages); // connected again: still one reload per notice
    // Without this table the reload is expected to fail and report it under the title "Fejl".
    ASSERT_TRUE(session.memberDb.execute(QStringLiteral("DROP TABLE Markering")));
    Q_EMIT session.notices.settingsChanged();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].title.toStdString(), "Fejl");

    messages.clear();
    // After close the session must skip the reload rather than report a failed one.
    session.memberDb.close();
    Q_EMIT session.notices.settingsChanged();
    EXPECT_TRUE(messages.shown().isEmpty()) << "a closed database has nothing to load";
}

// Another program (the command line) replaced the file: the session's
// connection moves to the new one, its settings follow, and the windows hear
// of it once the statement that noticed is done.
TEST_F(SessionTest, AFileReplacedByAnotherProgramIsReloadedAndAnnounced)
{
    // QCoreApplication needs argc and argv to stay alive while it exists. It is created so
    // processEvents below can deliver the deferred announcement.
    int argc = 1;
    char name[] = "test_shell";
    char *argv[] = {name, nullptr};
    QCoreApplication eventLoop(argc, argv);
    int announced = 0;
    QObject::connect(&session.notices, &ChangeNotices::everythingChanged, [&] { ++announced; });
    const QString path = session.memberDb.path();
    const QString other = path + QStringLiteral(".ny");
    ASSERT_TRUE(QFile::copy(path, other));
    {
        Database replacement;
        ASSERT_TRUE(replacement.open(other));
        ASSERT_TRUE(replacement.execute(QStringLiteral("UPDATE Indskud SET A_Klasse1 = 42 WHERE Regi = 'ZEF'")));
    }
    ASSERT_TRUE(QFile::remove(path));
    // Swaps a different file in under the path the session still has open.
    ASSERT_TRUE(QFile::rename(other, path));

    // The session's own query must already see 42, so the swap is detected during this statement.
    EXPECT_EQ(session.memberDb.scalar(QStringLiteral("SELECT A_Klasse1 FROM Indskud WHERE Regi = 'ZEF'")).toInt(), 42);
    // The announcement is deferred, not emitted from inside the statement.
    EXPECT_EQ(announced, 0) << "not in the middle of the statement";
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 1);
    // The settings were reloaded from the new file along with the announcement.
    EXPECT_EQ(stake(), 42);
}

// Files the program only reads come from the program folder, and from the
// installed program folder when the program folder lacks them; names match
// without regard to case in either.
TEST(SessionFiles, ReadOnlyFilesFallBackToTheInstalledFolder)
{
    QTemporaryDir own, installed;
    ASSERT_TRUE(own.isValid() && installed.isValid());
    const auto touch = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // The program folder holds only a lower-case anmeld.rpt. The installed folder holds an
    // upper-case ANMELD.RPT and kapjourn.rpt. STAT.RPT exists in neither.
    touch(own.filePath(QStringLiteral("anmeld.rpt")));
    touch(installed.filePath(QStringLiteral("ANMELD.RPT")));
    touch(installed.filePath(QStringLiteral("kapjourn.rpt")));

    Session session;
    session.appFolder = own.path() + QLatin1Char('/');
    const struct {
        const char *why;
        QString installedFolder;
        QString name;
        QString expected;
    } cases[] = {
        {"the program folder's own layout wins", installed.path() + QLatin1Char('/'), QStringLiteral("ANMELD.RPT"),
         own.filePath(QStringLiteral("anmeld.rpt"))},
        {"a layout the program folder lacks is the installed one", installed.path() + QLatin1Char('/'),
         QStringLiteral("KAPJOURN.RPT"), installed.filePath(QStringLiteral("kapjourn.rpt"))},
        {"missing in both: the installed folder's name", installed.path() + QLatin1Char('/'), QStringLiteral("STAT.RPT"),
         installed.filePath(QStringLiteral("STAT.RPT"))},
        {"no installed folder known: the program folder's name", QString(), QStringLiteral("KAPJOURN.RPT"),
         own.filePath(QStringLiteral("KAPJOURN.RPT"))},
    };
    // When a file is found, the result keeps the case of the file on disk. Otherwise the asked
    // name is joined to the installed folder, or to the program folder when no installed folder is
    // set.
    for (const auto &c : cases) {
        session.installedFolder = c.installedFolder;
        EXPECT_EQ(session.installedFilePath(c.name), c.expected) << c.why;
    }
}
