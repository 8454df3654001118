#pragma once

#include "database/Database.h"
#include "database/Settings.h"
#include "support/ChangeNotices.h"

#include <QList>
#include <QMetaObject>
#include <QString>

namespace devires {

class Messages;

// The process-wide state that the start-up sets up and every window shares
// for the whole run. Not copyable: windows hold references to it.
struct Session {
    QString appFolder;                    // program folder, ending in "/"
    QString countryCode = QStringLiteral("DK");
    Database memberDb;                    // the one open member database
    int currentWeek = 0;                  // the week windows preselect
    Settings settings;                    // stakes and marking limits
    bool quitRequested = false;           // the user chose to end the program during start-up
    QString installedFolder;              // the installed program folder, ending in "/", for what
                                          // the command line's --folder lacks; empty in the window
    ChangeNotices notices;                // what changed in memberDb, for the windows

    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // A bare file name in the program folder, matched without regard to case.
    QString filePath(const QString &bareName) const;
    // A file that the program only reads (the template, a report layout): the
    // program folder's, or the installed program folder's when the program
    // folder has none.
    QString installedFilePath(const QString &bareName) const;

    // Reloads `settings` from memberDb on the settings notice (when the
    // database is open), telling the user through messages when the load
    // fails. When memberDb reopens a file that another program replaced, the
    // settings are reloaded and everythingChanged is sent, from the event
    // loop. messages must outlive the session or the
    // next call. A second call replaces the first one's wiring.
    void connectNotices(Messages &messages);

private:
    QList<QMetaObject::Connection> m_noticeConnections;
};

} // namespace devires
