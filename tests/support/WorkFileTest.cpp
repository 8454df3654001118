/*
 * Checks WorkFile, which writes into a work file beside the target and puts it in the target's
 * place only when commit finds that every write and the flush succeeded. FillingMedium makes
 * writes or the flush fail with a chosen errno, and the Danish error text is checked by its start.
 * Whether a commit succeeds or fails, only the target is left in the folder. A WorkFile that is
 * destroyed without commit, or that cannot open, leaves nothing behind.
 */
#include "support/WorkFile.h"
#include "tests/support/FileFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

using namespace devires;

TEST(WorkFile, ReplacesTheTargetOnlyWhenEveryWriteWent)
{
    struct Case {
        const char *name;
        qint64 room;
        int code;
        int flushCode;
        bool whole;
        const char *errorStart;
    };
    // The content is 11 bytes, so room 5 or 3 runs out partway through; a flushCode fails only at
    // commit's flush, after all writes went.
    const Case cases[] = {
        {"room for all", 1 << 20, ENOSPC, 0, true, nullptr},
        {"full drive", 5, ENOSPC, 0, false, "Disken er fuld."},
        {"quota", 0, EDQUOT, 0, false, "Disken er fuld."},
        {"failing drive", 3, EIO, 0, false, "Filen "},
        {"full only at the flush", 1 << 20, ENOSPC, ENOSPC, false, "Disken er fuld."},
        {"failing at the flush", 1 << 20, ENOSPC, EIO, false, "Filen "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("ANM00720.TXT"));
        put(target, "old content");
        // Declared before the WorkFile so it outlives it.
        FillingMedium medium(c.room, c.code, c.flushCode);
        WorkFile file(target, &medium);
        ASSERT_TRUE(file.open());
        // The work file's name starts with the target's name and a dash, so it sits in the same
        // folder.
        EXPECT_TRUE(QFileInfo(file.path()).fileName().startsWith(QStringLiteral("ANM00720.TXT-")));
        // Write results are ignored here; a failure must still show up in commit's result and
        // error.
        file.write(QByteArray("new "));
        file.write(QByteArray("content"));
        EXPECT_EQ(file.commit(), c.whole);
        EXPECT_EQ(contentOf(target), c.whole ? QByteArray("new content") : QByteArray("old content"));
        if (c.whole)
            EXPECT_TRUE(file.error().isEmpty()) << file.error().toStdString();
        else
            EXPECT_TRUE(file.error().startsWith(QLatin1String(c.errorStart))) << file.error().toStdString();
        // After success or failure alike, no work file remains.
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("ANM00720.TXT")});
    }
}

TEST(WorkFile, NeverWritesThroughALinkBesideOrAtTheTarget)
{
    QTemporaryDir dir, elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious"));
    put(outside, "keep me");
    const QString target = dir.filePath(QStringLiteral("a.pdf"));
    // Links planted under every name the next work files could take, and the
    // target itself a link to the same file.
    const qint64 pid = QCoreApplication::applicationPid();
    // Links under the names "<target>-<pid>-<n>.ny" for n up to 200; their results are not
    // checked.
    for (int n = 1; n <= 200; ++n)
        QFile::link(outside, QStringLiteral("%1-%2-%3.ny").arg(target).arg(pid).arg(n));
    QFile::link(outside, target);

    WorkFile file(target);
    ASSERT_TRUE(file.open()) << file.error().toStdString();
    ASSERT_TRUE(file.write(QByteArray("%PDF-1.4 ... %%EOF")));
    ASSERT_TRUE(file.commit()) << file.error().toStdString();

    EXPECT_EQ(contentOf(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArray("%PDF-1.4 ... %%EOF"));
}

TEST(WorkFile, AFileNotCommittedLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    {
        WorkFile file(target);
        ASSERT_TRUE(file.open());
        file.write(QByteArray("half"));
    }
    EXPECT_TRUE(namesIn(dir.path()).isEmpty());

    WorkFile intoMissingFolder(dir.filePath(QStringLiteral("missing/out.txt")));
    EXPECT_FALSE(intoMissingFolder.open());
    // commit after a failed open is also false, and the error from open stays: it names the
    // missing folder first and then the file.
    EXPECT_FALSE(intoMissingFolder.commit());
    EXPECT_EQ(intoMissingFolder.error(), QStringLiteral("Mappen %1 findes ikke, så filen %2 kan ikke skrives.")
                                             .arg(dir.filePath(QStringLiteral("missing")),
                                                  dir.filePath(QStringLiteral("missing/out.txt"))));
}

// device() reaches the same Medium: the 10 bytes fill the room exactly, so the next write returns
// -1, commit fails and the target is never created.
TEST(WorkFile, ItsDeviceReportsAFailedWriteToItsWriter)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.pdf"));
    FillingMedium medium(10);
    WorkFile file(target, &medium);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.device().write("0123456789"), 10);
    EXPECT_EQ(file.device().write("more"), -1);
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(QFileInfo::exists(target));
}
