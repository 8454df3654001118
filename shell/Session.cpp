#include "shell/Session.h"

#include "support/AppFolder.h"

#include <QFileInfo>

namespace devires {

QString Session::filePath(const QString &bareName) const
{
    return AppFolder::filePath(appFolder, bareName);
}

QString Session::installedFilePath(const QString &bareName) const
{
    const QString own = filePath(bareName);
    if (installedFolder.isEmpty() || QFileInfo::exists(own))
        return own;
    return AppFolder::filePath(installedFolder, bareName);
}

void Session::connectNotices(Messages &messages)
{
    for (const QMetaObject::Connection &c : std::as_const(m_noticeConnections))
        QObject::disconnect(c);
    m_noticeConnections.clear();

    const auto reload = [this, &messages] {
        if (memberDb.isOpen())
            LoadSettings(memberDb, settings, messages);
    };
    // Whoever replaces the file within the program reopens it through the
    // start-up's reopen, which loads the settings; everythingChanged then
    // needs no second load.
    m_noticeConnections << QObject::connect(&notices, &ChangeNotices::settingsChanged, &notices, reload);
    // A file another program replaced is reopened by the connection itself,
    // in the middle of some statement: the load and the notice follow once
    // that work is done.
    memberDb.setReopenedHandler([this, reload] {
        QMetaObject::invokeMethod(
            &notices,
            [this, reload] {
                reload();
                Q_EMIT notices.everythingChanged();
            },
            Qt::QueuedConnection);
    });
}

} // namespace devires
