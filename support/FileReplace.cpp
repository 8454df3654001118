#include "support/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace devires {

namespace {

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString systemText(const std::error_code &ec)
{
    return QString::fromLocal8Bit(ec.message().c_str());
}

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
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

QString besideName(const QString &target)
{
    return target + QStringLiteral(".ny");
}

// Copies source to a flushed new file beside target; returns its name or an
// empty string.
QString copyBeside(const QString &source, const QString &target, QString *error)
{
    const QString partial = besideName(target);
    QFile::remove(partial);
    QFile in(source);
    if (!in.copy(partial)) {
        setError(error, QStringLiteral("Filen %1 kunne ikke kopieres til %2. (%3)")
                            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(partial), in.errorString()));
        QFile::remove(partial);
        return {};
    }
    // An installed file may be write-protected; the copy must not be.
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
    if (!flushFile(partial)) {
        setError(error, QStringLiteral("Filen %1 kunne ikke skrives færdig.").arg(QDir::toNativeSeparators(partial)));
        QFile::remove(partial);
        return {};
    }
    return partial;
}

} // namespace

bool flushFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(f.handle()) == 0;
#else
    return f.flush();
#endif
}

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    if (!flushFile(source))
        return setError(error, QStringLiteral("Filen %1 kunne ikke skrives færdig.").arg(QDir::toNativeSeparators(source)));
    std::error_code ec;
    std::filesystem::rename(nativePath(source), nativePath(target), ec);
    if (ec)
        return setError(error, QStringLiteral("Filen %1 kunne ikke erstattes. (%2)")
                                   .arg(QDir::toNativeSeparators(target), systemText(ec)));
    flushFolderOf(target);
    return true;
}

bool copyFileOver(const QString &source, const QString &target, QString *error)
{
    const QString partial = copyBeside(source, target, error);
    if (partial.isEmpty())
        return false;
    if (!replaceFile(partial, target, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool copyFileAsNew(const QString &source, const QString &target, QString *error)
{
    const QString partial = copyBeside(source, target, error);
    if (partial.isEmpty())
        return false;
    // QFile::rename never replaces an existing file.
    QFile moved(partial);
    if (!moved.rename(target)) {
        QFile::remove(partial);
        return setError(error, QStringLiteral("Filen %1 kunne ikke oprettes. (%2)")
                                   .arg(QDir::toNativeSeparators(target), moved.errorString()));
    }
    flushFolderOf(target);
    return true;
}

} // namespace devires
