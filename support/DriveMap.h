#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace devires {

// Paths of the program's own texts and of stored settings start with drive
// letters ("A:\SLAG123.TXT"). Where the system has no drive letters, section
// "Drev" of CONFIG.INI maps a letter to a folder ("A=/media/usb"). A path on
// a drive that is not mapped fails like a drive that is not ready. No drive
// is ever mapped by default: the diskette routines delete every file in a
// drive's root.
class DriveMap {
public:
    DriveMap() = default;
    // Reads section "Drev" of the given CONFIG.INI.
    static DriveMap fromConfig(const QString &configIniPath);

    // Letters in either case; an empty folder removes the mapping, a
    // character that is no letter A-Z is ignored.
    void map(QChar letter, const QString &folder);
    // The folder of a drive letter, or empty when unmapped.
    QString folder(QChar letter) const;

    // True when the text starts with a drive letter and a colon.
    static bool hasDrive(const QString &path);
    // "A:\sub\F.TXT" -> "/media/usb/sub/F.TXT"; a path without a drive letter
    // is returned with its backslashes turned; std::nullopt when the drive is
    // not mapped.
    std::optional<QString> toLocal(const QString &path) const;
    // The message for a drive that is not ready, as the file functions give it.
    static QString notReadyText(QChar letter);

private:
    QHash<QChar, QString> m_folders;
};

} // namespace devires
