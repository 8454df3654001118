#include "support/ScriptedMessages.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/ui/MainWindow.h"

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
};

void MaintenanceMenuTest::refusesWithAChildOpenAndRunsWithout_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("completion");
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
    QVERIFY(QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), dir.filePath(u"TOM.MDB"_s)));
    Session session;
    session.appFolder = dir.path() + u'/';
    ScriptedMessages messages;
    QVERIFY(OpenMemberDatabase(session, messages));
    QVERIFY(session.memberDb.execute(u"INSERT INTO Duer (Ringnummer) VALUES ('220-14-0001')"_s));

    Main main(session, messages);
    QAction *action = main.findChild<QAction *>(menu);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QVERIFY(main.openEntryWindow());

    action->trigger();
    QCOMPARE(messages.texts(), QStringList{refusal});
    QCOMPARE(messages.shown().first().title, u"Fejl"_s);
    QVERIFY(session.memberDb.isOpen());

    main.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages.clear();
    action->trigger();
    QCOMPARE(messages.texts(), completion.isEmpty() ? QStringList{} : QStringList{completion});
    QVERIFY(session.memberDb.isOpen());
    QCOMPARE(session.memberDb.scalar(u"SELECT Ringnummer FROM Duer"_s).toText(), u"220-14-0001"_s);
    QVERIFY(main.menus().mnuSlag->isEnabled());
}

QTEST_MAIN(MaintenanceMenuTest)
#include "MaintenanceMenuTest.moc"
