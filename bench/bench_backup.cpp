// Backup and restore of a database of about 20 MB to and from a folder, each
// beside the same work done with the system's own tools in the same run:
// compaction by the sqlite3 shell and a copy by cp.
#include "backup/Backup.h"
#include "support/Medium.h"
#include "bench/SeasonGenerator.h"
#include "shell/Session.h"
#include "shell/Startup.h"
#include "support/FileNames.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace devires;

namespace {

// 20,000 pigeons and 300 races of 1,000 entries: about 20 MB.
const SeasonSize Big{20000, 300, 1000};

struct BigFolder {
    // A 20 MB season in its own program folder, with the template beside it. The member database
    // is opened through the start-up path, so the session is set up as it would be for a user.
    BigFolder()
    {
        if (!createSeasonDatabase(program.path(), Big))
            qFatal("cannot generate the season database");
        QFile::copy(QStringLiteral(DEVIRES_PROGRAM_DIR "/TOM.MDB"), program.filePath(FileNames::Template));
        // Gives the owner read and write access to the copied template.
        QFile::setPermissions(program.filePath(FileNames::Template), QFile::ReadOwner | QFile::WriteOwner);
        session.appFolder = program.path() + QLatin1Char('/');
        ScriptedMessages quiet;
        // A season that cannot be opened stops the whole run, since no benchmark could use it.
        if (!OpenMemberDatabase(session, quiet).ok())
            qFatal("cannot open the season database");
    }
    QString member() const { return program.filePath(FileNames::MemberDb); }
    // Decimal megabytes: a file of 20,000,000 bytes reads 20.0.
    double megabytes() const { return double(QFileInfo(member()).size()) / 1e6; }

    QTemporaryDir program;
    QTemporaryDir sets;
    Session session;
};

BigFolder &folder()
{
    // A function-local static, so the season is generated by the first benchmark that asks for it
    // and then shared by all the others.
    static BigFolder f;
    return f;
}

bool shell(const QString &script)
{
    // True only on exit status 0; the script runs under /bin/sh -c, so && stops it at the first
    // failing command.
    return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}) == 0;
}

QString quoted(const QString &path)
{
    // Single quotes keep a path with spaces as one word in the shell script.
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

void BM_BackupToFolder(benchmark::State &state)
{
    BigFolder &f = folder();
    DiskMedium disk;
    for (auto _ : state) {
        ScriptedMessages quiet;
        // Each round writes a full backup set into the same sets folder.
        if (!BackupRun(f.session, quiet, disk).run(f.sets.path()).ok())
            state.SkipWithError("backup failed");
    }
    state.counters["MB"] = f.megabytes();
}
BENCHMARK(BM_BackupToFolder)->Unit(benchmark::kMillisecond);

// The yardstick: the sqlite3 shell compacts into a file, cp copies it.
void BM_CompactAndCopyWithSystemTools(benchmark::State &state)
{
    BigFolder &f = folder();
    // Closed so that the sqlite3 shell works on a file this process does not hold open; it is
    // reopened after the loop.
    f.session.memberDb.close();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    const QString compacted = f.sets.filePath(QStringLiteral("compacted.mdb"));
    const QString copy = f.sets.filePath(QStringLiteral("copy.mdb"));
    for (auto _ : state) {
        // VACUUM INTO refuses a target file that already exists, so the last round's file is
        // removed first.
        QFile::remove(compacted);
        if (!shell(QStringLiteral("sqlite3 %1 \"VACUUM INTO '%2'\" && cp %2 %3").arg(quoted(f.member()), compacted, quoted(copy))))
            state.SkipWithError("the system's tools failed");
    }
    QFile::remove(compacted);
    QFile::remove(copy);
    ScriptedMessages quiet;
    ReopenMemberDatabase(f.session, quiet);
}
BENCHMARK(BM_CompactAndCopyWithSystemTools)->Unit(benchmark::kMillisecond);

void BM_RestoreFromFolder(benchmark::State &state)
{
    BigFolder &f = folder();
    DiskMedium disk;
    ScriptedMessages quiet;
    // One untimed backup makes sure there is a set to restore from.
    if (!BackupRun(f.session, quiet, disk).run(f.sets.path()).ok()) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        // The restore's question is answered Yes, so every round replaces the member database.
        ScriptedMessages yes({Messages::Yes});
        if (!RestoreRun(f.session, yes, disk).run(f.sets.path()).ok())
            state.SkipWithError("restore failed");
    }
    state.counters["MB"] = f.megabytes();
}
BENCHMARK(BM_RestoreFromFolder)->Unit(benchmark::kMillisecond);

// The same with the system's tools: the volume copied in with cp, checked by
// the sqlite3 shell, the old database copied aside and the new one moved in.
void BM_RestoreWithSystemTools(benchmark::State &state)
{
    BigFolder &f = folder();
    f.session.memberDb.close();
    // Uses the first volume left in the sets folder by the backups of the benchmarks registered
    // before this one.
    const QStringList volumes = QDir(f.sets.path()).entryList({QStringLiteral("BKUP*.001")}, QDir::Files);
    if (volumes.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("no volume, or no sqlite3 shell");
        return;
    }
    const QString volume = quoted(f.sets.filePath(volumes.first()));
    const QString staging = quoted(f.program.filePath(QStringLiteral("staging.mdb")));
    const QString kept = quoted(f.program.filePath(QStringLiteral("kept.mdb")));
    // Copies the volume to a staging file, checks it, copies the old database aside, then moves
    // the staged file over the member database; a failing step ends the script.
    const QString script = QStringLiteral("cp %1 %2 && sqlite3 %2 'PRAGMA quick_check' >/dev/null && cp %3 %4 && mv %2 %3")
                               .arg(volume, staging, quoted(f.member()), kept);
    for (auto _ : state) {
        if (!shell(script))
            state.SkipWithError("the system's tools failed");
    }
    ScriptedMessages quiet;
    ReopenMemberDatabase(f.session, quiet);
}
BENCHMARK(BM_RestoreWithSystemTools)->Unit(benchmark::kMillisecond);

// The plain copy alone, the least any restore does.
void BM_CopyWithSystemTools(benchmark::State &state)
{
    BigFolder &f = folder();
    // The same volume as above; only its copy into the program folder is timed.
    const QStringList volumes = QDir(f.sets.path()).entryList({QStringLiteral("BKUP*.001")}, QDir::Files);
    if (volumes.isEmpty()) {
        state.SkipWithError("no volume");
        return;
    }
    const QString script = QStringLiteral("cp %1 %2").arg(quoted(f.sets.filePath(volumes.first())),
                                                         quoted(f.program.filePath(QStringLiteral("copy.mdb"))));
    for (auto _ : state) {
        if (!shell(script))
            state.SkipWithError("cp failed");
    }
}
BENCHMARK(BM_CopyWithSystemTools)->Unit(benchmark::kMillisecond);

} // namespace

// Generates main(), which by default runs the benchmarks in the order they were registered.
BENCHMARK_MAIN();
