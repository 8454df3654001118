/*
 * Qt Test suite that runs the start-up sequence against a temporary program folder and checks the
 * window caption, how long the splash is shown, the splash picture, the week number, what happens
 * when start-up fails and the first copying of data to the user's folder. Each test builds a Run,
 * which wires a Session, scripted message boxes, the main window and a StartupRunner together. The
 * runner is given a FakeClock's tick source, so every time reading moves fake time on and records
 * whether the splash and busy pointer were showing. Data functions supply config files, pictures,
 * dates and clock steps. cleanup() clears busy state and pending deletions between rows.
 */
#include "ProgramFolder.h"

#include "support/Busy.h"
#include "support/Clock.h"
#include "support/ScriptedMessages.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/StartupRunner.h"
#include "shell/ui/WindowRoutines.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

// A clock that moves on by a fixed step at every reading and records what
// the start-up showed at that moment.
struct FakeClock {
    qint64 now = 1'000'000;
    qint64 step = 250;
    StartupRunner *runner = nullptr;
    QList<qint64> reads;
    QList<bool> splashShown;
    QList<bool> busyShown;
    QString federation;
    QSize picture;
    int deleteSplashAtRead = -1; // the user's close, delivered as a window event

    // The lambda captures this, so the FakeClock must stay at one address once source() has been
    // called; Run keeps it as a member for that reason.
    TickSource source()
    {
        return [this] {
            const qint64 t = now;
            now += step;
            reads << t;
            // runner is null until Run's constructor body sets it, so readings taken before then
            // record no splash.
            Splash *splash = runner ? runner->splash() : nullptr;
            splashShown << (splash && splash->isVisible());
            busyShown << IsBusyPointerShown();
            if (splash) {
                federation = splash->federationLabel()->text();
                picture = splash->image()->pixmap().size();
            }
            // reads.size() already counts this reading, so deleteSplashAtRead is 1-based: 3 means
            // the third reading.
            if (splash && reads.size() == deleteSplashAtRead) {
                QPointer<Splash> target(splash);
                // The close is posted rather than done here, so it arrives as an event while the
                // runner handles events; the QPointer skips it if the splash is already gone.
                QTimer::singleShot(0, qApp, [target] {
                    if (target) {
                        target->close();
                        delete target.data();
                    }
                });
            }
            return t;
        };
    }
};

// Returned before source() is called, so copying it into Run does not leave a lambda pointing at a
// temporary.
FakeClock makeClock(qint64 step)
{
    FakeClock clock;
    clock.step = step;
    return clock;
}

// One start-up on a program folder.
struct Run {
    explicit Run(const ProgramFolder &folder, qint64 step = 250, QDate today = QDate(2015, 1, 1))
        : Run(folder.path(), folder.userDataPath(), step, today)
    {
    }
    // Members are built in declaration order: main needs session and messages, and runner needs
    // clock.source(), so the order below must not change.
    Run(const QString &executableDir, const QString &userDataDir, qint64 step = 250, QDate today = QDate(2015, 1, 1))
        : main(session, messages), clock(makeClock(step)),
          runner(session, messages, main, {executableDir, userDataDir, today, clock.source()})
    {
        clock.runner = &runner;
    }
    bool run() { return runner.run(); }

    Session session;
    ScriptedMessages messages;
    Main main;
    FakeClock clock;
    StartupRunner runner;
};

// Encodes a solid image of the given size in the given format, so tests can write real picture
// bytes into the program folder.
QByteArray picture(QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void captions_data();
    void captions();
    void splashStaysForItsTime_data();
    void splashStaysForItsTime();
    void splashPicture_data();
    void splashPicture();
    void failedStartLeavesAUsableWindow_data();
    void failedStartLeavesAUsableWindow();
    void currentWeek_data();
    void currentWeek();
    void closingTheSplashKeepsTheWait();
    void firstSeedingTellsWhereTheDataLives();
};

// Flushes objects queued with deleteLater so a splash or window from one row cannot leak into the
// next, and resets the busy counter.
void StartupTest::cleanup()
{
    ResetBusy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void StartupTest::captions_data()
{
    // A null QByteArray means no file is written; an empty Land entry is a separate row.
    QTest::addColumn<QByteArray>("config"); // null: no CONFIG.INI
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("federation");
    const QString version = u" - Deviresprogram ver. 4.1 - 2015.04.15"_s;
    QTest::newRow("DK") << QByteArray("[Generelt]\r\nLand=DK\r\n") << u"Zefiria"_s + version << u"Zefiria"_s;
    QTest::newRow("NO") << QByteArray("[Generelt]\r\nLand=NO\r\n") << u"Halvoria"_s + version << u"Halvoria"_s;
    QTest::newRow("SE") << QByteArray("[Generelt]\r\nLand=SE\r\n") << u"Kestrova"_s + version << u"Kestrova"_s;
    QTest::newRow("se in lower case counts as DK")
        << QByteArray("[Generelt]\r\nLand=se\r\n") << u"Zefiria"_s + version << u"Zefiria"_s;
    QTest::newRow("empty Land counts as DK") << QByteArray("[Generelt]\r\nLand=\r\n") << u"Zefiria"_s + version
                                             << u"Zefiria"_s;
    QTest::newRow("no CONFIG.INI gives DK") << QByteArray() << u"Zefiria"_s + version << u"Zefiria"_s;
}

void StartupTest::captions()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, caption);
    QFETCH(QString, federation);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    if (!config.isNull())
        QVERIFY(folder.write(u"CONFIG.INI"_s, config));

    Run start(folder);
    QVERIFY(start.run());
    QCOMPARE(start.messages.texts(), QStringList());
    QCOMPARE(start.main.windowTitle(), caption);
    QCOMPARE(start.clock.federation, federation);
}

void StartupTest::splashStaysForItsTime_data()
{
    QTest::addColumn<qint64>("step");
    // With a step of 250 the readings fall at 0, 250, …, 5000, so the last one lands exactly on
    // 5000.
    QTest::newRow("5000 is a multiple of the step") << qint64(250);
    // With a step of 700 they fall at 0, 700, …, 4900, 5600: 4900 is still under 5000, and the
    // wait must stop at 5600 rather than stop early.
    QTest::newRow("the last step passes 5000") << qint64(700);
}

void StartupTest::splashStaysForItsTime()
{
    QFETCH(qint64, step);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    Run start(folder, step);
    QVERIFY(start.run());
    QCOMPARE(start.messages.texts(), QStringList());

    // The first reading is the start tick; the splash is shown at every
    // reading, and the last is the first that reaches 5000 ms.
    const QList<qint64> &reads = start.clock.reads;
    QVERIFY(reads.size() >= 3);
    const qint64 startTick = reads.first();
    // Every reading but the last must be under 5000 ms from the start, so the splash never waits
    // an extra step.
    for (qsizetype i = 0; i + 1 < reads.size(); ++i)
        QVERIFY2(reads[i] - startTick < 5000, "the splash waited past its time");
    QVERIFY(reads.last() - startTick >= 5000);
    QVERIFY(!start.clock.splashShown.contains(false));
    QVERIFY(!start.clock.busyShown.contains(false));

    QVERIFY(!IsFormLoaded(u"Splash"_s));
    QCOMPARE(BusyDepth(), 0);
    QVERIFY(!IsBusyPointerShown());
    QCOMPARE(start.session.currentWeek, 1); // 1 January 2015 is in week 1
    QCOMPARE(start.session.appFolder, QDir(folder.path()).absolutePath() + u"/"_s);
    // Start-up also makes the program folder the process's current directory.
    QCOMPARE(QDir::current().absolutePath(), QDir(folder.path()).absolutePath());
    QVERIFY(start.session.memberDb.isOpen());
    // A successful start leaves medldata.mdb in the folder, even though the folder did not have
    // one before.
    QVERIFY(QFile::exists(folder.filePath(u"medldata.mdb"_s)));

    // The window that the user then sees opens one entry window.
    start.main.show();
    start.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&start.main));
    QCOMPARE(start.main.mdiArea()->subWindowList().size(), 1);
}

void StartupTest::splashPicture_data()
{
    QTest::addColumn<QStringList>("names");
    // An empty size makes the loop write non-image bytes under that name.
    QTest::addColumn<QList<QSize>>("sizes"); // an empty size: not a picture
    QTest::addColumn<QSize>("shown");
    QTest::newRow("none: the built-in picture") << QStringList() << QList<QSize>() << QSize(330, 250);
    QTest::newRow("one picture") << QStringList{u"OPSTART.BMP"_s} << QList<QSize>{{40, 30}} << QSize(40, 30);
    QTest::newRow("any extension, any case")
        << QStringList{u"opstart.jpeg"_s} << QList<QSize>{{64, 48}} << QSize(64, 48);
    QTest::newRow("two: the first of the listing")
        << QStringList{u"OPSTART.PNG"_s, u"OPSTART.BMP"_s} << QList<QSize>{{60, 50}, {40, 30}} << QSize(40, 30);
    QTest::newRow("unreadable: the built-in picture, start-up goes on")
        << QStringList{u"OPSTART.DAT"_s} << QList<QSize>{{}} << QSize(330, 250);
}

void StartupTest::splashPicture()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QSize, shown);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Every picture is PNG-encoded whatever its name, so the extension says nothing about the
        // content.
        const QByteArray bytes = sizes[i].isEmpty() ? QByteArray("ikke et billede") : picture(sizes[i], "PNG");
        QVERIFY(folder.write(names[i], bytes));
    }

    // LOGO.BMP is a picture for the reports, not the icon of the windows.
    QVERIFY(folder.write(u"LOGO.BMP"_s, picture({40, 30}, "BMP")));

    // A step of 1000 reaches 5000 in six readings, which keeps these rows short.
    Run start(folder, 1000);
    QVERIFY(start.run());
    QCOMPARE(start.clock.picture, shown);
    // Only the three icon sizes may appear; a 40×30 entry would mean LOGO.BMP had been taken as
    // the icon.
    QCOMPARE(start.main.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}

void StartupTest::failedStartLeavesAUsableWindow_data()
{
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QByteArray>("memberDb"); // null: no medldata.mdb
    // The explicit length keeps the embedded zero bytes, which the plain const char* constructor
    // would stop at.
    QTest::newRow("medldata.mdb is not a database") << true << QByteArray("Standard Jet DB\0\0\0 gammel fil", 30);
    QTest::newRow("no program files anywhere") << false << QByteArray();
}

void StartupTest::failedStartLeavesAUsableWindow()
{
    QFETCH(bool, withTemplate);
    QFETCH(QByteArray, memberDb);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    // Removing TOM.MDB leaves no template, so with no medldata.mdb either there is nothing to open
    // or copy.
    if (!withTemplate)
        QVERIFY(QFile::remove(folder.filePath(u"TOM.MDB"_s)));
    if (!memberDb.isNull())
        QVERIFY(folder.write(u"medldata.mdb"_s, memberDb));

    Run start(folder);
    // run() returns false on failure but still leaves the runner's state cleaned up, as the checks
    // below show.
    QVERIFY(!start.run());

    // Told once, with the error's own description.
    QCOMPARE(start.messages.shown().size(), 1);
    const Messages::Message &told = start.messages.shown().first();
    QCOMPARE(told.title, u"Fejl"_s);
    QCOMPARE(told.icon, Messages::Icon::Exclamation);
    QVERIFY(!told.text.isEmpty());

    QVERIFY(!IsFormLoaded(u"Splash"_s));
    QCOMPARE(BusyDepth(), 0);
    QVERIFY(!IsBusyPointerShown());
    QVERIFY(!start.session.memberDb.isOpen());
    if (!memberDb.isNull())
        QCOMPARE(folder.read(u"medldata.mdb"_s), memberDb);

    // The main window works for what needs no database; no entry window opens.
    start.main.show();
    start.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&start.main));
    QVERIFY(start.main.isVisible());
    // The menus that need no database stay usable: mnuSlag is disabled, while exit, printer setup
    // and window tiling stay enabled.
    QCOMPARE(start.main.menuBar()->actions().size(), 3);
    QVERIFY(start.main.mdiArea()->subWindowList().isEmpty());
    QVERIFY(!start.main.menus().mnuSlag->isEnabled());
    QVERIFY(start.main.menus().mnuAfslut->isEnabled());
    QVERIFY(start.main.menus().mnuPrinterSetup->isEnabled());
    QVERIFY(start.main.menus().mnuFordelLodret->isEnabled());
}

void StartupTest::currentWeek_data()
{
    // An invalid date makes the runner use the pinned clock's date instead.
    QTest::addColumn<QDate>("given"); // invalid: none given, the clock's
    QTest::addColumn<QDate>("clock");
    QTest::addColumn<int>("week");
    QTest::newRow("a given date wins over the clock") << QDate(2015, 1, 1) << QDate(2016, 1, 4) << 1;
    QTest::newRow("no date given: the clock's today, 1 Jan 2016 in week 53")
        << QDate() << QDate(2016, 1, 1) << 53;
    QTest::newRow("no date given: the clock's today, mid-April") << QDate() << QDate(2015, 4, 15) << 16;
}

void StartupTest::currentWeek()
{
    QFETCH(QDate, given);
    QFETCH(QDate, clock);
    QFETCH(int, week);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    // Pins the system clock's reading for the lifetime of pinned, so the runner's own date lookup
    // returns this date.
    Clock::Pinned pinned(QDateTime(clock, QTime(23, 59)));
    Run start(folder, 1000, given);
    QVERIFY(start.run());
    QCOMPARE(start.session.currentWeek, week);
}

void StartupTest::closingTheSplashKeepsTheWait()
{
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    Run start(folder, 250);
    // The splash is deleted after the third reading, in the middle of the wait.
    start.clock.deleteSplashAtRead = 3;
    QVERIFY(start.run());
    QVERIFY(start.clock.splashShown.contains(false)); // the splash did go early
    const QList<qint64> &reads = start.clock.reads;
    // Even with the splash gone, the runner keeps waiting until 5000 ms from the start.
    QVERIFY2(reads.last() - reads.first() >= 5000, "the start-up ended before its minimum time");
    QVERIFY(!IsFormLoaded(u"Splash"_s));
    QCOMPARE(BusyDepth(), 0);
}

void StartupTest::firstSeedingTellsWhereTheDataLives()
{
    // An installation the user does not write to: the program in bin/, its
    // files in share/deviresprogram/ beside it.
    ProgramFolder installation;
    QVERIFY(installation.isValid());
    const QString share = installation.filePath(u"share/deviresprogram"_s);
    QVERIFY(QDir().mkpath(share));
    // Moving the template leaves the executable folder bin/ empty, so start-up has to find TOM.MDB
    // in share/deviresprogram/ beside it.
    QVERIFY(QFile::rename(installation.filePath(u"TOM.MDB"_s), share + u"/TOM.MDB"_s));
    const QString bin = installation.filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString data = installation.userDataPath() + u"/deviresprogram"_s;

    // Each pass builds a fresh Run on the same data folder: the first copies the template and says
    // so, and the second finds the data already there and stays silent.
    for (int startNo = 1; startNo <= 2; ++startNo) {
        Run start(bin, data, 1000);
        QVERIFY(start.run());
        QCOMPARE(start.session.appFolder, data + u'/');
        const QStringList expected =
            startNo == 1 ? QStringList{u"Programmets data gemmes i mappen %1."_s.arg(QDir::toNativeSeparators(data))}
                         : QStringList{};
        QCOMPARE(start.messages.texts(), expected);
        if (startNo == 1)
            QCOMPARE(start.messages.shown().first().title, u"Info"_s);
    }
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
