#include "shell/ui/ProgramWiring.h"

#include "backup/ui/BackupWindow.h"
#include "entry/ui/AnmeldWindow.h"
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

} // namespace

void WireProgram(Main &main)
{
    const Main::Menus &m = main.menus();

    // Vis
    main.setEntryWindowFactory(CreateEntryWindow);
    main.wire(m.mnuSlag, [&main] { main.openEntryWindow(); });
    main.wire(m.mnuDuebestand, [&main] { Duebest::showIn(main); });

    // Filer
    main.wire(m.mnuUdskriv, [&main] { OpenPrintWindow(main); });
    main.wire(m.mnuReparer, [&main] { main.repairDatabase(); });
    main.wire(m.mnuOpgrader, [&main] { main.upgradeDatabase(); });
    main.wire(m.mnuGemBackup, [&main] { openBackupWindow(main, Backup::Mode::Save); });
    main.wire(m.mnuLaesBackup, [&main] { openBackupWindow(main, Backup::Mode::Restore); });

    // Not wired yet, so disabled: their windows are still to come.
    //   mnuImporter    the import from the club program
    //   mnuEksporter   the export to the club program
    //   mnuSlaginfo    the loft identification
}

} // namespace devires
