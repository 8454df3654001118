#include "shell/ui/OutsideChangeWatch.h"

#include "database/Database.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace devires {

OutsideChangeWatch::OutsideChangeWatch(QWidget *window, Database &db, std::function<void()> refresh,
                                       std::function<bool()> busy)
    : QObject(window), m_window(window), m_db(db), m_refresh(std::move(refresh)), m_busy(std::move(busy)),
      m_seen(db.dataVersion())
{
    m_window->installEventFilter(this);
    m_idle.setInterval(IdleInterval);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (isActive())
            check();
    });
    m_idle.start();
    followSubWindow();
}

void OutsideChangeWatch::check()
{
    if (!m_window->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || (m_busy && m_busy()))
        return;
    const std::optional<qint64> version = m_db.dataVersion();
    if (!version || version == m_seen)
        return;
    m_seen = version;
    m_refresh();
}

bool OutsideChangeWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // A top-level window, and every window of the MDI frame when the
        // frame becomes active (the event reaches all its children).
        if (event->type() == QEvent::WindowActivate)
            check();
        else if (event->type() == QEvent::ParentChange)
            followSubWindow();
    }
    return QObject::eventFilter(watched, event);
}

// Inside the main window's MDI area, activating one child window among the
// others sends no activation event to the widget; the child's frame tells.
void OutsideChangeWatch::followSubWindow()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    if (frame == m_subWindow)
        return;
    if (m_subWindow)
        disconnect(m_subWindow, nullptr, this, nullptr);
    m_subWindow = frame;
    if (frame)
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &OutsideChangeWatch::check);
}

bool OutsideChangeWatch::isActive() const
{
    if (!m_window->isActiveWindow())
        return false;
    return !m_subWindow || !m_subWindow->mdiArea() || m_subWindow->mdiArea()->activeSubWindow() == m_subWindow;
}

} // namespace devires
