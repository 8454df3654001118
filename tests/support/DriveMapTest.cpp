/*
 * Checks DriveMap, which turns DOS-style paths with a drive letter into local paths using a
 * letter-to-folder table. The table is read from the [drev] section of a config file by
 * fromConfig, or filled by hand with map. Each test builds its own map, or uses only the static
 * helpers, and then checks toLocal, folder, hasDrive or notReadyText against expected values. No
 * state is shared between tests.
 */
#include "support/DriveMap.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

// Makes an optional path printable so EXPECT_EQ can compare and print both sides; an unmapped
// result becomes "<not mapped>", which no real path equals.
std::string shown(const std::optional<QString> &path)
{
    return path ? path->toStdString() : std::string("<not mapped>");
}

} // namespace

TEST(DriveMap, ReadsSectionDrevOfConfig)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("CONFIG.INI"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line feeds one case below: a B key outside [drev] that must not count, a lower-case key
    // with blanks and a trailing slash, an empty C, a byte above 0x7F in E's folder, and a
    // two-letter key AA that is no drive.
    file.write("[Generelt]\r\nLand=DK\r\nB=/not/a/drive\r\n"
               "[drev]\r\n"
               "A=/media/usb\r\n"
               "b = /mnt/b/ \r\n"
               "C=\r\n"
               "E=/media/d\xE6kket\r\n"
               "AA=/nowhere\r\n");
    file.close();

    // The file is read once here; every case below only queries the resulting map. For "B:\x\",
    // the trimmed folder "/mnt/b/" plus "x/" gives "/mnt/b/x/", with the slash not doubled.
    const DriveMap drives = DriveMap::fromConfig(config);
    struct {
        const char *why;
        const char *path;
        std::optional<QString> expected;
    } cases[] = {
        {"a file in the root", "A:\\SLAG123.TXT", QStringLiteral("/media/usb/SLAG123.TXT")},
        {"a lower-case drive letter and a subfolder", "a:\\sub\\F.TXT", QStringLiteral("/media/usb/sub/F.TXT")},
        {"the bare drive is its folder", "A:", QStringLiteral("/media/usb/")},
        {"the drive's root is its folder", "A:\\", QStringLiteral("/media/usb/")},
        {"a drive-relative path starts at the folder", "A:sub\\F.TXT", QStringLiteral("/media/usb/sub/F.TXT")},
        {"doubled separators collapse", "A:\\\\sub\\\\F.TXT", QStringLiteral("/media/usb/sub/F.TXT")},
        {"a lower-case key, blanks and a trailing slash; Generelt's B is ignored", "B:\\x\\", QStringLiteral("/mnt/b/x/")},
        {"a Danish folder name from the Windows-1252 file", "E:\\F", QStringLiteral("/media/d\u00E6kket/F")},
        {"an empty folder maps nothing", "C:\\x", std::nullopt},
        {"a drive that is not in the section", "D:\\", std::nullopt},
        {"a key of another section is no mapping", "Z:\\x", std::nullopt},
        {"no drive: backslashes turn", "sub\\F.TXT", QStringLiteral("sub/F.TXT")},
        {"no drive: a local path stays", "/home/u/F.TXT", QStringLiteral("/home/u/F.TXT")},
        {"a digit and a colon is no drive", "1:\\x", QStringLiteral("1:/x")},
    };
    // fromLatin1 passes the backslashes and colons to toLocal exactly as written; the why text
    // names the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(shown(drives.toLocal(QString::fromLatin1(c.path))), shown(c.expected)) << c.why;
}

TEST(DriveMap, NothingIsMappedByDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is fresh, so this config file does not exist; the map it gives must be as empty
    // as a default-constructed one.
    const DriveMap fromMissingFile = DriveMap::fromConfig(dir.filePath(QStringLiteral("CONFIG.INI")));
    const DriveMap empty;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString path = QString(QChar(letter)) + QStringLiteral(":\\");
        EXPECT_FALSE(empty.toLocal(path).has_value()) << char(letter);
        EXPECT_FALSE(fromMissingFile.toLocal(path).has_value()) << char(letter);
    }
}

TEST(DriveMap, MapAndUnmap)
{
    DriveMap drives;
    drives.map(u'a', QStringLiteral("/media/usb"));
    EXPECT_EQ(shown(drives.toLocal(QStringLiteral("A:\\F"))), "/media/usb/F");
    // An empty folder removes the mapping, and the lower-case lookup below shows that letter case
    // is ignored both when mapping and when looking up.
    drives.map(u'A', QString());
    EXPECT_FALSE(drives.toLocal(QStringLiteral("a:\\F")).has_value()) << "an empty folder unmaps";
    drives.map(u'1', QStringLiteral("/x"));
    // map silently ignores a digit, so folder('1') stays empty.
    EXPECT_TRUE(drives.folder(u'1').isEmpty()) << "only letters are drives";
}

TEST(DriveMap, HasDrive)
{
    struct {
        const char *path;
        bool expected;
    } cases[] = {
        {"A:\\", true}, {"z:", true}, {"A", false}, {"", false}, {"\\\\srv\\x", false}, {"/a:b", false}, {"1:", false},
    };
    // Only a letter followed by a colon at the very start counts; a UNC prefix, a leading slash, a
    // digit or a missing colon does not.
    for (const auto &c : cases)
        EXPECT_EQ(DriveMap::hasDrive(QString::fromLatin1(c.path)), c.expected) << c.path;
}

TEST(DriveMap, NotReadyText)
{
    // The letter is upper-cased in the text, so 'a' gives "Drev A:".
    EXPECT_EQ(DriveMap::notReadyText(u'a').toStdString(), "Drev A: er ikke klar.");
    EXPECT_EQ(DriveMap::notReadyText(u'E').toStdString(), "Drev E: er ikke klar.");
}
