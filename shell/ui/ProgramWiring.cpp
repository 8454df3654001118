#include "shell/ui/ProgramWiring.h"

#include "entry/ui/AnmeldWindow.h"
#include "shell/ui/MainWindow.h"

namespace devires {

void WireProgram(Main &main)
{
    const Main::Menus &m = main.menus();

    // Vis
    main.setEntryWindowFactory(CreateEntryWindow);
    main.wire(m.mnuSlag, [&main] { main.openEntryWindow(); });

    // Filer
    main.wire(m.mnuReparer, [&main] { main.repairDatabase(); });
    main.wire(m.mnuOpgrader, [&main] { main.upgradeDatabase(); });

    // Not wired yet, so disabled: their windows are still to come.
    //   mnuUdskriv     the print window
    //   mnuImporter    the import from the club program
    //   mnuEksporter   the export to the club program
    //   mnuGemBackup   the backup window
    //   mnuLaesBackup  the restore window
    //   mnuDuebestand  the pigeon register
    //   mnuSlaginfo    the loft identification
}

} // namespace devires
