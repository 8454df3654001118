/*
 * Finds windows by object name among the application's top-level windows and the MDI children
 * inside them, and sizes an MDI child to fill its area. Both routines only walk Qt's window tree,
 * one down from the top level and one up from a widget, and they keep no state.
 */
#include "shell/ui/WindowRoutines.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace devires {

namespace {

// Qt::Popup and Qt::ToolTip have window types of their own and fall to the default branch, so
// menus and tool tips are never matched by name.
bool isFormWindow(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

// Stops at the first real window on the way up, so a dialog opened from inside an MDI child is not
// taken for that child.
QMdiSubWindow *frameOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return frame;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

bool IsFormLoaded(const QString &name)
{
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *top : topLevels) {
        if (!isFormWindow(top))
            continue;
        if (top->objectName() == name)
            return true;
        // findChildren searches the whole tree, so MDI areas nested inside other widgets of the
        // window are searched too.
        for (QMdiArea *area : top->findChildren<QMdiArea *>()) {
            for (QMdiSubWindow *child : area->subWindowList()) {
                if (child->objectName() == name || (child->widget() && child->widget()->objectName() == name))
                    return true;
            }
        }
    }
    return false;
}

void FillMdiClient(QWidget *child)
{
    QMdiSubWindow *frame = frameOf(child);
    if (!frame || !frame->mdiArea())
        return;
    // The state is made normal first so that the geometry set next is the frame's normal geometry.
    if (frame->isMaximized() || frame->isMinimized())
        frame->showNormal();
    // The viewport is the client part of the area without its scroll bars; e.g. a viewport of
    // 800x600 gives the frame QRect(0, 0, 800, 600).
    frame->setGeometry(QRect(QPoint(0, 0), frame->mdiArea()->viewport()->size()));
}

} // namespace devires
