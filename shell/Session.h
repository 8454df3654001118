#pragma once

#include "database/Database.h"
#include "database/Settings.h"

#include <QString>

namespace devires {

// The process-wide state that the start-up sets up and every window shares
// for the whole run.
struct Session {
    QString appFolder;                    // program folder, ending in "/"
    QString countryCode = QStringLiteral("DK");
    Database memberDb;                    // the one open member database
    int currentWeek = 0;                  // the week windows preselect
    Settings settings;                    // stakes and marking limits
    bool quitRequested = false;           // the user chose to end the program during start-up
    QString installedTemplate;            // template to copy when the program folder has none

    // A bare file name in the program folder, matched without regard to case.
    QString filePath(const QString &bareName) const;
};

} // namespace devires
