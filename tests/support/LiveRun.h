#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Another program's run, alive: it holds the lock of its process in the
// folder as long as the object lives.
class LiveRun {
public:
    LiveRun(const QString &folder, qint64 pid)
    {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".devires-%1.lock").arg(pid)));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_SH) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    LiveRun(const LiveRun &) = delete;
    LiveRun &operator=(const LiveRun &) = delete;
    ~LiveRun()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
