#include "support/WorkName.h"

#include "support/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace devires {

namespace {

const QString Journal = QStringLiteral("-journal");

QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QDir(folder.isEmpty() ? QStringLiteral(".") : folder).absolutePath());
}

QString lockPath(const QString &folder, qint64 pid)
{
    return folderKey(folder) + QStringLiteral("/.devires-%1.lock").arg(pid);
}

// A name, a link that leads nowhere included, or a journal that would be
// played into a new file of that name on its first read.
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() || QFileInfo::exists(path + Journal);
}

// The pid in "<base>-<pid>-<n>.<suffix>" or its journal; 0 for other names.
qint64 pidInName(const QString &path)
{
    static const QRegularExpression form(QStringLiteral("-(\\d+)-\\d+\\.[^.]+(-journal)?$"));
    const QRegularExpressionMatch match = form.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

#ifdef Q_OS_UNIX

// Takes the lock of this process in the folder. A clean-up that found the
// file unlocked may remove it just before the lock is taken: the lock is
// then on a file without a name, so it is taken again on a new one.
int takeLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        struct stat held, named;
        if (::flock(fd, LOCK_SH) == 0 && ::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

void dropLock(const QString &path, int fd)
{
    if (fd < 0)
        return;
    // Removed while still held, so that no clean-up removes a file of a
    // later claim.
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
}

enum class Holder { None, Someone, Unknown };

// Whether a process holds the lock file at `path`. With `removeIfFree`, a
// lock file that nobody holds is removed while this holds it.
Holder lockHolder(const QString &path, bool removeIfFree)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Holder::None : Holder::Unknown;
    Holder holder = Holder::Someone;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        holder = Holder::None;
        if (removeIfFree)
            ::unlink(name.constData());
    }
    ::close(fd);
    return holder;
}

#else

// Without advisory locks a work file of another process is never taken for
// a leftover.
int takeLock(const QString &) { return -1; }
void dropLock(const QString &, int) {}
enum class Holder { None, Someone, Unknown };
Holder lockHolder(const QString &, bool) { return Holder::Unknown; }

#endif

// The claims of this process: the names in use and, per folder, the lock
// and how many names hold it.
class Claims {
public:
    static Claims &instance()
    {
        static Claims claims;
        return claims;
    }

    QString claim(const QString &folder, const QString &base, const QString &suffix)
    {
        static std::atomic<int> counter{0};
        const std::lock_guard guard(m_mutex);
        const QString key = folderKey(folder);
        Lock &lock = m_locks[key];
        if (lock.users++ == 0)
            lock.fd = takeLock(lockPath(key, pid()));
        const QString dir = AppFolder::withSlash(folder);
        QString path;
        do
            path = dir + QStringLiteral("%1-%2-%3.%4").arg(base).arg(pid()).arg(++counter).arg(suffix);
        while (nameTaken(path));
        m_live.insert(QFileInfo(path).absoluteFilePath());
        return path;
    }

    void end(const QString &path)
    {
        const std::lock_guard guard(m_mutex);
        if (!m_live.remove(QFileInfo(path).absoluteFilePath()))
            return;
        const QString key = folderKey(QFileInfo(path).absolutePath());
        const auto lock = m_locks.find(key);
        if (lock == m_locks.end() || --lock->users > 0)
            return;
        dropLock(lockPath(key, pid()), lock->fd);
        m_locks.erase(lock);
    }

    bool isLive(const QString &path)
    {
        const std::lock_guard guard(m_mutex);
        return m_live.contains(QFileInfo(path).absoluteFilePath());
    }

    static qint64 pid() { return QCoreApplication::applicationPid(); }

private:
    struct Lock {
        int fd = -1;
        int users = 0;
    };
    std::mutex m_mutex;
    QHash<QString, Lock> m_locks;
    QSet<QString> m_live;
};

} // namespace

WorkName::WorkName(const QString &folder, const QString &base, const QString &suffix)
    : m_path(Claims::instance().claim(folder, base, suffix))
{
}

WorkName::WorkName(WorkName &&other) noexcept : m_path(std::exchange(other.m_path, QString())) {}

WorkName &WorkName::operator=(WorkName &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

void WorkName::keep()
{
    if (!m_path.isEmpty())
        Claims::instance().end(m_path);
    m_path.clear();
}

void WorkName::release()
{
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path + Journal);
    QFile::remove(m_path);
    keep();
}

bool isLeftoverWorkFile(const QString &path)
{
    QString file = path;
    if (file.endsWith(Journal))
        file.chop(Journal.size());
    const qint64 pid = pidInName(file);
    if (pid == 0)
        return false;
    if (pid == Claims::pid())
        return !Claims::instance().isLive(file);
    return lockHolder(lockPath(QFileInfo(file).absolutePath(), pid), false) == Holder::None;
}

void removeLeftoverWorkFiles(const QString &folder, const QString &pattern)
{
    for (const QString &path : AppFolder::matching(folder, pattern)) {
        if (isLeftoverWorkFile(path)) {
            QFile::remove(path + Journal);
            QFile::remove(path);
        }
    }
    for (const QString &journal : AppFolder::matching(folder, pattern + Journal)) {
        const QString file = journal.chopped(Journal.size());
        if (!QFileInfo::exists(file) && isLeftoverWorkFile(journal))
            QFile::remove(journal);
    }
    // The lock files of runs that are gone, their work files with them.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString &name : dir.entryList({QStringLiteral(".devires-*.lock")}, QDir::Files | QDir::Hidden))
        lockHolder(dir.filePath(name), true);
}

} // namespace devires
