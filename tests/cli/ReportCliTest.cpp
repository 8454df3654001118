// The files a report writes, and what it does to the database: a PDF or CSV
// is complete or not written, and a report changes no file it cannot write.
#include "database/Database.h"
#include "tests/cli/CliRun.h"
#include "tests/support/FileFixtures.h"
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace devires;
using namespace Qt::StringLiterals;

namespace {

// A program folder (`folder`) with races 91 and 92 of week 20, three
// pigeons entered in 91; the layouts are the installed program folder's.
struct ReportFolder {
    explicit ReportFolder(const QString &folder) : path(folder)
    {
        EXPECT_EQ(run({u"init"_s}).rc, 0);
        Database db;
        EXPECT_TRUE(db.open(QDir(path).filePath(u"medldata.mdb"_s)));
        for (const char *sql : {
                 "INSERT INTO Stationer VALUES ('001', 'Hamborg', 300)",
                 "INSERT INTO Kapflyvninger (Uge, Farvekode, Station) VALUES (20, '91', '001'), (20, '92', '001')",
                 "INSERT INTO Duer VALUES ('050-20-0012', 'A', -1, 0), ('050-20-0013', 'U', -1, 0),"
                 " ('050-20-0014', 'X', -1, 0)",
                 "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0012'),"
                 " (20, '91', '050-20-0013'), (20, '91', '050-20-0014')",
             })
            EXPECT_TRUE(db.execute(QString::fromLatin1(sql))) << db.lastError().description.toStdString();
    }
    // The program itself: a PDF is drawn offscreen, as on a machine without a display.
    CliRun run(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"QT_QPA_PLATFORM"_s);
        env.remove(u"DISPLAY"_s);
        static const QTemporaryDir runtime; // a folder of the user's own, as Qt expects
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DEVIRES_PROGRAM_DIR "/devires"), QStringList{u"--folder"_s, path} + args);
        if (!p.waitForFinished(60000))
            return {-1, QString(), u"the program did not finish"_s};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The stored query's text as the file holds it.
    QString storedQuery(const QString &name) const
    {
        Database db;
        EXPECT_TRUE(db.openReadOnly(QDir(path).filePath(u"medldata.mdb"_s)));
        return db.storedQuerySql(name).value_or(u"<missing>"_s);
    }

    QString path;
};

// A report refused for its target has changed nothing: the stored query
// keeps its text, no file is left, and the user is told in Danish why.
TEST(ReportCli, AReportIntoAMissingFolderChangesNothing)
{
    QTemporaryDir dir;
    const ReportFolder folder(dir.path());
    const QString before = folder.storedQuery(u"Q_Anmeld"_s);
    const QString missing = dir.filePath(u"mangler"_s);
    for (const char *option : {"--pdf", "--csv"}) {
        SCOPED_TRACE(option);
        const QString target = QDir(missing).filePath(u"a.pdf"_s);
        const CliRun r = folder.run({u"report"_s, u"anmeld"_s, u"--week"_s, u"20"_s, QString::fromLatin1(option), target});
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, u"Fejl: Mappen %1 findes ikke, så filen %2 kan ikke skrives.\n"_s.arg(missing, target));
        EXPECT_EQ(folder.storedQuery(u"Q_Anmeld"_s), before);
    }
    EXPECT_EQ(namesIn(dir.path()), QStringList{u"medldata.mdb"_s});
}

// On a drive with room for all but the last part of the PDF, the old PDF
// stays as it was and the run fails: the failure of the writer's last write
// is seen as any other.
TEST(ReportCli, APdfThatDoesNotFitLeavesTheOldOne)
{
    QTemporaryDir dir;
    const ReportFolder folder(dir.path());
    const QStringList report{u"report"_s, u"journal"_s, u"--week"_s, u"20"_s, u"--pdf"_s};
    const QString whole = dir.filePath(u"whole.pdf"_s);
    ASSERT_EQ(folder.run(report + QStringList{whole}).rc, 0);
    const qint64 size = QFileInfo(whole).size();

    TmpfsMount drive(4 * size + (1 << 20));
    if (!drive.mounted())
        GTEST_SKIP() << drive.why().toStdString();
    const QString pdf = drive.filePath(u"a.pdf"_s);
    const QByteArray old = "%PDF-1.4\n% the good report of last week\n%%EOF\n";
    put(pdf, old);
    // Whole pages of the drive up to the last one the new file needs.
    const qint64 room = (size - 1) / 4096 * 4096;
    put(drive.filePath(u"fyld"_s), QByteArray(drive.room() - room, 'x'));
    ASSERT_EQ(drive.room(), room);

    const CliRun r = folder.run(report + QStringList{pdf});
    EXPECT_EQ(r.rc, 1) << r.out.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, u"Fejl: Disken er fuld. Filen %1 kunne ikke skrives færdig.\n"_s.arg(pdf));
    EXPECT_EQ(contentOf(pdf), old);
    EXPECT_EQ(namesIn(drive.path()), (QStringList{u"a.pdf"_s, u"fyld"_s}));

    // With room, the same run replaces it whole.
    ASSERT_TRUE(QFile::remove(drive.filePath(u"fyld"_s)));
    const CliRun again = folder.run(report + QStringList{pdf});
    EXPECT_EQ(again.rc, 0) << again.err.toStdString();
    EXPECT_EQ(contentOf(pdf).size(), size);
    EXPECT_TRUE(contentOf(pdf).trimmed().endsWith("%%EOF"));
}

// A database on a write-protected or full drive prints all the same: the
// rows come from the report's own statement, the stored query keeps its
// text, and the file is as it was.
TEST(ReportCli, AReportFromADatabaseThatTakesNoWritePrints)
{
    const struct {
        const char *why;
        std::function<bool(TmpfsMount &)> takeNoWrites;
    } cases[] = {
        {"a write-protected drive", [](TmpfsMount &drive) { return drive.makeReadOnly(); }},
        {"a full drive",
         [](TmpfsMount &drive) {
             put(drive.filePath(u"fyld"_s), QByteArray(drive.room(), 'x'));
             return drive.room() == 0;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        TmpfsMount drive(4 << 20);
        if (!drive.mounted())
            GTEST_SKIP() << drive.why().toStdString();
        const ReportFolder folder(drive.path());
        const QString before = folder.storedQuery(u"Q_Anmeld"_s);
        const QByteArray database = contentOf(drive.filePath(u"medldata.mdb"_s));
        ASSERT_TRUE(c.takeNoWrites(drive));

        const QString csv = dir.filePath(u"rows.csv"_s);
        CliRun r = folder.run({u"report"_s, u"anmeld"_s, u"--week"_s, u"20"_s, u"--race"_s, u"91"_s, u"--csv"_s, csv});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QString());
        const QStringList lines = QString::fromUtf8(contentOf(csv)).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), 1 + 27);
        EXPECT_TRUE(lines.value(1).startsWith(u"0,20,91,Hamborg,,0012,050-20-0012,A,"_s)) << lines.value(1).toStdString();

        const QString pdf = dir.filePath(u"a.pdf"_s);
        r = folder.run({u"report"_s, u"journal"_s, u"--week"_s, u"20"_s, u"--pdf"_s, pdf});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, u"Skrevet: %1 (2 sider)\n"_s.arg(pdf));
        EXPECT_EQ(folder.storedQuery(u"Q_Anmeld"_s), before);
        EXPECT_EQ(contentOf(drive.filePath(u"medldata.mdb"_s)), database);
    }
}

} // namespace
