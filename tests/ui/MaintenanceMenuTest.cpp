/*
 * Checks that the two database-maintenance actions of the main window refuse with an error while a
 * child window is open, and otherwise run and leave the member database open with its rows intact.
 * Each case builds a temporary program folder from the template TOM.MDB, points a Session at it
 * and answers message boxes through ScriptedMessages. The second case writes an unreadable
 * medldata.mdb so that opening is refused. Repair, answered Yes, then moves that file aside and
 * leaves a usable database.
 */
#include "support/ScriptedMessages.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/ui/MainWindow.h"
#include "support/Outcome.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace devires;
using namespace Qt::StringLiterals;

// "&Reparer" and "&Opgrader" replace the database file: they refuse while a
// child window is open and otherwise leave the database open again.
class MaintenanceMenuTest : public QObject {
    Q_OBJECT
private slots:
    void refusesWithAChildOpenAndRunsWithout_data();
    void refusesWithAChildOpenAndRunsWithout();
    void repairPutsAForeignFileAsideOnYes();
};

void MaintenanceMenuTest::refusesWithAChildOpenAndRunsWithout_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("completion");
    // Repair succeeds silently, so its completion is empty; upgrade ends with a message.
    QTest::newRow("repair") << u"mnuReparer"_s << u"Luk alle vinduer før reparation af databasen."_s << QString();
    QTest::newRow("upgrade") << u"mnuOpgrader"_s << u"Luk alle vinduer før opgradering af databasen."_s
                             << u"Opgradering færdig."_s;
}

void MaintenanceMenuTest::refusesWithAChildOpenAndRunsWithout()
{
    QFETCH(QString, menu);
    QFETCH(QString, refusal);
    QFETCH(QString, completion);

    QTemporaryDir dir;
    // The template is copied next to where the member database is opened, so OpenMemberDatabase
    // has a file to build from.
    QVERIFY(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(u"TOM.MDB"_s)));
    Session session;
    session.appFolder = dir.path() + u'/';
    ScriptedMessages messages;
    QVERIFY(OpenMemberDatabase(session, messages).ok());
    // A known row, read back after the action runs, proves the replacement kept the data.
    QVERIFY(session.memberDb.execute(u"INSERT INTO Duer (Ringnummer) VALUES ('220-14-0001')"_s));

    Main main(session, messages);
    QAction *action = main.findChild<QAction *>(menu);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    // This open entry window is the child that makes the first trigger refuse.
    QVERIFY(main.openEntryWindow());

    action->trigger();
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(messages.shown().first().title, u"Fejl"_s);
    // A refusal must not close the database it declined to touch.
    QVERIFY(session.memberDb.isOpen());

    main.mdiArea()->closeAllSubWindows();
    // Closed subwindows are only deleted later; flushing DeferredDelete makes sure no child
    // remains when the action is triggered again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages.clear();
    action->trigger();
    // An empty completion means the action must show no message at all.
    QCOMPARE(messages.texts(), completion.isEmpty() ? QStringList{} : QStringList{completion});
    QVERIFY(session.memberDb.isOpen());
    QCOMPARE(session.memberDb.scalar(u"SELECT Ringnummer FROM Duer"_s).toText(), u"220-14-0001"_s);
    // mnuSlag is re-enabled only once a database is open again.
    QVERIFY(main.menus().mnuSlag->isEnabled());
}

// A medldata.mdb of another format leaves the program without a database;
// "Reparer" offers the way out and the program is usable again.
void MaintenanceMenuTest::repairPutsAForeignFileAsideOnYes()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(u"TOM.MDB"_s)));
    QFile foreign(dir.filePath(u"medldata.mdb"_s));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048, 'j'));
    foreign.close();

    Session session;
    session.appFolder = dir.path() + u'/';
    // The single scripted Yes answers the question that repair asks before moving the file.
    ScriptedMessages messages({Messages::Yes});
    const Outcome opened = OpenMemberDatabase(session, messages);
    // Opening fails as Refused rather than crashing, and its text points the user to Reparer.
    QCOMPARE(opened.status, Outcome::Status::Refused);
    QVERIFY2(opened.text.contains(u"Reparer"_s), qPrintable(opened.text));
    QVERIFY(!session.memberDb.isOpen());

    Main main(session, messages);
    // Without a database, mnuSlag starts disabled, which the end of the test checks is undone.
    QVERIFY(!main.menus().mnuSlag->isEnabled());
    main.menus().mnuReparer->trigger();
    QCOMPARE(messages.shown().size(), 2); // the question, then the note
    QCOMPARE(messages.shown()[0].icon, Messages::Icon::Question);
    QVERIFY(messages.shown()[1].text.contains(u"medldata-ukendt-"_s));
    QVERIFY(session.memberDb.isOpen());
    QVERIFY(main.menus().mnuSlag->isEnabled());
    // Exactly one file matches the aside-name pattern, so the foreign file was renamed once and
    // not copied.
    QCOMPARE(QDir(dir.path()).entryList({u"medldata-ukendt-*.mdb"_s}, QDir::Files).size(), 1);
}

QTEST_MAIN(MaintenanceMenuTest)
#include "MaintenanceMenuTest.moc"
