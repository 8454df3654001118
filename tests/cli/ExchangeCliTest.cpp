/*
 * Runs the command-line program against a temporary folder set up by ExchangeFolder and checks
 * exit codes, messages and the files and tables left behind. The first test follows a programme
 * import, an export of one week and the undo of the import. The next two map drive A: in
 * CONFIG.INI and check that an export or backup onto it never empties the program folder, and that
 * a separate diskette folder is emptied only with --yes. The last checks refused files, the
 * season-start question and usage errors.
 */
#include "tests/cli/ExchangeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each step runs on the same folder, so the order matters: the export needs the imported pigeon,
// and the undo needs the import that was made with --yes.
TEST(ExchangeCli, ImportExportAndUndo)
{
    ExchangeFolder f;
    const QString file = f.write(u"SLAG007.TXT"_s, Programme);
    // A database without identity asks; the default answer is No.
    CliRun r = f.run({u"import-programme"_s, file});
    // The question is answered No by default, so the command ends with exit code 1.
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.count(u"Slag er ikke tidligere identificeret."_s), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(u"Fejl: Der er ikke importeret noget.\n"_s)) << r.err.toStdString();

    r = f.run({u"--yes"_s, u"import-programme"_s, file});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"Importeret: "_s + file + u'\n');
    EXPECT_EQ(f.query(u"SELECT Foreningsnavn, Ringnummer FROM Generelt, Duer"_s),
              u"Foreningsnavn,Ringnummer\nBrevdueforeningen Øst,050-20-0010\n"_s);

    // Entering the imported pigeon in race 91 of week 20 gives the export a line to write. The
    // export file is then compared byte for byte, including its CRLF line endings.
    ASSERT_EQ(f.run({u"query"_s, u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0010')"_s}).rc, 0);
    r = f.run({u"export"_s, u"--week"_s, u"20"_s, u"--to"_s, f.dir.filePath(u"ud"_s)});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QString exported = f.dir.filePath(u"ud/ANM00720.TXT"_s);
    EXPECT_EQ(r.out, u"Eksport færdig. Data eksporteret til "_s + exported + u".\n"_s);
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("00070123\r\n12091050-20-0010                    \r\n"));

    // The undo asks, No by default; --yes puts the database from before the import back.
    EXPECT_EQ(f.run({u"undo-import"_s}).rc, 1);
    r = f.run({u"--yes"_s, u"undo-import"_s});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // The undo leaves no pigeons, and Generelt has its Slagnr back at NULL, so the database is
    // again one without identity.
    EXPECT_EQ(f.query(u"SELECT count(*) AS n FROM Duer"_s), u"n\n0\n"_s);
    EXPECT_EQ(f.query(u"SELECT count(*) AS n FROM Generelt WHERE Slagnr IS NULL"_s), u"n\n1\n"_s);
}

// With A: mapped to the program folder, an export onto A:\ would empty it:
// the drive is refused before any question, with --yes as without. A
// diskette drive of its own is emptied only on --yes: without it the
// question is answered No and the diskette stays as it was.
TEST(ExchangeCli, AnExportEmptiesNoDriveWithoutYesAndNeverTheProgramFolder)
{
    ExchangeFolder f;
    ASSERT_EQ(f.run({u"--yes"_s, u"import-programme"_s, f.write(u"SLAG007.TXT"_s, Programme)}).rc, 0);
    const QString config = f.dir.filePath(u"CONFIG.INI"_s);
    // The file is opened with Truncate, so each call replaces the whole CONFIG.INI and with it any
    // earlier mapping of A:.
    const auto mapA = [&](const QString &folder) {
        QFile ini(config);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Generelt]\r\nLand=DK\r\n[Drev]\r\nA=" + QFile::encodeName(folder) + "\r\n");
    };
    mapA(f.dir.path());
    // This list is taken after the import, so it holds medldata-før-import.mdb too. Each pass
    // below compares against it, which shows that no file was deleted or added.
    const QStringList programFiles = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(programFiles.contains(u"medldata.mdb"_s));
    ASSERT_TRUE(programFiles.contains(u"medldata-før-import.mdb"_s));
    // The empty string stands for running with no answer flag at all. All three passes must be
    // refused the same way, before any question is asked.
    for (const QString &answer : {u"--yes"_s, u"--no"_s, QString()}) {
        SCOPED_TRACE(answer.toStdString());
        QStringList args{u"export"_s, u"--week"_s, u"20"_s, u"--to"_s, u"A:\\"_s};
        if (!answer.isEmpty())
            args.prepend(answer);
        const CliRun r = f.run(args);
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, u"Fejl: Drev A: kan ikke tømmes, for der ligger programmets egne filer (CONFIG.INI). "
                          "Der er ikke slettet noget, og der er ikke eksporteret noget.\n"_s);
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name), programFiles);
    }

    const QString diskette = f.dir.filePath(u"diskette"_s);
    ASSERT_TRUE(QDir().mkpath(diskette));
    mapA(diskette);
    // Having a file makes the diskette non-empty, which is what triggers the overwrite question.
    f.write(u"diskette/GAMMEL.TXT"_s, "old");
    CliRun r = f.run({u"export"_s, u"--week"_s, u"20"_s, u"--to"_s, u"A:\\"_s});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.startsWith(u"Overskriv: Diskette er ikke tom. Ønskes diskette overskrevet?\n"_s)) << r.err.toStdString();
    // Without --yes the answer is No, so the old file is still the only one there.
    EXPECT_EQ(QDir(diskette).entryList(QDir::Files), QStringList{u"GAMMEL.TXT"_s});

    r = f.run({u"--yes"_s, u"export"_s, u"--week"_s, u"20"_s, u"--to"_s, u"A:\\"_s});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"Eksport færdig. Data eksporteret til A:\\ANM00720.TXT.\n"_s);
    // With --yes the old file is removed and only the export file is left.
    EXPECT_EQ(QDir(diskette).entryList(QDir::Files), QStringList{u"ANM00720.TXT"_s});
}

TEST(ExchangeCli, ABackupToADriveMappedToTheProgramFolderDeletesNothing)
{
    ExchangeFolder f;
    QFile ini(f.dir.filePath(u"CONFIG.INI"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Generelt]\r\nLand=DK\r\n[Drev]\r\nA=" + QFile::encodeName(f.dir.path()) + "\r\n");
    ini.close();
    const QStringList programFiles = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(programFiles.contains(u"medldata.mdb"_s));
    // Both spellings of the drive must be recognised as the mapped A: and refused.
    for (const QString &drive : {u"A:\\"_s, u"a:"_s}) {
        SCOPED_TRACE(drive.toStdString());
        const CliRun r = f.run({u"--yes"_s, u"backup"_s, drive});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(u"Drev A: kan ikke tømmes, for der ligger programmets egne filer (CONFIG.INI). "
                                   "Der er ikke slettet noget, og der er ikke taget backup."_s))
            << r.err.toStdString();
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files, QDir::Name), programFiles);
    }
}

TEST(ExchangeCli, RefusalsAndUsage)
{
    ExchangeFolder f;
    // Both importers reject this line with the same format error.
    const QString bad = f.write(u"BAD.TXT"_s, "0    0123Klub\r\n");
    CliRun r = f.run({u"--yes"_s, u"import-programme"_s, bad});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, u"Fejl: Ugyldigt filformat.\n"_s);
    r = f.run({u"--yes"_s, u"import-results"_s, bad});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, u"Fejl: Ugyldigt filformat.\n"_s);

    const QString results = f.write(u"RES.TXT"_s, Results);
    r = f.run({u"--yes"_s, u"import-results"_s, results});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    // A valid results file adds exactly one row to Statistik.
    EXPECT_EQ(f.query(u"SELECT count(*) AS n FROM Statistik"_s), u"n\n1\n"_s);

    // Season start asks once more; without --yes nothing is cleared.
    f.run({u"query"_s, u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (20, '91', '050-20-0010')"_s});
    // A season start would clear all entries. Without --yes the answer is No, so the entry
    // inserted just before is still there.
    r = f.run({u"import-programme"_s, f.write(u"SLAG007.TXT"_s, Programme), u"--season-start"_s});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(u"Ved sæsonstart slettes alle anmeldelser"_s)) << r.err.toStdString();
    EXPECT_EQ(f.query(u"SELECT count(*) AS n FROM Deltagere"_s), u"n\n1\n"_s);

    const struct {
        const char *why;
        QStringList args;
    } usage[] = {
        {"import without a file", {u"import-programme"_s}},
        {"two files", {u"import-results"_s, u"a"_s, u"b"_s}},
        {"export without a folder", {u"export"_s, u"--week"_s, u"20"_s}},
        {"a week that is no number", {u"export"_s, u"--week"_s, u"2x"_s, u"--to"_s, u"."_s}},
        {"undo with an argument", {u"undo-import"_s, u"x"_s}},
    };
    // Usage errors exit with 2, which keeps them apart from the exit code 1 that refusals give.
    for (const auto &c : usage)
        EXPECT_EQ(f.run(c.args).rc, 2) << c.why;
}

} // namespace
