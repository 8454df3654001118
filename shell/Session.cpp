#include "shell/Session.h"

#include "support/AppFolder.h"

namespace devires {

QString Session::filePath(const QString &bareName) const
{
    return AppFolder::filePath(appFolder, bareName);
}

void Session::connectNotices(Messages &messages)
{
    for (const QMetaObject::Connection &c : std::as_const(m_noticeConnections))
        QObject::disconnect(c);
    m_noticeConnections.clear();

    // A replaced file that could not be reopened has nothing to load; the
    // procedure that replaced it has told the user.
    const auto reload = [this, &messages] {
        if (memberDb.isOpen())
            LoadSettings(memberDb, settings, messages);
    };
    m_noticeConnections << QObject::connect(&notices, &ChangeNotices::settingsChanged, &notices, reload)
                        << QObject::connect(&notices, &ChangeNotices::everythingChanged, &notices, reload);
}

} // namespace devires
