/*
 * Builds the MDI main window: the menu bar, the children in a QMdiArea, and the two file
 * procedures, repair and upgrade. Most entries start disabled. wire() attaches handlers from
 * elsewhere, and refreshDatabaseActions enables wired entries but keeps those in databaseEntries
 * off while memberDb is closed. That refresh runs again on every everythingChanged notice. Repair
 * and upgrade refuse while any child is open, present the outcome through messages and close the
 * window when the user asked to quit. The window also keeps its placement in ZEFMEDL.INI, opens
 * one entry window on its first activation, and tiles and arranges the children itself.
 */
#include "shell/ui/MainWindow.h"

#include "shell/DatabaseMaintenance.h"
#include "shell/ProgramIcon.h"
#include "support/Messages.h"
#include "support/Outcome.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "shell/WindowPlacement.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace devires {

// openEntryWindow uses this when no entry factory is set: a titled child of 640 x 480 that is
// deleted when closed.
QWidget *CreatePlaceholderEntryWindow(Main &main)
{
    auto *window = new QMdiSubWindow(main.mdiArea());
    window->setObjectName(QStringLiteral("Anmeld"));
    window->setWindowTitle(QStringLiteral("Anmeld"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(640, 480);
    return window;
}

Main::Main(Session &session, Messages &messages, QWidget *parent, const Wiring &wiring)
    : QMainWindow(parent), m_session(session), m_messages(messages), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QString::fromUtf16(DesignCaption));
    setWindowIcon(ProgramIcon::icon());
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    resize(1024, 720); // the usual size, before placeOnScreen()
    buildMenus();

    // Ctrl+F4 closes the active child, wherever the focus is inside the area.
    auto *closeChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), m_mdi);
    closeChild->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeChild, &QShortcut::activated, m_mdi, &QMdiArea::closeActiveSubWindow);
    // activatedAmbiguously fires when another shortcut in the same context shares Ctrl+F4. The
    // child closes then too, instead of nothing happening.
    connect(closeChild, &QShortcut::activatedAmbiguously, m_mdi, &QMdiArea::closeActiveSubWindow);

    // When the procedures reopen the database they announce it with everythingChanged, and this
    // connection then updates the entries.
    connect(&m_session.notices, &ChangeNotices::everythingChanged, this, &Main::refreshDatabaseActions);
    if (wiring)
        wiring(*this);
    // Runs after the wiring callback, so every entry it wired gets its enabled state even if it
    // did not go through wire().
    refreshDatabaseActions();
}

void Main::wire(QAction *entry, std::function<void()> handler)
{
    // The handler is moved into the lambda and runs once per trigger. Adding the entry to m_wired
    // hands its enabled state over to refreshDatabaseActions.
    connect(entry, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_wired.insert(entry);
    refreshDatabaseActions();
}

// "Reparer" is not among them: it works on the file, and it is the way out
// when the file could not be opened.
QList<QAction *> Main::databaseEntries() const
{
    const Menus &m = m_menus;
    return {m.mnuUdskriv,  m.mnuImporter, m.mnuEksporter,  m.mnuGemBackup, m.mnuLaesBackup,
            m.mnuOpgrader, m.mnuSlag,     m.mnuDuebestand, m.mnuSlaginfo};
}

void Main::buildMenus()
{
    // The menu and its menu action get the same object name. The slot keeps the menu action, not
    // the QMenu.
    auto title = [this](QAction *&slot, const QString &name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        slot = menu->menuAction();
        return menu;
    };
    // Returns the new action, so the caller can connect its triggered signal on the spot.
    auto entry = [](QMenu *menu, QAction *&slot, const QString &name, const QString &caption,
                    bool enabled = true) {
        slot = menu->addAction(caption);
        slot->setObjectName(name);
        slot->setEnabled(enabled);
        return slot;
    };
    Menus &m = m_menus;

    // Entries of other subsystems are wired by the program (wire()).
    QMenu *filer = title(m.mnuFiler, QStringLiteral("mnuFiler"), QStringLiteral("&Filer"));
    connect(entry(filer, m.mnuPrinterSetup, QStringLiteral("mnuPrinterSetup"), QStringLiteral("Indstil &printer")),
            &QAction::triggered, this, &Main::showPrinterSetup);
    entry(filer, m.mnuUdskriv, QStringLiteral("mnuUdskriv"), QStringLiteral("&Udskriv"), false);
    filer->addSeparator();
    entry(filer, m.mnuImporter, QStringLiteral("mnuImporter"), QStringLiteral("&Importer fra Foreningsprogram"),
          false);
    entry(filer, m.mnuEksporter, QStringLiteral("mnuEksporter"), QStringLiteral("&Eksporter til Foreningsprogram"),
          false);
    filer->addSeparator();
    entry(filer, m.mnuGemBackup, QStringLiteral("mnuGemBackup"), QStringLiteral("&Gem backup"), false);
    entry(filer, m.mnuLaesBackup, QStringLiteral("mnuLæsBackup"), QStringLiteral("&Læs backup"), false);
    // Reparer starts disabled and is not in databaseEntries, so once wired it stays enabled even
    // while the database is closed.
    entry(filer, m.mnuReparer, QStringLiteral("mnuReparer"), QStringLiteral("&Reparer"), false);
    entry(filer, m.mnuOpgrader, QStringLiteral("mnuOpgrader"), QStringLiteral("&Opgrader"), false);
    filer->addSeparator();
    connect(entry(filer, m.mnuAfslut, QStringLiteral("mnuAfslut"), QStringLiteral("&Afslut")), &QAction::triggered,
            this, &QWidget::close);

    QMenu *vis = title(m.mnuVis, QStringLiteral("mnuVis"), QStringLiteral("&Vis"));
    entry(vis, m.mnuSlag, QStringLiteral("mnuSlag"), QStringLiteral("&Anmeldelser"), false);
    entry(vis, m.mnuDuebestand, QStringLiteral("mnuDuebestand"), QStringLiteral("&Duebestand"), false);
    entry(vis, m.mnuSlaginfo, QStringLiteral("mnuSlaginfo"), QStringLiteral("&Slaginfo"), false);

    m_windowMenu = title(m.mnuVindue, QStringLiteral("mnuVindue"), QStringLiteral("Vi&ndue"));
    connect(entry(m_windowMenu, m.mnuFordelLodret, QStringLiteral("mnuFordelLodret"), QStringLiteral("Fordel &lodret")),
            &QAction::triggered, this, &Main::tileVertically);
    connect(entry(m_windowMenu, m.mnuFordelVandret, QStringLiteral("mnuFordelVandret"),
                  QStringLiteral("Fordel &vandret")),
            &QAction::triggered, this, &Main::tileHorizontally);
    connect(entry(m_windowMenu, m.mnuOverlap, QStringLiteral("mnuOverlap"), QStringLiteral("&Overlap")),
            &QAction::triggered, this, &Main::cascade);
    connect(entry(m_windowMenu, m.mnuArrangerIkoner, QStringLiteral("mnuArrangerIkoner"),
                  QStringLiteral("&Arranger ikoner")),
            &QAction::triggered, this, &Main::arrangeIcons);
    // The list of children is rebuilt each time the menu is about to show.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &Main::fillWindowMenu);
}

// The list of open children below the arrangement commands, rebuilt each
// time the menu opens; the active child is checked.
void Main::fillWindowMenu()
{
    // Only the separator and child items added last time are deleted. The four arrangement entries
    // stay.
    qDeleteAll(m_windowList);
    m_windowList.clear();
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    m_windowList.append(m_windowMenu->addSeparator());
    int number = 0;
    for (QMdiSubWindow *child : children) {
        ++number;
        // Only numbers 1 to 9 get a mnemonic. Because & marks one character, 10 would take the
        // mnemonic of 1.
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(child->windowTitle())
                                            : QStringLiteral("%1 %2").arg(number).arg(child->windowTitle());
        QAction *item = m_windowMenu->addAction(caption);
        item->setCheckable(true);
        item->setChecked(child == m_mdi->activeSubWindow());
        // QPointer becomes null when the child is deleted, so an item for a child that has since
        // gone does nothing.
        QPointer<QMdiSubWindow> target(child);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // A minimised child is restored before it is activated.
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
        m_windowList.append(item);
    }
}

QPrinter &Main::printer()
{
    // The printer is made on first use and kept for the window's life, so every dialog works on
    // the same QPrinter and its settings.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void Main::showPrinterSetup()
{
    QPrintDialog dialog(&printer(), this);
    dialog.exec();
}

QMdiSubWindow *Main::openEntryWindow()
{
    // No child is opened without an open database. The result is null then, as it is when the
    // factory returns none.
    if (!m_session.memberDb.isOpen())
        return nullptr;
    QWidget *window = m_entryFactory ? m_entryFactory(*this) : CreatePlaceholderEntryWindow(*this);
    if (!window)
        return nullptr;
    // addSubWindow inserts a QMdiSubWindow directly and wraps any other widget in a new one.
    QMdiSubWindow *child = m_mdi->addSubWindow(window);
    child->show();
    return child;
}

// Replacing the database file while a child window reads it would pull the
// data from under that window, so both procedures refuse while one is open.
bool Main::refuseWithChildrenOpen(const QString &text)
{
    // Every child counts here, including hidden and minimised ones.
    if (m_mdi->subWindowList().isEmpty())
        return false;
    m_messages.error(text);
    return true;
}

// A database reopened by the procedure was announced with everythingChanged,
// which refreshes the menus; one that stayed closed was not.
void Main::afterDatabaseReplaced()
{
    // The refresh is needed here because a database that stayed closed sent no everythingChanged.
    refreshDatabaseActions();
    // quitRequested is set when the user cancelled the reopened upgrade. close() then goes through
    // closeEvent like any other close.
    if (m_session.quitRequested)
        close();
}

void Main::repairDatabase()
{
    if (refuseWithChildrenOpen(QStringLiteral("Luk alle vinduer før reparation af databasen.")))
        return;
    // tell presents the combined outcome of the procedure and the reopen.
    tell(m_messages, RunRepair(m_session, m_messages));
    afterDatabaseReplaced();
}

void Main::upgradeDatabase()
{
    if (refuseWithChildrenOpen(QStringLiteral("Luk alle vinduer før opgradering af databasen.")))
        return;
    tell(m_messages, RunTemplateUpgrade(m_session, m_messages));
    afterDatabaseReplaced();
}

void Main::refreshDatabaseActions()
{
    const bool open = m_session.memberDb.isOpen();
    const QList<QAction *> needDatabase = databaseEntries();
    for (QAction *entry : std::as_const(m_wired))
        entry->setEnabled(open || !needDatabase.contains(entry));
    // Database entries that are not wired stay disabled whatever the state, so no such entry is
    // active without a handler.
    for (QAction *entry : needDatabase) {
        if (!m_wired.contains(entry))
            entry->setEnabled(false);
    }
}

QString Main::placementFile() const
{
    // Without a program folder there is no file, and the placement is neither read nor written.
    return m_session.appFolder.isEmpty() ? QString() : m_session.filePath(QStringLiteral("ZEFMEDL.INI"));
}

void Main::placeOnScreen()
{
    const QString file = placementFile();
    const std::optional<WindowPlacement> stored = file.isEmpty() ? std::nullopt : ReadWindowPlacement(file);
    QList<QRect> screens;
    // The primary screen goes first, because FitWindowPlacement falls back to the first screen in
    // the list.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    }
    // size() is the window's current size: the constructor's 1024 x 720 unless something resized
    // it since.
    const WindowPlacement placement = FitWindowPlacement(stored, screens, size());
    // Leaving the maximised state first makes setGeometry set the normal geometry. Maximising
    // afterwards keeps that geometry as the one to return to.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(placement.normal);
    if (placement.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Main::closeEvent(QCloseEvent *event)
{
    // Each child may hold the user back (an entry window's questions).
    m_mdi->closeAllSubWindows();
    // Any child still listed after closeAllSubWindows refused to close, so the main window stays
    // open and saves nothing.
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    const QString file = placementFile();
    if (!file.isEmpty()) {
        // A maximised window keeps its normal place for the next start.
        const bool maximised = isMaximized();
        // While maximised, normalGeometry holds the place to return to. An invalid rectangle is
        // not written, and a failed write is not reported.
        const QRect normal = maximised ? normalGeometry() : geometry();
        if (normal.isValid())
            WriteWindowPlacement(file, {normal, maximised});
    }
    QMainWindow::closeEvent(event);
}

// The first activation after the start-up opens one race-entry window.
bool Main::event(QEvent *event)
{
    // m_activated makes this happen once. Triggering mnuSlag runs whatever handler has been wired
    // to it.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        m_menus.mnuSlag->trigger();
    }
    return QMainWindow::event(event);
}

QList<QMdiSubWindow *> Main::tiledChildren() const
{
    QList<QMdiSubWindow *> children;
    for (QMdiSubWindow *child : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        // Hidden and minimised children take no part in tiling.
        if (!child->isHidden() && !child->isMinimized())
            children.append(child);
    }
    return children;
}

QRect Main::tilingArea() const
{
    QRect area = m_mdi->viewport()->rect();
    int iconRow = 0;
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        // The height of the tallest visible minimised child is kept free at the bottom of the area
        // for the icons.
        if (!child->isHidden() && child->isMinimized())
            iconRow = std::max(iconRow, child->height());
    }
    area.setBottom(area.bottom() - iconRow);
    return area;
}

void Main::tileVertically()
{
    const QList<QMdiSubWindow *> children = tiledChildren();
    const QRect area = tilingArea();
    const int n = int(children.size());
    // With no children the loop never runs, so n is never used as a divisor when it is zero.
    for (int i = 0; i < n; ++i) {
        // Edges at i * width / n, so that the widths add up to the whole.
        const int left = area.left() + i * area.width() / n;
        // Example: width 1000 and 3 children give edges 0, 333, 666 and 1000, so the widths are
        // 333, 333 and 334.
        const int right = area.left() + (i + 1) * area.width() / n;
        // A maximised child is shown normally first, so that it leaves the maximised state and
        // takes its tile.
        if (children[i]->isMaximized())
            children[i]->showNormal();
        children[i]->setGeometry(left, area.top(), right - left, area.height());
    }
}

void Main::tileHorizontally()
{
    const QList<QMdiSubWindow *> children = tiledChildren();
    const QRect area = tilingArea();
    const int n = int(children.size());
    for (int i = 0; i < n; ++i) {
        // Same edge rule as in tileVertically, applied down the height.
        const int top = area.top() + i * area.height() / n;
        const int bottom = area.top() + (i + 1) * area.height() / n;
        if (children[i]->isMaximized())
            children[i]->showNormal();
        children[i]->setGeometry(area.left(), top, area.width(), bottom - top);
    }
}

void Main::cascade()
{
    m_mdi->cascadeSubWindows();
}

void Main::arrangeIcons()
{
    const QRect area = m_mdi->viewport()->rect();
    int x = area.left();
    // Icons are laid in rows from the bottom up, each row left to right. rowBottom starts one past
    // the area's last pixel row.
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *child : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (child->isHidden() || !child->isMinimized())
            continue;
        const QSize size = child->size();
        // A row wraps when the next icon would pass the right edge, but never before its first
        // icon, so an icon wider than the area still gets a row of its own.
        if (x > area.left() && x + size.width() > area.left() + area.width()) {
            x = area.left();
            // The next row sits above the tallest icon of the row just filled.
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

} // namespace devires
