#include "support/FileReplace.h"
#include "tests/support/FileFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

using namespace devires;

namespace {

using Copy = std::function<bool(const QString &, const QString &, QString *, Medium *)>;

struct Way {
    const char *name;
    Copy copy;
};

const Way ways[] = {
    {"copyFileOver", [](auto &s, auto &t, auto *e, auto *m) { return copyFileOver(s, t, e, m); }},
    {"copyFileAsNew", [](auto &s, auto &t, auto *e, auto *m) { return copyFileAsNew(s, t, e, m); }},
};

// A template as large as a few pieces of the copy, so a drive can fill in
// the middle of it.
QByteArray templateBytes()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += QByteArray::number(i) + ' ';
    return bytes;
}

} // namespace

// The template copied to a new database: a full drive says so in Danish, a
// failing one gives the system's reason, and neither leaves a file behind.
TEST(FileReplace, ACopyThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    const struct {
        const char *why;
        qint64 room;
        int code;
        const char *start;
    } cases[] = {
        {"a full drive", 70000, ENOSPC, "Disken er fuld. Filen "},
        {"a quota used up", 0, EDQUOT, "Disken er fuld. Filen "},
        {"a drive that fails", 70000, EIO, "Filen "},
    };
    for (const Way &way : ways) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.why);
            QTemporaryDir dir;
            const QString source = dir.filePath(QStringLiteral("TOM.MDB"));
            put(source, templateBytes());
            const QString target = dir.filePath(QStringLiteral("medldata.mdb"));
            FillingMedium medium(c.room, c.code);
            QString error;
            EXPECT_FALSE(way.copy(source, target, &error, &medium));
            EXPECT_TRUE(error.startsWith(QLatin1String(c.start))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("medldata.mdb"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
            EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("TOM.MDB")});
        }
    }
}

// A work file of another run, or a link planted beside the target under the
// names a copy could take, is never opened, written through or removed; a
// target that is a link is replaced by the copy, never written through.
TEST(FileReplace, ACopyNeverTouchesWhatOthersLeftBesideTheTarget)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir, elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("precious"));
        put(outside, "keep me");
        const QString source = dir.filePath(QStringLiteral("TOM.MDB"));
        put(source, templateBytes());
        const QString target = dir.filePath(QStringLiteral("medldata.mdb"));
        // Another run copying to the same target, by the old name and by the
        // names of this run's next work files.
        const QString otherRun = target + QStringLiteral(".ny");
        put(otherRun, "another run's copy");
        const qint64 pid = QCoreApplication::applicationPid();
        for (int n = 1; n <= 50; ++n)
            ASSERT_TRUE(QFile::link(outside, QStringLiteral("%1-%2-%3.ny").arg(target).arg(pid).arg(n)));

        QString error;
        ASSERT_TRUE(way.copy(source, target, &error, nullptr)) << error.toStdString();
        EXPECT_EQ(contentOf(target), templateBytes());
        EXPECT_EQ(contentOf(outside), QByteArray("keep me"));
        EXPECT_EQ(contentOf(otherRun), QByteArray("another run's copy"));
        EXPECT_TRUE(QFileInfo(target).permissions().testFlag(QFile::WriteOwner));
    }

    QTemporaryDir dir, elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious"));
    put(outside, "keep me");
    const QString source = dir.filePath(QStringLiteral("TOM.MDB"));
    put(source, "template");
    const QString target = dir.filePath(QStringLiteral("TEMP-1.MDB"));
    ASSERT_TRUE(QFile::link(outside, target));
    QString error;
    ASSERT_TRUE(copyFileOver(source, target, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArray("template"));
    EXPECT_EQ(contentOf(outside), QByteArray("keep me"));
}

// A database that another program made while the copy was written stays;
// an installed template that is write-protected gives a writable copy.
TEST(FileReplace, ACopyAsNewLeavesAFileThatCameMeanwhile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("TOM.MDB"));
    put(source, "template");
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner));
    const QString target = dir.filePath(QStringLiteral("medldata.mdb"));
    QString error;
    ASSERT_TRUE(copyFileAsNew(source, target, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(target).permissions().testFlag(QFile::WriteOwner));

    put(target, "another program's database");
    EXPECT_FALSE(copyFileAsNew(source, target, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Filen "))) << error.toStdString();
    EXPECT_EQ(contentOf(target), QByteArray("another program's database"));
    EXPECT_EQ(namesIn(dir.path()), (QStringList{QStringLiteral("TOM.MDB"), QStringLiteral("medldata.mdb")}));
}

// A finished file whose drive refuses the flush (one that delays its writes
// says only then that it is full) never takes the target's place: the
// target stays, and a full drive says so in Danish.
TEST(FileReplace, AFileTheDriveRefusesToFlushLeavesTheTargetAndAFullDriveSaysSo)
{
    const struct {
        const char *why;
        int code;
        const char *start;
    } cases[] = {
        {"a full drive", ENOSPC, "Disken er fuld. Filen "},
        {"a drive that fails", EIO, "Filen "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("medldata.mdb-1-1.ny"));
        put(source, "new");
        const QString target = dir.filePath(QStringLiteral("medldata.mdb"));
        put(target, "old");
        FillingMedium medium(1 << 20, EIO, c.code);
        QString error;
        EXPECT_FALSE(replaceFile(source, target, &error, &medium));
        EXPECT_TRUE(error.startsWith(QLatin1String(c.start))) << error.toStdString();
        EXPECT_EQ(contentOf(target), QByteArray("old"));
    }
}
