#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QMdiSubWindow;
class QWidget;

namespace devires {

class Database;

// Keeps a window up to date with what other programs (the command line
// beside the program) commit to the database: when the window is activated,
// and every half second while it is the active window and idle, it asks the
// connection's data version and calls `refresh` when that moved. A look
// without such a change reads nothing else. Changes made by this program go
// through the change notices instead: they do not move the data version.
class OutsideChangeWatch : public QObject {
    Q_OBJECT
public:
    // `busy` (optional) says when the window must not be refreshed now, say
    // while a cell is being edited; the change is then taken up later.
    OutsideChangeWatch(QWidget *window, Database &db, std::function<void()> refresh,
                       std::function<bool()> busy = {});

    // Looks now, and refreshes the window when another program committed.
    void check();

    static constexpr int IdleInterval = 500; // milliseconds

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isActive() const;
    void followSubWindow();

    QWidget *m_window;
    Database &m_db;
    std::function<void()> m_refresh;
    std::function<bool()> m_busy;
    std::optional<qint64> m_seen;
    QTimer m_idle;
    QPointer<QMdiSubWindow> m_subWindow;
};

} // namespace devires
