/*
 * Checks the main window as a user meets it: its menu bar, the entry window opened on first
 * activation, the Vindue menu's child list and arrangements, the shared routines IsFormLoaded and
 * FillMdiClient, the program icon, which entries need an open database, and the stored window
 * place. init gives every test a fresh Session with its own newly created database file and a Main
 * built on it. openChildren then shows the window, fixes its MDI client part at 900 x 600 without
 * scroll bars and tops the children up to a requested count, so the geometry rows can name exact
 * rectangles. cleanup deletes the window before the session and flushes deferred deletions so no
 * child outlives its test.
 */
#include "support/ScriptedMessages.h"
#include "shell/ProgramIcon.h"
#include "shell/Session.h"
#include "shell/WindowPlacement.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowRoutines.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace devires;
using namespace Qt::StringLiterals;

using Rects = QList<QRect>;

// The main window: its menus, the entry window on first activation, the
// window arrangements and the shared window routines.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menus_data();
    void menus();
    void withoutDatabaseNoEntryWindowOpens();
    void firstActivationOpensOneEntryWindow();
    void windowMenuListsTheChildren();
    void arrangements_data();
    void arrangements();
    void arrangeIconsLinesUpMinimisedChildren();
    void tilingLeavesTheIconRowFree();
    void cascadeOffsetsEachChild();
    void isFormLoaded_data();
    void isFormLoaded();
    void fillMdiClient_data();
    void fillMdiClient();
    void programIcon_data();
    void programIcon();
    void entriesFollowTheDatabase_data();
    void entriesFollowTheDatabase();
    void wiringMakesAnEntryAvailable();
    void ctrlF4ClosesTheActiveChild_data();
    void ctrlF4ClosesTheActiveChild();
    void placeIsRememberedAndFitted_data();
    void placeIsRememberedAndFitted();

private:
    // A main window of a fixed client size with n placeholder children.
    void openChildren(int n);
    // Creation order keeps indexes stable: activating or raising a child does not move it in this
    // list, so children()[1] stays the second window opened.
    QList<QMdiSubWindow *> children() const
    {
        return main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    }

    // One folder for the whole test object; init creates a new database file in it for each test.
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    ScriptedMessages messages;
    std::unique_ptr<Main> main;
    // The size openChildren gives the MDI client part, and the frame all expected rectangles are
    // measured in.
    static constexpr QSize Client{900, 600};
};

void MainWindowTest::init()
{
    session = std::make_unique<Session>();
    // Counts inits across tests, so the tests create medldata-1.mdb, medldata-2.mdb and so on,
    // never a file left by an earlier test.
    static int run = 0;
    QVERIFY(session->memberDb.create(dir.filePath(u"medldata-%1.mdb"_s.arg(++run))));
    main = std::make_unique<Main>(*session, messages);
    // Brings the database-bound entries in line with the database just created.
    main->refreshDatabaseActions();
}

void MainWindowTest::cleanup()
{
    // The window goes before the session it was built on.
    main.reset();
    session.reset();
    // Children closed for deletion are destroyed here, not during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::openChildren(int n)
{
    // Scroll bars would take their width from the client part as soon as a
    // child reaches outside it; the geometry expectations need a fixed one.
    main->mdiArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main->mdiArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    const QSize now = main->mdiArea()->viewport()->size();
    // Grows or shrinks the main window by the difference between the client part and the target;
    // e.g. a viewport of 880 x 560 makes the window 20 wider and 40 taller.
    main->resize(main->size() + (Client - now));
    // The new size reaches the viewport through layout and window-system events, so the comparison
    // is retried until it holds.
    QTRY_COMPARE(main->mdiArea()->viewport()->size(), Client);
    // The first activation has opened one already.
    while (children().size() < n)
        QVERIFY(main->openEntryWindow());
    // The count must come out exact, so n must be at least the one child opened on activation.
    QCOMPARE(children().size(), n);
}

void MainWindowTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    // name|caption|enabled, or "-" for a separator
    QTest::addColumn<QStringList>("entries");

    // Every entry is enabled in these rows because init opened a database.
    QTest::newRow("Filer") << u"mnuFiler"_s << u"&Filer"_s
                           << QStringList{u"mnuPrinterSetup|Indstil &printer|1"_s,
                                          u"mnuUdskriv|&Udskriv|1"_s,
                                          u"-"_s,
                                          u"mnuImporter|&Importer fra Foreningsprogram|1"_s,
                                          u"mnuEksporter|&Eksporter til Foreningsprogram|1"_s,
                                          u"-"_s,
                                          u"mnuGemBackup|&Gem backup|1"_s,
                                          u"mnuLæsBackup|&Læs backup|1"_s,
                                          u"mnuReparer|&Reparer|1"_s,
                                          u"mnuOpgrader|&Opgrader|1"_s,
                                          u"-"_s,
                                          u"mnuAfslut|&Afslut|1"_s};
    QTest::newRow("Vis") << u"mnuVis"_s << u"&Vis"_s
                         << QStringList{u"mnuSlag|&Anmeldelser|1"_s, u"mnuDuebestand|&Duebestand|1"_s,
                                        u"mnuSlaginfo|&Slaginfo|1"_s};
    QTest::newRow("Vindue") << u"mnuVindue"_s << u"Vi&ndue"_s
                            << QStringList{u"mnuFordelLodret|Fordel &lodret|1"_s,
                                           u"mnuFordelVandret|Fordel &vandret|1"_s, u"mnuOverlap|&Overlap|1"_s,
                                           u"mnuArrangerIkoner|&Arranger ikoner|1"_s};
}

void MainWindowTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    const QList<QAction *> bar = main->menuBar()->actions();
    QStringList order;
    for (QAction *a : bar)
        order << a->objectName();
    // The bar holds exactly these three menus in this order, whichever row runs.
    QCOMPARE(order, (QStringList{u"mnuFiler"_s, u"mnuVis"_s, u"mnuVindue"_s}));

    QAction *titleAction = main->findChild<QAction *>(menu);
    QVERIFY(titleAction && titleAction->menu());
    // The title action must be the one on the bar, not just any action of that name.
    QVERIFY(bar.contains(titleAction));
    QCOMPARE(titleAction->text(), title);

    QStringList actual;
    for (QAction *a : titleAction->menu()->actions()) {
        // Separators become "-" and other entries "name|caption|enabled", the rows' own format.
        actual << (a->isSeparator() ? u"-"_s
                                    : u"%1|%2|%3"_s.arg(a->objectName(), a->text(), a->isEnabled() ? u"1"_s : u"0"_s));
    }
    QCOMPARE(actual, entries);
}

void MainWindowTest::withoutDatabaseNoEntryWindowOpens()
{
    // With the database closed the Anmeldelser entry is disabled, so neither triggering it, nor
    // calling openEntryWindow directly, nor first activation opens an entry window.
    session->memberDb.close();
    main->refreshDatabaseActions();
    QVERIFY(!main->menus().mnuSlag->isEnabled());
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    main->menus().mnuSlag->trigger();
    QCOMPARE(main->openEntryWindow(), nullptr);
    QVERIFY(children().isEmpty());
    // Entries that need no database stay enabled.
    QVERIFY(main->menus().mnuAfslut->isEnabled());
    QVERIFY(main->menus().mnuPrinterSetup->isEnabled());
}

void MainWindowTest::firstActivationOpensOneEntryWindow()
{
    QVERIFY(children().isEmpty());
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    // Activation opened exactly one entry window, visible and titled after its widget.
    QCOMPARE(children().size(), 1);
    QCOMPARE(children().first()->widget()->objectName(), u"Anmeld"_s);
    QCOMPARE(children().first()->windowTitle(), u"Anmeld"_s);
    QVERIFY(children().first()->isVisible());

    // Another window takes the focus and gives it back: nothing new opens.
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QCOMPARE(children().size(), 1);

    // Each use of the menu entry opens a window of its own.
    main->menus().mnuSlag->trigger();
    main->menus().mnuSlag->trigger();
    const QList<QMdiSubWindow *> all = children();
    QCOMPARE(all.size(), 3);
    QVERIFY(all[0] != all[1] && all[1] != all[2]);
    for (QMdiSubWindow *child : all) {
        QCOMPARE(child->widget()->objectName(), u"Anmeld"_s);
        QVERIFY(child->isVisible());
    }

    // A closed child is gone, not kept hidden.
    all[1]->close();
    // Closing only schedules the deletion; it takes effect once deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(children().size(), 2);
}

void MainWindowTest::windowMenuListsTheChildren()
{
    openChildren(3);
    children()[0]->setWindowTitle(u"Anmeld uge 14"_s);
    main->mdiArea()->setActiveSubWindow(children()[1]);
    QMenu *menu = main->menus().mnuVindue->menu();
    Q_EMIT menu->aboutToShow();
    Q_EMIT menu->aboutToShow(); // rebuilt, not appended twice

    QStringList listed;
    QList<QAction *> items;
    const QList<QAction *> actions = menu->actions();
    // Four fixed entries, a separator, then one item per child: 4 + 1 + 3 = 8.
    QCOMPARE(actions.size(), 4 + 1 + 3);
    QVERIFY(actions[4]->isSeparator());
    for (QAction *a : actions.mid(5)) {
        // The active child's item is the checked one, marked with " *" here.
        listed << a->text() + (a->isChecked() ? u" *"_s : QString());
        items << a;
    }
    // Items are numbered from &1 in creation order and carry each child's current title.
    QCOMPARE(listed, (QStringList{u"&1 Anmeld uge 14"_s, u"&2 Anmeld *"_s, u"&3 Anmeld"_s}));

    // Choosing an item activates its child.
    items[2]->trigger();
    QCOMPARE(main->mdiArea()->activeSubWindow(), children()[2]);

    // With no children the list and its separator go.
    for (QMdiSubWindow *child : children())
        delete child;
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 4);
}

void MainWindowTest::arrangements_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    QTest::addColumn<Rects>("expected");

    // The client part is 900 x 600.
    QTest::newRow("lodret, 2: side by side, full height")
        << u"mnuFordelLodret"_s << 2 << Rects{{0, 0, 450, 600}, {450, 0, 450, 600}};
    QTest::newRow("lodret, 3") << u"mnuFordelLodret"_s << 3
                               << Rects{{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}};
    QTest::newRow("vandret, 2: stacked, full width")
        << u"mnuFordelVandret"_s << 2 << Rects{{0, 0, 900, 300}, {0, 300, 900, 300}};
    QTest::newRow("vandret, 3") << u"mnuFordelVandret"_s << 3
                                << Rects{{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 200}};
    QTest::newRow("lodret, 1: the whole client part") << u"mnuFordelLodret"_s << 1 << Rects{{0, 0, 900, 600}};
}

void MainWindowTest::arrangements()
{
    QFETCH(QString, command);
    QFETCH(int, count);
    QFETCH(Rects, expected);
    openChildren(count);
    // A maximised child takes part like the others.
    children().last()->showMaximized();

    // Each command is found by its object name on the main window.
    main->findChild<QAction *>(command)->trigger();
    Rects actual;
    for (QMdiSubWindow *child : children())
        actual << child->geometry();
    // Compared in creation order, the maximised last child included.
    QCOMPARE(actual, expected);
}

void MainWindowTest::arrangeIconsLinesUpMinimisedChildren()
{
    openChildren(4);
    const QList<QMdiSubWindow *> all = children();
    all[0]->showMinimized();
    all[2]->showMinimized();
    all[3]->showMinimized();
    // The icons are moved to scattered places first, so the command has to place them rather than
    // leave them.
    all[0]->move(300, 100);
    all[2]->move(10, 20);
    all[3]->move(500, 50);
    const QRect normal = all[1]->geometry();

    main->menus().mnuArrangerIkoner->trigger();

    int x = 0;
    for (QMdiSubWindow *icon : {all[0], all[2], all[3]}) {
        // Each icon's bottom edge is the client's last row, 600 - 1 = 599, and the icons follow
        // one another from x = 0 in creation order, each starting where the previous one ends.
        QCOMPARE(icon->geometry().bottom(), Client.height() - 1);
        QCOMPARE(icon->x(), x);
        x += icon->width();
    }
    // The child that is not minimised keeps its geometry.
    QCOMPARE(all[1]->geometry(), normal);
}

void MainWindowTest::tilingLeavesTheIconRowFree()
{
    openChildren(3);
    QMdiSubWindow *icon = children()[1];
    icon->showMinimized();
    // The height left above the icon row: 600 minus the minimised frame's height.
    const int freeHeight = Client.height() - icon->height();

    main->menus().mnuFordelLodret->trigger();
    // The two normal children split the width into 450 and 450 and stop above the icon row; the
    // minimised one stays minimised.
    QCOMPARE(children()[0]->geometry(), QRect(0, 0, 450, freeHeight));
    QCOMPARE(children()[2]->geometry(), QRect(450, 0, 450, freeHeight));
    QVERIFY(icon->isMinimized());
}

void MainWindowTest::cascadeOffsetsEachChild()
{
    openChildren(3);
    // Tiling first leaves each child the full client width, so the size check below shows that
    // cascading shrinks them.
    main->menus().mnuFordelVandret->trigger();
    main->menus().mnuOverlap->trigger();
    QList<QPoint> corners;
    for (QMdiSubWindow *child : children()) {
        corners << child->pos();
        QVERIFY(child->width() < Client.width() && child->height() < Client.height());
    }
    // Down and to the right, one step per child, from the top left corner.
    std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    // The leftmost child starts at the corner.
    QCOMPARE(corners.first(), QPoint(0, 0));
    for (qsizetype i = 1; i < corners.size(); ++i)
        QVERIFY(corners[i].x() > corners[i - 1].x() && corners[i].y() > corners[i - 1].y());
}

void MainWindowTest::isFormLoaded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("the main window") << u"Main"_s << true;
    QTest::newRow("an MDI child") << u"Anmeld"_s << true;
    QTest::newRow("a window inside an MDI child frame") << u"Duebest"_s << true;
    // The Udskriv dialog is created but never shown, so loaded means existing, not visible.
    QTest::newRow("a top-level window") << u"Udskriv"_s << true;
    QTest::newRow("lower case is another name") << u"udskriv"_s << false;
    QTest::newRow("lower-case MDI child name") << u"anmeld"_s << false;
    // Menus have object names too but are not windows.
    QTest::newRow("a menu is no window") << u"mnuFiler"_s << false;
    QTest::newRow("not loaded") << u"Backup"_s << false;
}

void MainWindowTest::isFormLoaded()
{
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    openChildren(1);
    // A plain widget placed in a second MDI frame, found by the name of the widget inside, not of
    // the frame.
    auto *register_ = new QWidget;
    register_->setObjectName(u"Duebest"_s);
    main->mdiArea()->addSubWindow(register_)->show();
    QDialog print;
    print.setObjectName(u"Udskriv"_s);
    QCOMPARE(IsFormLoaded(name), loaded);
}

void MainWindowTest::fillMdiClient_data()
{
    QTest::addColumn<bool>("passInnerWidget");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("the child frame") << false << false;
    QTest::newRow("the window inside the frame") << true << false;
    QTest::newRow("a maximised child is restored first") << false << true;
}

void MainWindowTest::fillMdiClient()
{
    QFETCH(bool, passInnerWidget);
    QFETCH(bool, maximised);
    openChildren(1);
    // The entry window filled the client part it found; it must not reach
    // outside and bring scroll bars.
    children().first()->setGeometry(0, 0, 200, 100);
    // Scroll bars may appear again, so a frame reaching past the client part would shrink the
    // viewport and fail the size checks below.
    main->mdiArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main->mdiArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *inner = new QWidget;
    QMdiSubWindow *frame = main->mdiArea()->addSubWindow(inner);
    frame->setGeometry(50, 40, 200, 100);
    frame->show();
    if (maximised)
        frame->showMaximized();

    // The routine accepts the frame itself or the widget inside it, and a maximised frame is
    // restored before it fills the client part.
    FillMdiClient(passInnerWidget ? inner : frame);
    QVERIFY(!frame->isMaximized());
    QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), main->mdiArea()->viewport()->size()));
    // The viewport is still 900 x 600, so no scroll bar appeared.
    QCOMPARE(frame->size(), Client);

    QWidget loose;
    FillMdiClient(&loose); // not in an MDI area: nothing happens
    // A null pointer is accepted as well.
    FillMdiClient(nullptr);
}

void MainWindowTest::programIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px: title bars") << 16;
    QTest::newRow("32 px: the task bar") << 32;
    QTest::newRow("48 px: large icons") << 48;
}

// The title bar shows the drawn pigeon at each size: a silhouette on a
// transparent ground, neither an empty nor a filled square.
void MainWindowTest::programIcon()
{
    QFETCH(int, size);
    const QImage picture = ProgramIcon::picture(size);
    QCOMPARE(picture.size(), QSize(size, size));
    // All four corners are fully transparent.
    for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(qAlpha(picture.pixel(corner)), 0);
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            opaque += qAlpha(picture.pixel(x, y)) > 128;
    // The share of pixels more than half opaque; at 16 px, 256 pixels, the check passes for 52 to
    // 153 of them.
    const double share = double(opaque) / (size * size);
    QVERIFY2(share > 0.2 && share < 0.6, qPrintable(u"%1 of the square is covered"_s.arg(share)));

    const QIcon shown = main->windowIcon();
    // The window icon carries exactly the three sizes, in this order, and each matches the drawn
    // picture once both are in the same format.
    QCOMPARE(shown.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    QCOMPARE(shown.pixmap(size).toImage().convertToFormat(picture.format()), picture);
}

void MainWindowTest::entriesFollowTheDatabase_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("withoutDatabase");
    QTest::newRow("printer setup needs no database") << u"mnuPrinterSetup"_s << true << true;
    QTest::newRow("Afslut needs no database") << u"mnuAfslut"_s << true << true;
    QTest::newRow("the window arrangements need none") << u"mnuOverlap"_s << true << true;
    QTest::newRow("Reparer is the way out when the file does not open") << u"mnuReparer"_s << true << true;
    QTest::newRow("Opgrader rebuilds the open database") << u"mnuOpgrader"_s << true << false;
    QTest::newRow("Anmeldelser shows the database") << u"mnuSlag"_s << true << false;
    QTest::newRow("Udskriv prints from the database") << u"mnuUdskriv"_s << true << false;
    QTest::newRow("Importer fills the open database") << u"mnuImporter"_s << true << false;
    QTest::newRow("Eksporter reads the open database") << u"mnuEksporter"_s << true << false;
    QTest::newRow("Gem backup saves the open database") << u"mnuGemBackup"_s << true << false;
    QTest::newRow("Læs backup replaces the open database") << u"mnuLæsBackup"_s << true << false;
    QTest::newRow("Duebestand lists the pigeons") << u"mnuDuebestand"_s << true << false;
    QTest::newRow("Slaginfo shows the open database") << u"mnuSlaginfo"_s << true << false;
}

// The database closes and opens again as after a failed and a successful
// repair; the entries follow the session's notice.
void MainWindowTest::entriesFollowTheDatabase()
{
    QFETCH(QString, entry);
    QFETCH(bool, withDatabase);
    QFETCH(bool, withoutDatabase);
    QAction *action = main->findChild<QAction *>(entry);
    QVERIFY(action);
    QCOMPARE(action->isEnabled(), withDatabase);

    const QString file = session->memberDb.path();
    session->memberDb.close();
    Q_EMIT session->notices.everythingChanged();
    // Without a database only the rows marked so stay enabled, e.g. Reparer but not Opgrader.
    QCOMPARE(action->isEnabled(), withoutDatabase);

    // Reopening the same file and signalling again restores the first state.
    QVERIFY(session->memberDb.open(file));
    Q_EMIT session->notices.everythingChanged();
    QCOMPARE(action->isEnabled(), withDatabase);
}

void MainWindowTest::wiringMakesAnEntryAvailable()
{
    // Without the program's wiring the window's own entries work, the others do not.
    Main bare(*session, messages, nullptr, {});
    QVERIFY(!bare.menus().mnuSlag->isEnabled());
    QVERIFY(!bare.menus().mnuReparer->isEnabled());
    QVERIFY(bare.menus().mnuPrinterSetup->isEnabled());

    int opened = 0;
    // wire connects the entry to the function and enables it while a database is open.
    bare.wire(bare.menus().mnuDuebestand, [&] { ++opened; });
    QVERIFY(bare.menus().mnuDuebestand->isEnabled());
    bare.menus().mnuDuebestand->trigger();
    QCOMPARE(opened, 1);

    session->memberDb.close();
    bare.refreshDatabaseActions();
    QVERIFY(!bare.menus().mnuDuebestand->isEnabled());
    // A disabled QAction does not fire on trigger(), so the count stays 1 after the database
    // closes.
    bare.menus().mnuDuebestand->trigger();
    QCOMPARE(opened, 1);
}

void MainWindowTest::ctrlF4ClosesTheActiveChild_data()
{
    QTest::addColumn<bool>("focusInside"); // a field of the child has the focus, or the area itself
    QTest::newRow("the focus in a field of the child") << true;
    QTest::newRow("the focus on the MDI area") << false;
}

void MainWindowTest::ctrlF4ClosesTheActiveChild()
{
    QFETCH(bool, focusInside);
    openChildren(2);
    auto *field = new QLineEdit;
    QMdiSubWindow *third = main->mdiArea()->addSubWindow(field);
    // This child deletes itself on close, so closing removes it from the list once deferred
    // deletes run.
    third->setAttribute(Qt::WA_DeleteOnClose);
    third->show();
    main->mdiArea()->setActiveSubWindow(third);
    // Ctrl+F4 must close the child whether a field inside it or the MDI area itself holds the
    // focus.
    QWidget *target = focusInside ? static_cast<QWidget *>(field) : main->mdiArea();
    target->setFocus();
    // Focus changes arrive through events, so the check is retried.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    const QList<QMdiSubWindow *> others = children().mid(0, 2);

    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the active third child is closed; the first two remain, in their order.
    QCOMPARE(children(), others);
}

void MainWindowTest::placeIsRememberedAndFitted_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QPoint>("offset"); // of the stored place from the screen's top left
    QTest::addColumn<bool>("kept");
    QTest::newRow("a normal window comes back where it was") << false << QPoint(20, 30) << true;
    QTest::newRow("a maximised window comes back maximised") << true << QPoint(20, 30) << true;
    QTest::newRow("a place off all screens is ignored") << false << QPoint(5000, 30) << false;
    QTest::newRow("a place above the screen is ignored") << false << QPoint(0, -20) << false;
}

void MainWindowTest::placeIsRememberedAndFitted()
{
    QFETCH(bool, maximised);
    QFETCH(QPoint, offset);
    QFETCH(bool, kept);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored place is half the screen's size, moved from the screen's top left by the row's
    // offset; (5000, 30) puts it off every screen.
    const QRect place(screen.topLeft() + offset, screen.size() / 2);

    QTemporaryDir folder;
    // A fresh folder, so the first window finds no stored place and ZEFMEDL.INI is written there.
    session->appFolder = folder.path() + u'/';
    {
        Main first(*session, messages);
        first.placeOnScreen(); // nothing stored yet
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // Without a stored place the first window opens inside the available screen area.
        QVERIFY(screen.contains(first.frameGeometry()));
        // Made normal before setGeometry so the place becomes the normal geometry, and maximised
        // afterwards when the row asks.
        first.showNormal();
        first.setGeometry(place);
        if (maximised)
            first.showMaximized();
        // Closing stores the normal geometry together with the maximised state.
        first.close();
    }
    const std::optional<WindowPlacement> stored = ReadWindowPlacement(session->filePath(u"ZEFMEDL.INI"_s));
    QCOMPARE(stored, (WindowPlacement{place, maximised}));

    const WindowPlacement expected =
        kept ? *stored : FitWindowPlacement(std::nullopt, {screen}, QSize(1024, 720)); // as on a first start
    Main second(*session, messages);
    second.placeOnScreen();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.isMaximized(), expected.maximised);
    // normalGeometry is compared even for a maximised window, so the place to restore to is kept
    // as well.
    QCOMPARE(second.normalGeometry(), expected.normal);
    QVERIFY(screen.contains(second.frameGeometry()));
}

// QTEST_MAIN supplies main() with a QApplication; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
