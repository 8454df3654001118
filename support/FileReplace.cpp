#include "support/FileReplace.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace devires {

namespace {

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(nativePath(source), nativePath(target), ec);
    if (ec && error)
        *error = QStringLiteral("%1 kunne ikke erstattes: %2").arg(target, QString::fromStdString(ec.message()));
    return !ec;
}

bool copyFileOver(const QString &source, const QString &target, QString *error)
{
    const QString partial = target + QStringLiteral(".ny");
    QFile::remove(partial);
    QFile in(source);
    if (!in.copy(partial)) {
        if (error)
            *error = QStringLiteral("%1 kunne ikke kopieres: %2").arg(source, in.errorString());
        return false;
    }
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
    if (!replaceFile(partial, target, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace devires
