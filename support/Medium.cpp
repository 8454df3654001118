/*
 * Implements the write path that every medium shares. writeAll keeps calling a medium's writeSome
 * until all bytes are taken, flushToMedium forces them to the medium, and copyIntoNewFile ties
 * both together behind an exclusive create. writeFailureText turns a failure into Danish text,
 * using isFullDriveError to pick between the full-drive wording and the system's own.
 */
#include "support/Medium.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace devires {

qint64 DiskMedium::writeSome(QFile &file, const char *data, qint64 size)
{
#ifdef Q_OS_UNIX
    // On Unix the raw descriptor is written, so a short write and errno come straight from the
    // system, as Medium::writeSome promises.
    return ::write(file.handle(), data, size_t(size));
#else
    const qint64 written = file.write(data, size);
    // QFile sets no errno here, so one is supplied: a resource error counts as a full drive,
    // anything else as EIO.
    if (written < 0)
        errno = file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
    return written;
#endif
}

bool Medium::flush(QFile &file)
{
    return flushToMedium(file);
}

bool isFullDriveError(int code)
{
    // EFBIG counts as well, for a file past the largest size; EDQUOT is tested only where the
    // system defines it.
    return code == ENOSPC
#ifdef EDQUOT
        || code == EDQUOT
#endif
        || code == EFBIG;
}

QString writeFailureText(const QString &path, WriteError kind, const QString &why)
{
    const QString name = QDir::toNativeSeparators(path);
    if (kind == WriteError::Full)
        return QStringLiteral("Disken er fuld. Filen %1 kunne ikke skrives færdig.").arg(name);
    return QStringLiteral("Filen %1 kunne ikke skrives. (%2)").arg(name, why);
}

QString writeFailureText(const QString &path, int code)
{
    return writeFailureText(path, isFullDriveError(code) ? WriteError::Full : WriteError::Other,
                            QString::fromLocal8Bit(std::strerror(code)));
}

WriteError writeAll(Medium &medium, QFile &file, const char *data, qint64 size, QString *error)
{
    while (size > 0) {
        const qint64 written = medium.writeSome(file, data, size);
        // A write cut short by a signal is retried with the same data.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without an error is a full drive too.
            const int code = written < 0 ? errno : ENOSPC;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(code));
            return isFullDriveError(code) ? WriteError::Full : WriteError::Other;
        }
        // A short write moves on: if 65 536 bytes were asked and 40 000 taken, the next call
        // writes the remaining 25 536.
        data += written;
        size -= written;
    }
    return WriteError::None;
}

bool flushToMedium(QFile &file)
{
#ifdef Q_OS_UNIX
    // posix_fadvise then drops the cached pages so that a read-back reaches the medium; its result
    // is ignored.
    if (::fsync(file.handle()) != 0)
        return false;
#ifdef POSIX_FADV_DONTNEED
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
#endif
    return true;
#else
    return file.flush();
#endif
}

bool copyIntoNewFile(const QString &path, qint64 size, const ReadPiece &read, const QString &readFailure,
                     Medium &medium, QString *error)
{
    QFile file(path);
    // NewOnly fails on anything already at the path, a link included, so nothing is written
    // through a planted name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("Filen %1 kunne ikke oprettes. (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    QString text;
    // The loop stops at the first failure because text is no longer empty; 150 000 bytes go as
    // pieces of 65 536, 65 536 and 18 928.
    for (qint64 done = 0; text.isEmpty() && done < size; done += piece.size()) {
        const qint64 n = std::min<qint64>(piece.size(), size - done);
        QString why;
        if (!read(done, piece.data(), n))
            text = readFailure;
        else if (const WriteError written = writeAll(medium, file, piece.constData(), n, &why); written != WriteError::None)
            text = writeFailureText(path, written, why);
    }
    // A drive that delays its writes may only say at the flush that it is full.
    if (text.isEmpty() && !medium.flush(file))
        text = writeFailureText(path, errno);
    file.close();
    if (text.isEmpty())
        return true;
    // The file is closed first, then removed on any failure, a failed flush included.
    QFile::remove(path);
    if (error)
        *error = text;
    return false;
}

} // namespace devires
