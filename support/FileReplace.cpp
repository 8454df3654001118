/*
 * Replaces, moves and copies files so that the result is on disk before anything relies on it. The
 * source is flushed before a rename and the folder after it, and copies go through a WorkFile that
 * is committed either over the target or as a new file. Each function returns false and leaves a
 * text for the user in *error when one is given; a Medium, when passed, does the flushing.
 */
#include "support/FileReplace.h"

#include "support/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace devires {

namespace {

// Built from UTF-16 so that names outside ASCII keep their characters.
std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString systemText(const std::error_code &ec)
{
    return QString::fromLocal8Bit(ec.message().c_str());
}

// Always returns false, so callers can end with return setError(...).
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A rename is only durable once the folder that holds the names is flushed.
void flushFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // O_DIRECTORY makes the open fail on anything but a folder; when the open fails, the flush is
    // skipped without an error.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

// Copies source into the work file; false with *error when the source
// cannot be read or the copy cannot be written.
bool copyInto(const QString &source, WorkFile &copy, QString *error)
{
    QFile in(source);
    const auto unreadable = [&] {
        return setError(error, QStringLiteral("Filen %1 kan ikke læses. (%2)")
                                   .arg(QDir::toNativeSeparators(source), in.errorString()));
    };
    if (!in.open(QIODevice::ReadOnly))
        return unreadable();
    if (!copy.open())
        return setError(error, copy.error());
    // Copies in 64 KiB pieces, so a large database is never held in memory whole.
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            return unreadable();
        if (n == 0)
            return true;
        if (!copy.write(piece.constData(), n))
            return setError(error, copy.error());
    }
}

} // namespace

bool flushFile(const QString &path, QString *error, Medium *medium)
{
    QFile file(path);
    // Read-only is enough: fsync on the descriptor flushes the file's written data however the
    // file was opened.
    if (!file.open(QIODevice::ReadOnly))
        return setError(error, writeFailureText(path, errno));
#ifdef Q_OS_UNIX
    const bool flushed = medium ? medium->flush(file) : ::fsync(file.handle()) == 0;
#else
    const bool flushed = medium ? medium->flush(file) : file.flush();
#endif
    // A drive that delays its writes may only say at the flush that it is full.
    return flushed || setError(error, writeFailureText(path, errno));
}

bool replaceFile(const QString &source, const QString &target, QString *error, Medium *medium)
{
    // The source is flushed first, so that after the rename the target never names a file whose
    // data is still only in the cache.
    if (!flushFile(source, error, medium))
        return false;
    std::error_code ec;
    // std::filesystem::rename replaces an existing target in one step.
    std::filesystem::rename(nativePath(source), nativePath(target), ec);
    if (ec)
        return setError(error, QStringLiteral("Filen %1 kunne ikke erstattes. (%2)")
                                   .arg(QDir::toNativeSeparators(target), systemText(ec)));
    // Flushing the folder makes the new name itself durable.
    flushFolderOf(target);
    return true;
}

bool moveAsNew(const QString &source, const QString &target, QString *error)
{
    // QFile::rename never replaces an existing file.
    QFile moved(source);
    if (!moved.rename(target))
        return setError(error, QStringLiteral("Filen %1 kunne ikke oprettes. (%2)")
                                   .arg(QDir::toNativeSeparators(target), moved.errorString()));
    flushFolderOf(target);
    return true;
}

bool copyFileOver(const QString &source, const QString &target, QString *error, Medium *medium)
{
    WorkFile copy(target, medium);
    if (!copyInto(source, copy, error))
        return false;
    // When the commit fails, the WorkFile's own error text is passed on.
    return copy.commit() || setError(error, copy.error());
}

bool copyFileAsNew(const QString &source, const QString &target, QString *error, Medium *medium)
{
    WorkFile copy(target, medium);
    if (!copyInto(source, copy, error))
        return false;
    return copy.commitAsNew() || setError(error, copy.error());
}

} // namespace devires
