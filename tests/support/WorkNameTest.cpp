// The work files of one run and the clean-up of another: a file is removed
// only once the run that made it is gone.
#include "support/WorkName.h"
#include "tests/PrintQString.h"
#include "tests/support/LiveRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace devires;

namespace {

void put(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("work");
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(WorkName, TheCleanUpRemovesOnlyWhatRunsThatAreGoneLeft)
{
    QTemporaryDir dir;
    const qint64 self = QCoreApplication::applicationPid();
    // Pids no process of this test has: what makes a run alive is its lock.
    const qint64 alive = 999000001, killed = 999000002, killedLeavingItsLock = 999000003;
    LiveRun other(dir.path(), alive);
    ASSERT_TRUE(other.holds());
    put(dir.filePath(QStringLiteral(".devires-%1.lock").arg(killedLeavingItsLock)));
    WorkName claimed(dir.path(), QStringLiteral("tempdata"), QStringLiteral("mdb"));
    put(claimed.path());
    WorkName ended(dir.path(), QStringLiteral("tempdata"), QStringLiteral("mdb"));
    put(ended.path());
    const QString endedPath = ended.path();
    ended.keep();

    struct Case {
        const char *why;
        QString name;
        bool stays;
    };
    const auto named = [](qint64 pid, const char *rest) { return QStringLiteral("tempdata-%1-%2").arg(pid).arg(QLatin1String(rest)); };
    const Case cases[] = {
        {"another run that is alive", named(alive, "1.mdb"), true},
        {"the journal of a file another live run has", named(alive, "1.mdb-journal"), true},
        {"a journal of another live run, its file gone", named(alive, "2.mdb-journal"), true},
        {"a run that was killed", named(killed, "1.mdb"), false},
        {"its journal", named(killed, "1.mdb-journal"), false},
        {"a journal whose file went without it", named(killed, "2.mdb-journal"), false},
        {"a run killed before it let its lock file go", named(killedLeavingItsLock, "4.mdb"), false},
        {"this process, claimed", QFileInfo(claimed.path()).fileName(), true},
        {"this process, no longer claimed", QFileInfo(endedPath).fileName(), false},
        {"not a work file of a run", QStringLiteral("tempdata-kopi.mdb"), true},
        {"a work file of another kind", named(killed, "1.MDB.ny"), true},
    };
    for (const Case &c : cases) {
        if (!QFile::exists(dir.filePath(c.name)))
            put(dir.filePath(c.name));
    }

    removeLeftoverWorkFiles(dir.path(), QStringLiteral("tempdata-*.mdb"));

    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(c.name)), c.stays) << c.why;
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".devires-%1.lock").arg(alive)))) << "a live run's lock stays";
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".devires-%1.lock").arg(killedLeavingItsLock))))
        << "the lock file of a run that is gone goes";
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".devires-%1.lock").arg(self)))) << "this run's lock, held";

    // Seen from another process, this run's claimed file is as alive as the
    // other run's: its lock is held.
    EXPECT_FALSE(isLeftoverWorkFile(claimed.path()));
    EXPECT_FALSE(isLeftoverWorkFile(dir.filePath(named(alive, "1.mdb"))));
}

// Released, a claim takes its file and journal along; kept, the file stays.
// Either way the lock goes with the last claim of the folder.
TEST(WorkName, AClaimEndsWithItsFileAndLeavesNoLockBehind)
{
    QTemporaryDir dir;
    QString kept;
    {
        WorkName first(dir.path(), QStringLiteral("tempdata"), QStringLiteral("mdb"));
        WorkName second(dir.path(), QStringLiteral("tempdata"), QStringLiteral("mdb"));
        EXPECT_NE(first.path(), second.path());
        put(first.path());
        put(first.path() + QStringLiteral("-journal"));
        put(second.path());
        EXPECT_EQ(namesIn(dir.path()).size(), 4) << "the two files, a journal and the lock";
        kept = second.path();
        second.keep();
        WorkName moved = std::move(first);
        EXPECT_TRUE(first.isEmpty());
        EXPECT_TRUE(QFile::exists(moved.path()));
    }
    EXPECT_EQ(namesIn(dir.path()), QStringList{QFileInfo(kept).fileName()});
}

// A second process takes its lock and makes a work file, as a run of the
// program does, and is then killed: while it lives its file stays, once it
// is gone the clean-up removes the file and the lock file it left.
TEST(WorkName, AKilledRunsFileGoesOnlyOnceItIsGone)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Plain system calls only in the child.
        char lock[4096], work[4096];
        std::snprintf(lock, sizeof lock, "%s/.devires-%d.lock", folder.constData(), int(::getpid()));
        std::snprintf(work, sizeof work, "%s/tempdata-%d-1.mdb", folder.constData(), int(::getpid()));
        const int l = ::open(lock, O_RDWR | O_CREAT, 0644);
        const int w = ::open(work, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (l < 0 || w < 0 || ::flock(l, LOCK_SH) != 0)
            ::_exit(1);
        (void)::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the second run took its lock";
    ::close(ready[0]);
    const QString work = dir.filePath(QStringLiteral("tempdata-%1-1.mdb").arg(child));
    const QString lock = dir.filePath(QStringLiteral(".devires-%1.lock").arg(child));

    removeLeftoverWorkFiles(dir.path(), QStringLiteral("tempdata-*.mdb"));
    EXPECT_TRUE(QFile::exists(work)) << "the run is alive";

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    removeLeftoverWorkFiles(dir.path(), QStringLiteral("tempdata-*.mdb"));
    EXPECT_FALSE(QFile::exists(work)) << "the run was killed";
    EXPECT_FALSE(QFile::exists(lock));
}
