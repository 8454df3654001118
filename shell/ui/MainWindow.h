#pragma once

#include "shell/ui/ProgramWiring.h"

#include <QMainWindow>
#include <QPrinter>
#include <QSet>

#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace devires {

class Messages;
struct Session;

// The main window "Main": the MDI frame through whose menus every function of
// the program is reached.
class Main : public QMainWindow {
    Q_OBJECT
public:
    // The menu entries by their names. Main connects its own entries (printer
    // setup, Afslut, the Vindue menu); every other entry is connected by the
    // program's wiring through wire() and stays disabled until then.
    struct Menus {
        QAction *mnuFiler = nullptr;
        QAction *mnuPrinterSetup = nullptr;
        QAction *mnuUdskriv = nullptr;
        QAction *mnuImporter = nullptr;
        QAction *mnuEksporter = nullptr;
        QAction *mnuGemBackup = nullptr;
        QAction *mnuLaesBackup = nullptr; // object name "mnuLæsBackup"
        QAction *mnuReparer = nullptr;
        QAction *mnuOpgrader = nullptr;
        QAction *mnuAfslut = nullptr;
        QAction *mnuVis = nullptr;
        QAction *mnuSlag = nullptr;
        QAction *mnuDuebestand = nullptr;
        QAction *mnuSlaginfo = nullptr;
        QAction *mnuVindue = nullptr;
        QAction *mnuFordelLodret = nullptr;
        QAction *mnuFordelVandret = nullptr;
        QAction *mnuOverlap = nullptr;
        QAction *mnuArrangerIkoner = nullptr;
    };

    // Makes the race-entry window: a new, not yet shown widget (or
    // QMdiSubWindow) that openEntryWindow puts into the MDI area.
    using EntryWindowFactory = std::function<QWidget *(Main &)>;

    using Wiring = std::function<void(Main &)>;

    // The window with its menus, wired by `wiring` (the program's own unless
    // a test passes another or none).
    Main(Session &session, Messages &messages, QWidget *parent = nullptr, const Wiring &wiring = WireProgram);

    const Menus &menus() const { return m_menus; }
    QMdiArea *mdiArea() const { return m_mdi; }
    Session &session() const { return m_session; }
    Messages &messages() const { return m_messages; }
    // The printer chosen with "Indstil printer", for the print window;
    // made on first use.
    QPrinter &printer();

    void setEntryWindowFactory(EntryWindowFactory factory) { m_entryFactory = std::move(factory); }
    // A new race-entry window, shown in the MDI area; nullptr when there is
    // no open member database.
    QMdiSubWindow *openEntryWindow();
    // Connects a menu entry to what it does and makes it available; an entry
    // that needs the database is enabled only while it is open.
    void wire(QAction *entry, std::function<void()> handler);
    bool isWired(QAction *entry) const { return m_wired.contains(entry); }
    // The entries that need the member database: all of Filer but "Indstil
    // printer", "Reparer" and "Afslut", and all of Vis.
    QList<QAction *> databaseEntries() const;
    // Enables the wired entries, those that need the member database only
    // while it is open; entries not wired stay disabled. Runs by itself on the session's
    // everythingChanged notice; call it after the database was (re)opened
    // otherwise.
    void refreshDatabaseActions();

    // Sets the size and place to start with from [Vindue] of ZEFMEDL.INI in
    // the program folder, fitted to the screens (see FitWindowPlacement); call
    // before show(). Closing the window writes them back.
    void placeOnScreen();

    // The window arrangements of the "Vindue" menu. Tiling works on the
    // children that are neither hidden nor minimised, in the order they were
    // opened; a row at the bottom stays free for minimised ones.
    void tileVertically();   // side by side, each of full height
    void tileHorizontally(); // stacked, each of full width
    void cascade();
    void arrangeIcons();     // minimised children left to right along the bottom

    // "&Reparer" and "&Opgrader": refused while a child window is open.
    void repairDatabase();
    void upgradeDatabase();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void fillWindowMenu();
    void showPrinterSetup();
    QList<QMdiSubWindow *> tiledChildren() const;
    bool refuseWithChildrenOpen(const QString &text);
    void afterDatabaseReplaced();
    QRect tilingArea() const;
    QString placementFile() const;

    Session &m_session;
    Messages &m_messages;
    QMdiArea *m_mdi;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowList;
    Menus m_menus;
    std::unique_ptr<QPrinter> m_printer;
    EntryWindowFactory m_entryFactory;
    QSet<QAction *> m_wired;
    bool m_activated = false;
};

// The placeholder race-entry window: an empty MDI child "Anmeld".
QWidget *CreatePlaceholderEntryWindow(Main &main);

} // namespace devires
