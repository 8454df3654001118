#pragma once

#include <QObject>
#include <QString>

namespace devires {

// The notices that whoever changed the member database sends, so that every
// window showing that data refreshes itself. Windows listen here instead of
// looking each other up by name. Notices are sent after the change was
// written (committed), on the thread of the windows; listeners must not send
// the notice they are handling.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The entries (Deltagere, their games) of the race of that week and colour code.
    void entriesChanged(int week, const QString &colourCode);
    // The loft's pigeons (Duer): rings, sexes, which are active.
    void pigeonsChanged();
    // Only whether that pigeon has left the loft ("Udgået"): which pigeons
    // may be entered changes, nothing that is shown of an entry.
    void pigeonGoneChanged(const QString &ring, bool gone);
    // The race programme: races, stations, their dates and limits.
    void racesChanged();
    // The stakes and marking limits (Indskud, Markering).
    void settingsChanged();
    // The database file itself was replaced (repair, rebuild, restore) and
    // reopened: any data may differ. Sent instead of all the others.
    void everythingChanged();
};

} // namespace devires
