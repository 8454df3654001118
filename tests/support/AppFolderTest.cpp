/*
 * Tests AppFolder, which picks the folder the program works from. The executable's folder is used
 * as is when it is writable and holds the TOM.MDB template in any case. Otherwise a per-user data
 * folder is seeded with data files copied from the executable's folder, or from
 * share/deviresprogram under its parent. When no template exists anywhere, the result is empty.
 * The helpers build folders from name-to-content maps and read them back as one sorted string, so
 * whole folder contents are compared at once. The remaining tests cover case-blind name lookup,
 * wildcard listing and trailing-slash handling.
 */
#include "support/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace devires;

namespace {

using Files = QMap<QString, QByteArray>; // name -> content

// A failed ASSERT here returns only from this helper; the calling test carries on with what was
// created.
void makeFiles(const QString &folder, const Files &files)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder + u'/' + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

// The regular files of a folder with their contents; nullopt when the folder
// does not exist.
std::optional<Files> filesOf(const QString &folder)
{
    // A missing folder and an empty one must differ, because the no-template case expects the data
    // folder not to be created at all.
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    Files files;
    // Hidden is included so a copied dot-file such as ".RPT" would show up in the comparison.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// QMap iterates in key order, so equal contents give equal strings however the files were created.
std::string shown(const std::optional<Files> &files)
{
    if (!files)
        return "<no folder>";
    std::string s;
    for (auto it = files->cbegin(); it != files->cend(); ++it)
        s += it.key().toStdString() + "=" + it.value().toStdString() + " ";
    return s;
}

// Paths mirror an install under one temporary root: bin for the executable, share/deviresprogram
// beside it and a user data folder. Only bin is created here.
class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        bin = root.filePath(QStringLiteral("bin"));
        share = root.filePath(QStringLiteral("share/deviresprogram"));
        data = root.filePath(QStringLiteral("home/.local/share/deviresprogram"));
        ASSERT_TRUE(QDir().mkpath(bin));
    }
    QTemporaryDir root;
    QString bin, share, data;
};

QString name(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

TEST_F(AppFolderTest, ResolveChoosesTheFolderAndSeedsIt)
{
    // Exe expects bin with a slash, Data expects the data folder with a slash, and None expects an
    // empty string.
    enum Where { Exe, Data, None };
    struct {
        const char *why;
        // In the second case only the template and the .RPT, .ini, .BMP and .jpg files are
        // expected to be copied. The programs, the library, medldata.mdb, ZEFMEDL.INI, a .bak file
        // and the nameless ".RPT" stay behind. The fourth case expects the executable's template
        // to be taken over the one in share.
        Files inBin, inShare;
        bool binWritable;
        Where expected;
        std::optional<Files> dataAfter;
        bool firstSeeding;
    } cases[] = {
        {"portable: a writable executable folder with the template (any case)",
         {{name("tom.mdb"), "t"}, {name("CONFIG.INI"), "c"}}, {}, true, Exe, std::nullopt, false},
        {"installed beside a read-only executable: the data files only, never the program",
         {{name("TOM.MDB"), "t"},
          {name("ANMELD.RPT"), "r"},
          {name("config.ini"), "c"},
          {name("LOGO.BMP"), "l"},
          {name("Opstart.jpg"), "o"},
          {name("deviresprogram"), "elf"},
          {name("devires"), "elf"},
          {name("libdevires.so"), "so"},
          {name("medldata.mdb"), "someone's loft"},
          {name("ZEFMEDL.INI"), "z"},
          {name("LOGO.BMP.bak"), "b"},
          {name(".RPT"), "no name"}},
         {}, false, Data,
         Files{{name("TOM.MDB"), "t"},
               {name("ANMELD.RPT"), "r"},
               {name("config.ini"), "c"},
               {name("LOGO.BMP"), "l"},
               {name("Opstart.jpg"), "o"}},
         true},
        {"installed under share: the executable folder's files are not copied",
         {{name("deviresprogram"), "elf"}}, {{name("TOM.MDB"), "t"}, {name("STAT.RPT"), "s"}}, true, Data,
         Files{{name("TOM.MDB"), "t"}, {name("STAT.RPT"), "s"}}, true},
        {"the executable's folder is looked at before share", {{name("Tom.Mdb"), "bin"}},
         {{name("TOM.MDB"), "share"}}, false, Data, Files{{name("Tom.Mdb"), "bin"}}, true},
        {"no template anywhere: nothing is created", {{name("CONFIG.INI"), "c"}}, {{name("ANMELD.RPT"), "r"}},
         false, None, std::nullopt, false},
    };
    for (const auto &c : cases) {
        QTemporaryDir caseRoot;
        ASSERT_TRUE(caseRoot.isValid());
        const QString caseBin = caseRoot.filePath(QStringLiteral("bin"));
        const QString caseData = caseRoot.filePath(QStringLiteral("data"));
        makeFiles(caseBin, c.inBin);
        if (!c.inShare.isEmpty())
            makeFiles(caseRoot.filePath(QStringLiteral("share/deviresprogram")), c.inShare);

        QStringList asked;
        // Starts at the opposite of the expected value, so a match proves resolve wrote the flag.
        bool firstSeeding = !c.firstSeeding;
        // The lambda replaces the real writability check and records every folder it is asked
        // about.
        const QString got = AppFolder::resolve(
            caseBin, caseData,
            [&](const QString &folder) {
                asked << folder;
                return c.binWritable;
            },
            &firstSeeding);
        const QString expected = c.expected == Exe    ? caseBin + u'/'
                                 : c.expected == Data ? caseData + u'/'
                                                      : QString();
        EXPECT_EQ(got.toStdString(), expected.toStdString()) << c.why;
        EXPECT_EQ(shown(filesOf(caseData)), shown(c.dataAfter)) << c.why;
        EXPECT_EQ(firstSeeding, c.firstSeeding) << c.why;
        // Only bin's writability may ever be asked; the data folder is never tested.
        for (const QString &folder : std::as_const(asked))
            EXPECT_EQ(folder.toStdString(), caseBin.toStdString()) << "only the executable's folder is tested";
    }
}

TEST_F(AppFolderTest, SeedingNeverOverwrites)
{
    // share holds upper-case copies of files the data folder already has in lower case. Because
    // names match without regard to case, those must be neither overwritten nor duplicated.
    makeFiles(share, {{QStringLiteral("TOM.MDB"), "template"},
                      {QStringLiteral("MEDLDATA.MDB"), "installed"},
                      {QStringLiteral("CONFIG.INI"), "installed"},
                      {QStringLiteral("LOGO.BMP"), "logo"}});
    makeFiles(share + QStringLiteral("/docs"), {{QStringLiteral("README"), "x"}});
    ASSERT_TRUE(QFile::setPermissions(share + QStringLiteral("/LOGO.BMP"), QFile::ReadOwner | QFile::ReadUser));
    makeFiles(data, {{QStringLiteral("medldata.mdb"), "mine"}, {QStringLiteral("config.ini"), "mine"}});

    const Files expected{{QStringLiteral("medldata.mdb"), "mine"},
                         {QStringLiteral("config.ini"), "mine"},
                         {QStringLiteral("TOM.MDB"), "template"},
                         {QStringLiteral("LOGO.BMP"), "logo"}};
    // Two starts: the first copies TOM.MDB and LOGO.BMP and reports a first seeding, even though
    // the data folder already existed. The second finds everything in place and reports none.
    for (int start = 1; start <= 2; ++start) {
        bool firstSeeding = false;
        // This overload checks bin's real writability; bin holds no template here, so it cannot be
        // portable anyway.
        EXPECT_EQ(AppFolder::resolve(bin, data, &firstSeeding).toStdString(), (data + u'/').toStdString())
            << "start " << start;
        EXPECT_EQ(shown(filesOf(data)), shown(expected)) << "start " << start;
        EXPECT_EQ(firstSeeding, start == 1) << "the user is told where his data lives on the first start only";
    }
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/docs"))) << "folders are not copied";
    EXPECT_TRUE(QFile::permissions(data + QStringLiteral("/LOGO.BMP")) & QFile::WriteOwner)
        << "a copy of a read-only installed file can be written";
}

// With a writable bin holding the template, resolve stays portable and never creates the data
// folder.
TEST_F(AppFolderTest, WritableExecutableFolderIsPortable)
{
    makeFiles(bin, {{QStringLiteral("TOM.MDB"), "t"}});
    EXPECT_EQ(AppFolder::resolve(bin, data).toStdString(), (bin + u'/').toStdString());
    EXPECT_FALSE(QFileInfo::exists(data));
    // A path with ".." and a trailing slash is expected back in its plain form with one slash.
    EXPECT_EQ(AppFolder::resolve(bin + QStringLiteral("/../bin/"), data).toStdString(), (bin + u'/').toStdString())
        << "the folder comes back clean";
}

TEST_F(AppFolderTest, ReadOnlyExecutableFolderIsSeededFrom)
{
    makeFiles(bin, {{QStringLiteral("TOM.MDB"), "t"}});
    const auto before = QFile::permissions(bin);
    // Removes every write bit from bin so the real writability check fails and resolve must seed
    // the data folder.
    ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser
                                               | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                               | QFile::ExeOther));
    // Some users, such as root, can still write; the test then restores bin and skips.
    if (QFileInfo(bin).isWritable()) {
        QFile::setPermissions(bin, before);
        GTEST_SKIP() << "folder permissions are not enforced for this user (root); the injected test above covers it";
    }
    const QString got = AppFolder::resolve(bin, data);
    // Permissions are restored right after the call so the temporary folder can delete bin's files
    // whatever the expectations find.
    QFile::setPermissions(bin, before);
    EXPECT_EQ(got.toStdString(), (data + u'/').toStdString());
    EXPECT_EQ(shown(filesOf(data)), shown(Files{{QStringLiteral("TOM.MDB"), "t"}}));
}

TEST_F(AppFolderTest, FilePathMatchesWithoutRegardToCase)
{
    // Both logo.bmp and LOGO.BMP can exist only on a case-sensitive file system. They show that an
    // exact spelling wins over a case-blind match.
    makeFiles(bin, {{QStringLiteral("MEDLDATA.MDB"), ""},
                    {QStringLiteral("Config.ini"), ""},
                    {QStringLiteral("logo.bmp"), ""},
                    {QStringLiteral("LOGO.BMP"), ""}});
    const QString folder = bin + u'/';
    struct {
        const char *why;
        const char *name;
        const char *expected;
    } cases[] = {
        {"upper-case file found by a lower-case name", "medldata.mdb", "MEDLDATA.MDB"},
        {"mixed case", "CONFIG.INI", "Config.ini"},
        {"the exact spelling is preferred", "logo.bmp", "logo.bmp"},
        {"the exact spelling is preferred, other way", "LOGO.BMP", "LOGO.BMP"},
        {"no match: the name as asked", "ZEFMEDL.INI", "ZEFMEDL.INI"},
        {"a name with a folder in it is not looked up", "sub/medldata.mdb", "sub/medldata.mdb"},
    };
    // Each name is looked up with and without a trailing slash on the folder; the result always
    // has exactly one slash.
    for (const auto &c : cases) {
        EXPECT_EQ(AppFolder::filePath(folder, name(c.name)).toStdString(), (folder + name(c.expected)).toStdString())
            << c.why;
        EXPECT_EQ(AppFolder::filePath(bin, name(c.name)).toStdString(), (folder + name(c.expected)).toStdString())
            << c.why << " (folder without slash)";
    }
    // With no exact spelling either case-blind match may be returned, so both are accepted.
    const QString either = AppFolder::filePath(folder, QStringLiteral("Logo.Bmp"));
    EXPECT_TRUE(either == folder + QStringLiteral("logo.bmp") || either == folder + QStringLiteral("LOGO.BMP"))
        << either.toStdString();
}

TEST_F(AppFolderTest, MatchingWildcardSortedByName)
{
    // The pattern must match the whole name in any case: XOPSTART.BMP and OPSTARTX.BMP fall
    // outside "OPSTART.*", and the OPSTART.DIR folder is left out because only files are listed.
    makeFiles(bin, {{QStringLiteral("opstart.jpg"), ""},
                    {QStringLiteral("OPSTART.BMP"), ""},
                    {QStringLiteral("Opstart.gif"), ""},
                    {QStringLiteral("XOPSTART.BMP"), ""},
                    {QStringLiteral("OPSTARTX.BMP"), ""},
                    {QStringLiteral("LOGO.BMP"), ""}});
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/OPSTART.DIR")));
    const QString folder = bin + u'/';
    EXPECT_EQ(AppFolder::matching(bin, QStringLiteral("OPSTART.*")),
              QStringList({folder + QStringLiteral("OPSTART.BMP"), folder + QStringLiteral("Opstart.gif"),
                           folder + QStringLiteral("opstart.jpg")}));
    EXPECT_EQ(AppFolder::matching(folder, QStringLiteral("*.bmp")),
              QStringList({folder + QStringLiteral("LOGO.BMP"), folder + QStringLiteral("OPSTART.BMP"),
                           folder + QStringLiteral("OPSTARTX.BMP"), folder + QStringLiteral("XOPSTART.BMP")}));
    EXPECT_TRUE(AppFolder::matching(folder, QStringLiteral("SPLASH.*")).isEmpty());
}

// A slash is added only when missing; a lone "/" stays as it is and an empty folder stays empty.
TEST(AppFolder, WithSlash)
{
    struct {
        const char *folder;
        const char *expected;
    } cases[] = {
        {"/opt/dp", "/opt/dp/"},
        {"/opt/dp/", "/opt/dp/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppFolder::withSlash(name(c.folder)).toStdString(), std::string(c.expected)) << c.folder;
}
