/*
 * Checks IniFile::read and IniFile::write against raw bytes in a fresh temporary folder per test.
 * read looks up section and key without regard to case. It trims and unquotes the value, cuts it
 * to one character less than the buffer size, and falls back to the default when the file, section
 * or key is missing. write changes only the bytes it must and adds a missing key or section. It
 * refuses names or values that would break the format and leaves the old file intact when it
 * fails. Tests write files with writeBytes, call IniFile, and compare the bytes with readBytes.
 */
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

// Returns "<missing>" for a file that cannot be opened, so a comparison fails with a readable
// value rather than an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// A failed ASSERT here returns only from this helper; the calling test goes on running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// SetUp only names the file; it does not create it, and WriteCreatesTheFile relies on that.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("ZEFMEDL.INI"));
    }
    QTemporaryDir dir;
    QString path;
};

// Both values exceed a buffer used below: 150 exceeds 100, and 300 exceeds 255.
const QByteArray Long150(150, 'x');
const QByteArray Long300(300, 'y');

// Mixed line ends on purpose: files edited by hand may have either.
const QByteArray Sample = "; Land=XX in a comment\r\n"
                          "[Generelt]\r\n"
                          "Land=SE\r\n"
                          "\r\n"
                          "[backup]\r\n"
                          "  BackupFolder  =  C:\\Min Backup\\  \r\n"
                          "Empty=\r\n"
                          "Quoted=\"  padded  \"\n"
                          "Single='x'\r\n"
                          "Unmatched=\"abc'\r\n"
                          "Lone=\"\r\n"
                          "Inner=a \"b\" c\r\n"
                          "Dup=first\r\n"
                          "Dup=second\r\n"
                          "Long=" + Long150 + "\r\n"
                          "Longer=" + Long300 + "\r\n"
                          "Dansk=\xC6r\xF8 \xA0\r\n"
                          ";Commented=1\r\n"
                          "NoEquals\r\n"
                          "Eq=a=b\r\n"
                          "[Generelt]\r\n"
                          "Land=NO\r\n"
                          "Later=1\r\n"
                          "[Eksport]\r\n"
                          "Path=";

} // namespace

TEST_F(IniFileTest, Reads)
{
    writeBytes(path, Sample);
    // A default that no value in Sample equals, so a missing key can be told apart from an empty
    // value.
    const QString def = QStringLiteral("DEF");
    // bufferSize counts one place for the terminator: a buffer of 100 yields at most 99
    // characters, and a buffer of 1 yields none.
    struct {
        const char *why;
        const char *section;
        const char *key;
        int bufferSize;
        QString expected;
    } cases[] = {
        {"a plain value", "Generelt", "Land", 100, QStringLiteral("SE")},
        {"section and key without regard to case", "GENERELT", "lAnD", 100, QStringLiteral("SE")},
        {"the first of two sections of one name wins", "Generelt", "Later", 255, def},
        {"blanks around key and value go, blanks inside stay", "Backup", "backupfolder", 255,
         QStringLiteral("C:\\Min Backup\\")},
        {"a key with an empty value reads empty, not the default", "Backup", "Empty", 255, QString()},
        {"empty value on the last line without line end", "Eksport", "Path", 255, QString()},
        {"double quotes are dropped, blanks inside them stay", "Backup", "Quoted", 255,
         QStringLiteral("  padded  ")},
        {"single quotes are dropped", "Backup", "Single", 255, QStringLiteral("x")},
        {"quotes that do not pair stay", "Backup", "Unmatched", 255, QStringLiteral("\"abc'")},
        {"one quote alone stays", "Backup", "Lone", 255, QStringLiteral("\"")},
        {"quotes inside the value stay", "Backup", "Inner", 255, QStringLiteral("a \"b\" c")},
        {"the first of two keys wins", "Backup", "Dup", 255, QStringLiteral("first")},
        {"Land's 100-character buffer holds 99", "Backup", "Long", 100, QString(99, u'x')},
        {"a 150-character value fits the 255 buffer", "Backup", "Long", 255, QString(150, u'x')},
        {"the 255 buffer holds 254", "Backup", "Longer", 255, QString(254, u'y')},
        {"Windows-1252 bytes; a trailing no-break space is no blank", "Backup", "Dansk", 255,
         QStringLiteral("Ærø \u00A0")},
        {"a commented key is missing", "Backup", "Commented", 255, def},
        {"a comment is no key, even asked for by its text", "Backup", ";Commented", 255, def},
        {"a line without '=' is no key", "Backup", "NoEquals", 255, def},
        {"the value runs from the first '='", "Backup", "Eq", 255, QStringLiteral("a=b")},
        {"a key of another section is missing here", "Backup", "Land", 255, def},
        {"missing section", "Import", "Filename", 255, def},
        {"a buffer of one character holds nothing", "Generelt", "Land", 1, QString()},
    };
    for (const auto &c : cases) {
        // Each call reads the file again from disk; nothing is cached between cases.
        const QString got =
            IniFile::read(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key), def, c.bufferSize);
        EXPECT_EQ(got.toStdString(), c.expected.toStdString()) << c.why;
    }
}

TEST_F(IniFileTest, DefaultGoesThroughTheBuffer)
{
    struct {
        const char *why;
        QString def;
        int bufferSize;
        QString expected;
    } cases[] = {
        {"the backup window's default", QStringLiteral("A:\\"), 255, QStringLiteral("A:\\")},
        {"trailing blanks of a default are dropped", QStringLiteral(" A:\\  "), 255, QStringLiteral(" A:\\")},
        {"a default is cut like a value", QString(120, u'd'), 100, QString(99, u'd')},
        {"an empty default", QString(), 255, QString()},
    };
    // This file is never created, while path holds a [Backup] section without the key, so each
    // case checks both fallbacks give the same result.
    const QString missingFile = dir.filePath(QStringLiteral("none.ini"));
    writeBytes(path, "[Backup]\r\nOther=1\r\n");
    for (const auto &c : cases) {
        EXPECT_EQ(IniFile::read(missingFile, QStringLiteral("Backup"), QStringLiteral("BackupFolder"), c.def,
                                c.bufferSize)
                      .toStdString(),
                  c.expected.toStdString())
            << "missing file: " << c.why;
        EXPECT_EQ(IniFile::read(path, QStringLiteral("Backup"), QStringLiteral("BackupFolder"), c.def, c.bufferSize)
                      .toStdString(),
                  c.expected.toStdString())
            << "missing key: " << c.why;
    }
}

TEST_F(IniFileTest, WriteChangesOnlyWhatItMust)
{
    // Lines with LF endings and a blank last line that must survive byte for byte; new lines
    // written by write use CRLF regardless.
    const QByteArray other = "; kept comment\r\n"
                             "[Import]\n"
                             "Filename=A:\\SLAG1.TXT\n"
                             "\r\n";
    // In the after column, an existing key keeps its spelling and indentation but loses the blanks
    // around '='. A missing key goes after the section's last non-blank line, ahead of trailing
    // blank lines. A missing section after a last line without a line end gets "\r\n\r\n" first:
    // one to end that line and one blank separator.
    struct {
        const char *why;
        QByteArray before;
        const char *section;
        const char *key;
        QString value;
        QByteArray after;
    } cases[] = {
        {"an existing key is replaced in place, spelt as before",
         other + "[BACKUP]\r\n  backupfolder = A:\\\r\nNext=1\n[Eksport]\r\nPath=x\r\n", "Backup", "BackupFolder",
         QStringLiteral("D:\\Ny mappe\\"),
         other + "[BACKUP]\r\n  backupfolder=D:\\Ny mappe\\\r\nNext=1\n[Eksport]\r\nPath=x\r\n"},
        {"only the first of two keys changes", "[B]\r\nK=1\r\nK=2\r\n", "B", "K", QStringLiteral("3"),
         "[B]\r\nK=3\r\nK=2\r\n"},
        {"a missing key goes after the section's last non-blank line",
         "[Backup]\r\nA=1\r\n; note\r\n\r\n\r\n[Eksport]\r\nPath=x\r\n", "backup", "BackupFolder",
         QStringLiteral("A:\\"),
         "[Backup]\r\nA=1\r\n; note\r\nBackupFolder=A:\\\r\n\r\n\r\n[Eksport]\r\nPath=x\r\n"},
        {"a key added to an empty section", "[Backup]\r\n[Eksport]\r\n", "Backup", "K", QStringLiteral("v"),
         "[Backup]\r\nK=v\r\n[Eksport]\r\n"},
        {"a key added after a last line without line end", "[Eksport]\r\nPath=x", "Eksport", "Other",
         QStringLiteral("y"), "[Eksport]\r\nPath=x\r\nOther=y\r\n"},
        {"a commented key is not the key", "[B]\r\n;K=old\r\n", "B", "K", QStringLiteral("new"),
         "[B]\r\n;K=old\r\nK=new\r\n"},
        {"the first of two sections gets the key", "[B]\r\nA=1\r\n[C]\r\n[B]\r\n", "B", "K", QStringLiteral("v"),
         "[B]\r\nA=1\r\nK=v\r\n[C]\r\n[B]\r\n"},
        {"a missing section goes at the end, after the file's own blank last line", other, "Backup", "BackupFolder",
         QStringLiteral("A:\\"), other + "[Backup]\r\nBackupFolder=A:\\\r\n"},
        {"a missing section after a last line without line end", "[A]\nK=1", "B", "K", QStringLiteral("2"),
         "[A]\nK=1\r\n\r\n[B]\r\nK=2\r\n"},
        {"an empty file gets the section alone", "", "Import", "Filename", QStringLiteral("F"),
         "[Import]\r\nFilename=F\r\n"},
        {"Danish letters as single bytes", "[B]\r\nK=x\r\n", "B", "K", QStringLiteral("Ærø/Åsø"),
         "[B]\r\nK=\xC6r\xF8/\xC5s\xF8\r\n"},
        {"an empty value", "[B]\r\nK=x\r\n", "B", "K", QString(), "[B]\r\nK=\r\n"},
        {"bytes of other lines are not re-encoded", "[B]\r\nX=\x81\x9D\xA0\r\nK=x\r\n", "B", "K",
         QStringLiteral("y"), "[B]\r\nX=\x81\x9D\xA0\r\nK=y\r\n"},
    };
    // Besides the bytes, the value is read back with "?" as the default, so an empty value must
    // read empty and not fall back.
    for (const auto &c : cases) {
        writeBytes(path, c.before);
        EXPECT_TRUE(IniFile::write(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value))
            << c.why;
        EXPECT_EQ(readBytes(path).toStdString(), c.after.toStdString()) << c.why;
        EXPECT_EQ(IniFile::read(path, QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("?"))
                      .toStdString(),
                  c.value.toStdString())
            << c.why;
    }
}

TEST_F(IniFileTest, WriteCreatesTheFileAndValuesComeBackUnchanged)
{
    // The fixture's file does not exist yet, so this write must create it with the section alone.
    ASSERT_FALSE(QFile::exists(path));
    const QString withBlanks = QStringLiteral("C:\\Mine Dokumenter\\Due data\\SLAG 123.TXT");
    ASSERT_TRUE(IniFile::write(path, QStringLiteral("Import"), QStringLiteral("Filename"), withBlanks));
    // The value is stored as given, blanks included, without quotes.
    EXPECT_EQ(readBytes(path).toStdString(), "[Import]\r\nFilename=C:\\Mine Dokumenter\\Due data\\SLAG 123.TXT\r\n")
        << "stored as given, not quoted";

    // These values survive a round trip: read splits at the first '=' only, and the quoted value
    // does not end in a quote, so no quote pair is stripped.
    const QString values[] = {
        withBlanks,
        QStringLiteral("/home/ærø/Åben mappe/"),
        QStringLiteral("a=b;c"),
        QStringLiteral("\"quoted\" in the middle"),
        QString(),
    };
    for (const QString &value : values) {
        ASSERT_TRUE(IniFile::write(path, QStringLiteral("Eksport"), QStringLiteral("Path"), value));
        EXPECT_EQ(IniFile::read(path, QStringLiteral("Eksport"), QStringLiteral("Path"), QStringLiteral("default"))
                      .toStdString(),
                  value.toStdString());
    }
    // Rewriting Eksport five times must leave Import's value untouched.
    EXPECT_EQ(IniFile::read(path, QStringLiteral("Import"), QStringLiteral("Filename"), QString()), withBlanks)
        << "the other section kept its value";
}

// Each refused write returns false before the file is touched, so its bytes stay equal to before.
TEST_F(IniFileTest, RefusedWritesLeaveTheFile)
{
    const QByteArray before = "[B]\r\nK=old\r\n";
    writeBytes(path, before);
    struct {
        const char *why;
        QString section, key, value;
    } cases[] = {
        {"a line break in the value would add a line", QStringLiteral("B"), QStringLiteral("K"),
         QStringLiteral("a\r\nX=1")},
        {"'=' in the key would read as another key", QStringLiteral("B"), QStringLiteral("K=2"), QStringLiteral("v")},
        {"an empty key", QStringLiteral("B"), QString(), QStringLiteral("v")},
        {"']' in the section name", QStringLiteral("B]"), QStringLiteral("K"), QStringLiteral("v")},
        {"a key that would be a comment", QStringLiteral("B"), QStringLiteral(";K"), QStringLiteral("v")},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(IniFile::write(path, c.section, c.key, c.value)) << c.why;
        EXPECT_EQ(readBytes(path), before) << c.why;
    }
    // The parent folder does not exist; write fails and creates nothing.
    const QString noFolder = dir.filePath(QStringLiteral("missing/ZEFMEDL.INI"));
    EXPECT_FALSE(IniFile::write(noFolder, QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_FALSE(QFile::exists(noFolder));
}

// The folder loses write permission while the file itself stays writable. The write must still
// fail, which shows that write needs to create a file in the folder rather than change the old one
// in place.
TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    const QByteArray before = "[B]\r\nK=old\r\n";
    writeBytes(path, before);
    const auto writableFolder = QFile::permissions(dir.path());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Root ignores folder permissions, so the test restores them and skips rather than fail.
    if (QFileInfo(dir.path()).isWritable()) {
        QFile::setPermissions(dir.path(), writableFolder);
        GTEST_SKIP() << "folder permissions are not enforced for this user (root)";
    }
    const bool written = IniFile::write(path, QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("new"));
    // Permissions are restored before the checks so the temporary folder can be removed at the
    // end.
    QFile::setPermissions(dir.path(), writableFolder);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), before);
}

// A file of the folder that is a link to a file elsewhere: the written file
// takes the link's place, and the file it pointed to stays as it was.
TEST_F(IniFileTest, WriteReplacesALinkAndNeverWritesThroughIt)
{
    // A separate folder, so the entry list at the end can show that no work file was left beside
    // the link's target.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious.ini"));
    const QByteArray before = "[B]\r\nK=old\r\n";
    writeBytes(outside, before);
    ASSERT_TRUE(QFile::link(outside, path));

    ASSERT_TRUE(IniFile::write(path, QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readBytes(path), QByteArray("[B]\r\nK=new\r\n"));
    EXPECT_EQ(readBytes(outside), before);
    // Only the original file is in the other folder: nothing was created, renamed or written
    // there.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("precious.ini")});
}
