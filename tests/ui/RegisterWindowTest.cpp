// The pigeon register with real widgets and key events, beside entry windows.
#include "database/Schema.h"
#include "entry/ui/AnmeldWindow.h"
#include "entry/ui/EntryGridView.h"
#include "register/ui/DuebestWindow.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"
#include "support/ScriptedMessages.h"

#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace devires;
using namespace Qt::StringLiterals;

class RegisterWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keysInTheGoneColumnSaveAndMoveOn();
    void entryWindowsStopOfferingAGonePigeon();
    void emptyListTakesKeysWithoutHarm();
    void theMenuShowsOneRegister();
    void changesOfAnotherProgramShow();
    void aKeyOnAPigeonDeletedElsewhere();

private:
    Duebest *openRegister();
    bool gone(const QString &ring)
    {
        return session->memberDb.scalar(u"SELECT \"Udgået\" FROM Duer WHERE Ringnummer = ?"_s, {ring}).toBool();
    }
    void exec(const QString &sql)
    {
        QVERIFY2(session->memberDb.execute(sql), qPrintable(session->memberDb.lastError().description));
    }
    void pressAt(QTableView *grid, int row, int column, Qt::Key key)
    {
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, key);
    }

    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    ScriptedMessages messages;
    std::vector<std::unique_ptr<QWidget>> windows;
};

// Five active pigeons (listed by serial number: 0001, 0002, 0003, 0004,
// 0005) and one that is not active; race 91 of week 20 has no entries.
void RegisterWindowTest::init()
{
    static int run = 0;
    session = std::make_unique<Session>();
    QVERIFY(session->memberDb.create(dir.filePath(u"medldata-%1.mdb"_s.arg(++run))));
    QVERIFY(Schema::createTemplate(session->memberDb));
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (20, '91')"_s);
    exec(u"INSERT INTO Duer VALUES ('051-20-0004', 'A', -1, 0), ('050-20-0002', 'U', -1, 0),"
         " ('050-20-0001', 'X', -1, 0), ('052-20-0003', 'A', -1, -1), ('050-20-0005', 'U', -1, 0),"
         " ('050-20-0009', 'U', 0, 0)"_s);
    session->currentWeek = 20;
    messages = ScriptedMessages();
}

void RegisterWindowTest::cleanup()
{
    windows.clear();
    session.reset();
}

Duebest *RegisterWindowTest::openRegister()
{
    auto *w = new Duebest(*session, messages);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    windows.emplace_back(w);
    w->show();
    return w;
}

void RegisterWindowTest::keysInTheGoneColumnSaveAndMoveOn()
{
    Duebest *w = openRegister();
    QTableView *grid = w->grid();
    QCOMPARE(w->windowTitle(), u"Duebestand"_s);
    QCOMPARE(grid->model()->rowCount(), 5);
    QCOMPARE(grid->model()->index(2, 0).data().toString(), u"052-20-0003"_s);
    QCOMPARE(grid->model()->index(2, 2).data().toString(), u"X"_s);

    // Space twice: two pigeons are toggled, one after the other.
    pressAt(grid, 1, 2, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(gone(u"050-20-0002"_s));
    QVERIFY(!gone(u"052-20-0003"_s));
    QCOMPARE(grid->currentIndex(), grid->model()->index(3, 2));
    QCOMPARE(grid->model()->index(1, 2).data().toString(), u"X"_s);
    QCOMPARE(grid->model()->index(2, 2).data().toString(), QString());

    // X sets, backspace clears; in another column X does nothing.
    pressAt(grid, 0, 0, Qt::Key_X);
    QVERIFY(!gone(u"050-20-0001"_s));
    QCOMPARE(grid->currentIndex().row(), 0);
    pressAt(grid, 0, 2, Qt::Key_X);
    QVERIFY(gone(u"050-20-0001"_s));
    pressAt(grid, 0, 2, Qt::Key_Backspace);
    QVERIFY(!gone(u"050-20-0001"_s));

    // The last pigeon stays current.
    pressAt(grid, 4, 2, Qt::Key_X);
    QVERIFY(gone(u"050-20-0005"_s));
    QCOMPARE(grid->currentIndex(), grid->model()->index(4, 2));
    QVERIFY(messages.shown().isEmpty());
}

void RegisterWindowTest::entryWindowsStopOfferingAGonePigeon()
{
    QList<QListWidget *> lists;
    for (int i = 0; i < 2; ++i) {
        auto *entry = new Anmeld(*session, messages);
        windows.emplace_back(entry);
        entry->findChild<QComboBox *>(u"cboKFK"_s)->setEditText(u"91"_s);
        entry->raceChosen();
        lists << entry->findChild<QListWidget *>(u"lstDuer"_s);
        QCOMPARE(lists.last()->count(), 4);
    }
    auto items = [](QListWidget *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    // The first window has the pigeon to be marked current, the second the one after it.
    lists[0]->setCurrentRow(0);
    lists[1]->setCurrentRow(1);

    Duebest *w = openRegister();
    pressAt(w->grid(), 0, 2, Qt::Key_Space);
    for (QListWidget *list : lists)
        QCOMPARE(items(list), (QStringList{u"050-20-0002 U"_s, u"051-20-0004 A"_s, u"050-20-0005 U"_s}));
    // The highlight moves on to the next pigeon, as after entering one.
    for (QListWidget *list : lists) {
        QCOMPARE(list->currentItem()->text(), u"050-20-0002 U"_s);
        QVERIFY(list->currentItem()->isSelected());
    }

    // Marked back, it is offered again in its place.
    pressAt(w->grid(), 0, 2, Qt::Key_Backspace);
    QCOMPARE(items(lists[1]).first(), u"050-20-0001 X"_s);
    QCOMPARE(lists[1]->currentItem()->text(), u"050-20-0002 U"_s);
}

void RegisterWindowTest::emptyListTakesKeysWithoutHarm()
{
    exec(u"UPDATE Duer SET Aktiv = 0"_s);
    Duebest *w = openRegister();
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    w->grid()->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_X, Qt::Key_Backspace, Qt::Key_Down})
        QTest::keyClick(w->grid(), key);
    QVERIFY(!w->grid()->currentIndex().isValid());
    QVERIFY(messages.shown().isEmpty());
}

void RegisterWindowTest::theMenuShowsOneRegister()
{
    Main main(*session, messages);
    main.show();
    QAction *menu = main.menus().mnuDuebestand;
    QVERIFY(menu->isEnabled());
    menu->trigger();
    menu->trigger();
    QList<Duebest *> registers;
    for (QMdiSubWindow *child : main.mdiArea()->subWindowList()) {
        if (auto *r = qobject_cast<Duebest *>(child->widget()))
            registers << r;
    }
    QCOMPARE(registers.size(), 1);
    QVERIFY(qobject_cast<Duebest *>(main.mdiArea()->activeSubWindow()->widget()));

    // Marked gone in the register: an entry window opened from the menu no longer offers it.
    auto *entryChild = main.openEntryWindow();
    auto *entry = qobject_cast<Anmeld *>(entryChild->widget());
    entry->findChild<QComboBox *>(u"cboKFK"_s)->setEditText(u"91"_s);
    entry->raceChosen();
    pressAt(registers.first()->grid(), 1, 2, Qt::Key_X);
    QCOMPARE(entry->findChild<QListWidget *>(u"lstDuer"_s)->count(), 3);
    main.mdiArea()->closeAllSubWindows();
}

// Another program (here a second connection to the file) adds a pigeon and
// enters two: the active register shows the pigeon within a second, the
// entry window beside it as soon as it is activated. Without such changes
// the register reads nothing again.
void RegisterWindowTest::changesOfAnotherProgramShow()
{
    Main main(*session, messages);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QMdiSubWindow *entryChild = main.openEntryWindow();
    auto *entry = qobject_cast<Anmeld *>(entryChild->widget());
    entry->findChild<QComboBox *>(u"cboKFK"_s)->setEditText(u"91"_s);
    entry->raceChosen();
    auto *list = entry->findChild<QListWidget *>(u"lstDuer"_s);
    QCOMPARE(list->count(), 4);
    Duebest *reg = Duebest::showIn(main);
    QVERIFY(main.mdiArea()->activeSubWindow()->widget() == reg);
    QSignalSpy resets(reg->grid()->model(), &QAbstractItemModel::modelReset);
    QTest::qWait(1200);
    QCOMPARE(resets.count(), 0);

    Database other;
    QVERIFY(other.open(session->memberDb.path()));
    QVERIFY(other.execute(u"INSERT INTO Duer VALUES ('050-20-0007', 'A', -1, 0)"_s));
    QVERIFY(other.execute(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0001'),"
                          " (20, '91', '050-20-0002')"_s));
    QTRY_COMPARE_WITH_TIMEOUT(reg->grid()->model()->rowCount(), 6, 1000);

    main.mdiArea()->setActiveSubWindow(entryChild);
    QCOMPARE(list->count(), 3);
    QCOMPARE(entry->grid()->model()->rowCount(), 2);
    QVERIFY(messages.shown().isEmpty());
    main.mdiArea()->closeAllSubWindows();
}

// Another program deleted the pigeon under the cursor: the key is refused
// with a message and the list shows the file again.
void RegisterWindowTest::aKeyOnAPigeonDeletedElsewhere()
{
    Duebest *w = openRegister();
    Database other;
    QVERIFY(other.open(session->memberDb.path()));
    QVERIFY(other.execute(u"DELETE FROM Duer WHERE Ringnummer = '050-20-0002'"_s));

    pressAt(w->grid(), 1, 2, Qt::Key_X);
    QCOMPARE(messages.texts(), QStringList{u"Duen findes ikke længere i duebestanden. Listen er opdateret."_s});
    QCOMPARE(w->grid()->model()->rowCount(), 4);
    QCOMPARE(w->grid()->currentIndex(), w->grid()->model()->index(1, 2));
    QCOMPARE(w->grid()->model()->index(1, 0).data().toString(), u"052-20-0003"_s);
    // Only the pigeon that was gone before is gone.
    QCOMPARE(session->memberDb.scalar(u"SELECT group_concat(Ringnummer) FROM Duer WHERE \"Udgået\" <> 0"_s).toText(),
             u"052-20-0003"_s);
}

QTEST_MAIN(RegisterWindowTest)
#include "RegisterWindowTest.moc"
