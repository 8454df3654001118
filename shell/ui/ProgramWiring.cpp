#include "shell/ui/ProgramWiring.h"

#include "backup/ui/BackupWindow.h"
#include "entry/ui/AnmeldWindow.h"
#include "exchange/ui/EksportWindow.h"
#include "exchange/ui/ImportWindow.h"
#include "exchange/ui/SlaginfoWindow.h"
#include "register/ui/DuebestWindow.h"
#include "reports/ui/UdskrivWindow.h"
#include "shell/Session.h"
#include "shell/ui/MainWindow.h"

#include <QMdiArea>

namespace devires {

namespace {

// The backup window is modal; the database may have been replaced when it closes.
void openBackupWindow(Main &main, Backup::Mode mode)
{
    Backup window(main.session(), main.messages(), mode,
                  [&main] { return !main.mdiArea()->subWindowList().isEmpty(); }, &main);
    window.exec();
    main.refreshDatabaseActions();
    if (main.session().quitRequested)
        main.close();
}

// The windows of the club program's files and the loft identity are modal;
// open entry windows follow an import through the change notices.
template<typename Window>
void openModal(Main &main)
{
    Window window(main.session(), main.messages(), &main);
    window.exec();
    // An undone import reopened the database.
    main.refreshDatabaseActions();
}

} // namespace

void WireProgram(Main &main)
{
    const Main::Menus &m = main.menus();

    // Vis
    main.setEntryWindowFactory(CreateEntryWindow);
    main.wire(m.mnuSlag, [&main] { main.openEntryWindow(); });
    main.wire(m.mnuDuebestand, [&main] { Duebest::showIn(main); });
    main.wire(m.mnuSlaginfo, [&main] { openModal<Slaginfo>(main); });

    // Filer
    main.wire(m.mnuUdskriv, [&main] { OpenPrintWindow(main); });
    main.wire(m.mnuReparer, [&main] { main.repairDatabase(); });
    main.wire(m.mnuOpgrader, [&main] { main.upgradeDatabase(); });
    main.wire(m.mnuGemBackup, [&main] { openBackupWindow(main, Backup::Mode::Save); });
    main.wire(m.mnuLaesBackup, [&main] { openBackupWindow(main, Backup::Mode::Restore); });
    main.wire(m.mnuImporter, [&main] { openModal<Import>(main); });
    main.wire(m.mnuEksporter, [&main] { openModal<Eksport>(main); });
}

} // namespace devires
