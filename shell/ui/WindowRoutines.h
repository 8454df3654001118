#pragma once

#include <QString>

class QWidget;

namespace devires {

// True when a window of that object name exists: a top-level window or
// dialog, or an MDI child (the child frame or the window inside it). The
// name is compared case-sensitively. Popup menus and tool tips are not
// windows in this sense.
bool IsFormLoaded(const QString &name);

// Places an MDI child (its frame, or the window inside one) at the top left
// of its MDI area with the size of the area's client part. Does nothing for
// a widget that is not in an MDI area.
void FillMdiClient(QWidget *child);

} // namespace devires
