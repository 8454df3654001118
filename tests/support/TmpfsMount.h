#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif

// A small drive of its own: a tmpfs of `bytes` mounted on a fresh folder,
// for a whole run of the command line on a full or write-protected disk.
// Where mounting is not permitted (no root, a container without the right)
// why() says so, for the test to skip.
class TmpfsMount {
public:
    explicit TmpfsMount(qint64 bytes)
    {
#ifdef __linux__
        const QByteArray path = QFile::encodeName(m_dir.path());
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
#else
        (void)bytes;
        m_why = QStringLiteral("a tmpfs is a Linux file system");
#endif
    }
    ~TmpfsMount()
    {
#ifdef __linux__
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Bytes that a file may still take.
    qint64 room() const
    {
#ifdef __linux__
        struct statvfs s;
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) == 0)
            return qint64(s.f_bavail) * qint64(s.f_frsize);
#endif
        return -1;
    }

    // The drive becomes write-protected, its files as they are.
    bool makeReadOnly()
    {
#ifdef __linux__
        return m_mounted
            && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        return false;
#endif
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
