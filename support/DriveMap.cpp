/*
 * Turns drive-letter paths into local folders through a hash from letter to folder, filled from
 * section "Drev" of CONFIG.INI. Letters are made upper case when stored and when looked up, so
 * "a:" and "A:" find the same folder.
 */
#include "support/DriveMap.h"

#include "support/AppFolder.h"
#include "support/IniFile.h"

namespace devires {

namespace {

// 'A'..'Z' for a drive letter in either case, otherwise a null QChar.
QChar driveLetter(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z' ? QChar(u) : QChar();
}

} // namespace

DriveMap DriveMap::fromConfig(const QString &configIniPath)
{
    DriveMap drives;
    // Every letter A-Z is read; one with no entry yields an empty folder and so stays unmapped.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString folder =
            IniFile::read(configIniPath, QStringLiteral("Drev"), QString(QChar(letter)), QString());
        drives.map(QChar(letter), folder);
    }
    return drives;
}

void DriveMap::map(QChar letter, const QString &folder)
{
    const QChar drive = driveLetter(letter);
    if (drive.isNull())
        return;
    if (folder.isEmpty())
        m_folders.remove(drive);
    else
        m_folders.insert(drive, folder);
}

QString DriveMap::folder(QChar letter) const
{
    return m_folders.value(driveLetter(letter));
}

bool DriveMap::hasDrive(const QString &path)
{
    return path.size() >= 2 && !driveLetter(path.at(0)).isNull() && path.at(1) == u':';
}

std::optional<QString> DriveMap::toLocal(const QString &path) const
{
    QString turned = path;
    turned.replace(u'\\', u'/');
    // Tested on the path as given; turning backslashes never changes the first two characters.
    if (!hasDrive(path))
        return turned;

    const QString root = folder(path.at(0));
    if (root.isEmpty())
        return std::nullopt;

    // "A:sub" is taken from the root as well: there is no current folder per
    // drive here.
    QString rest = turned.mid(2);
    // Leading and doubled slashes are dropped; e.g. A:\sub\\F.TXT with the root /media/usb gives
    // /media/usb/sub/F.TXT.
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    while (rest.contains(QStringLiteral("//")))
        rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    return AppFolder::withSlash(root) + rest;
}

QString DriveMap::notReadyText(QChar letter)
{
    return QStringLiteral("Drev %1: er ikke klar.").arg(letter.toUpper());
}

} // namespace devires
