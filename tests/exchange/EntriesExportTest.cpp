#include "ExchangeFixture.h"

#include "exchange/EntriesExport.h"
#include "exchange/ProgrammeImport.h"
#include "tests/support/FileFixtures.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class EntriesExportTest : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Drives C: and A: are folders of the test.
        QDir(dir.path()).mkpath(u"c/Data"_s);
        QDir(dir.path()).mkpath(u"a"_s);
        writeFile({u"[Drev]"_s, u"A="_s + dir.filePath(u"a"_s), u"C="_s + dir.filePath(u"c"_s)}, u"CONFIG.INI"_s);
    }
    QByteArray read(const QString &relative)
    {
        QFile file(dir.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    Outcome exportWeek(const QString &week, const QString &folder, ScriptedMessages &answers)
    {
        return EntriesExport(session, answers).run(week, folder);
    }
};

// The round trip: a programme is imported, pigeons are entered with games,
// and the file exported is the one written here by hand, byte for byte.
TEST_F(EntriesExportTest, RoundTripGivesTheFileByteForByte)
{
    const QString race = u"01500000200000100002010003005000050"_s; // station to the end
    ASSERT_TRUE(ProgrammeImport(session, messages)
                    .run(programme({u"40150123456Hamborg"_s, u"51891"_s + race.left(3) + u"150515"_s + u"0730L"_s
                                        + u"XXXX    "_s + race.mid(3),
                                    u"51892"_s + u"015150515"_s + u"0730L        "_s + race.mid(3),
                                    u"6049-20-0010AX"_s, u"6050-20-0020UX"_s, u"6050-20-0030XX"_s}),
                         false)
                    .ok())
        << messages.texts().join(u'|').toStdString();
    ASSERT_EQ(count(u"Kapflyvninger"_s), 2);
    const auto enter = [&](const char *values) {
        exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue, SektionA, SektionB, GruppeA, GruppeB,"
             " Pulje, Elite, Z_spil, R_spil, Forening, DueMarkering) VALUES (%1)"_s.arg(QString::fromUtf8(values)));
    };
    enter("18, '91', '050-20-0030', -1, 2, NULL, 1, NULL, -1, 0, -1, 0, 'ØSTER', -1");
    enter("18, '91', '049-20-0010', 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, NULL, 0");
    enter("18, '92', '050-20-0020', 0, NULL, 3, NULL, 6, 0, -1, 0, -1, 'ABCDEFGHIJKL', 0");
    enter("18, '95', '050-20-0020', 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, NULL, 0"); // no such race
    enter("19, '91', '050-20-0020', 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, NULL, 0"); // another week
    exec(u"INSERT INTO Slagspil VALUES (18, '92'), (18, '95'), (19, '91')"_s);

    const Outcome o = exportWeek(u"18"_s, u"C:\\Data"_s, messages);
    ASSERT_TRUE(o.ok()) << o.message().toStdString();
    EXPECT_EQ(o.text, u"Eksport færdig. Data eksporteret til C:\\Data\\ANM00718.TXT."_s);
    EXPECT_EQ(o.icon, Messages::Icon::Information);
    EXPECT_EQ(session.currentWeek, 18);
    const QByteArray expected = "00070123\r\n"
                                "11891049-20-0010                    \r\n"
                                "11891050-20-0030S2 1 P Z \xd8STER     X\r\n"
                                "11892050-20-0020  3 6 E RABCDEFGHIJKL \r\n"
                                "21892\r\n";
    EXPECT_EQ(read(u"c/Data/ANM00718.TXT"_s), expected);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"c/Data/ANM00718.TXT.ny"_s)));
}

TEST_F(EntriesExportTest, NamesWeeksAndTheLoftNumber)
{
    const struct {
        const char *why;
        const char *sql;
        QString week;
        QString file;
        QByteArray content;
    } cases[] = {
        {"a week without entries gives the header alone", "", u"30"_s, u"c/Data/ANM00730.TXT"_s, "00070123\r\n"},
        {"week 7 typed as one digit", "INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (7, '91');"
                                      "INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (7, '91', '050-20-0010')",
         u"7"_s, u"c/Data/ANM00707.TXT"_s, "00070123\r\n10791050-20-0010                    \r\n"},
        {"a loft number stored as 7", "UPDATE Generelt SET Slagnr = '7'", u"30"_s, u"c/Data/ANM00730.TXT"_s, "00070123\r\n"},
        {"a Null loft number and club", "UPDATE Generelt SET Slagnr = NULL, Foreningsnr = NULL", u"30"_s,
         u"c/Data/ANM00030.TXT"_s, "0000\r\n"},
    };
    for (const auto &c : cases) {
        for (const QString &sql : QString::fromUtf8(c.sql).split(u';', Qt::SkipEmptyParts))
            exec(sql);
        const Outcome o = exportWeek(c.week, u"C:\\Data\\"_s, messages);
        ASSERT_TRUE(o.ok()) << c.why << ": " << o.message().toStdString();
        EXPECT_EQ(read(c.file), c.content) << c.why;
        QFile::remove(dir.filePath(c.file));
    }
    EXPECT_EQ(exportWeek(QString(), u"C:\\Data"_s, messages).text, u"Angiv uge."_s);
    // A loft number from a file never leads the file into another folder.
    exec(u"UPDATE Generelt SET Slagnr = '../'"_s);
    const Outcome unsafe = exportWeek(u"30"_s, u"C:\\Data"_s, messages);
    EXPECT_EQ(unsafe.status, Outcome::Status::Failed);
    EXPECT_EQ(unsafe.text, u"Slagnummeret \"../\" kan ikke bruges i et filnavn."_s);
    EXPECT_EQ(QDir(dir.filePath(u"c"_s)).entryList(QDir::Files), QStringList());
}

// A colour code kept raw from the programme file with a space beside its
// digit is written as the club program reads it, in both kinds of records.
TEST_F(EntriesExportTest, ColourCodesAreWrittenWithTwoDigits)
{
    exec(u"INSERT INTO Kapflyvninger (Uge, Farvekode) VALUES (22, ' 5'), (22, '6 ')"_s);
    exec(u"INSERT INTO Deltagere (Uge, Farvekode, Ringnummer) VALUES (22, ' 5', '050-20-0010'), (22, '6 ', '050-20-0020')"_s);
    exec(u"INSERT INTO Slagspil VALUES (22, ' 5'), (22, '6 ')"_s);
    ASSERT_TRUE(exportWeek(u"22"_s, u"C:\\Data"_s, messages).ok());
    EXPECT_EQ(read(u"c/Data/ANM00722.TXT"_s), QByteArray("00070123\r\n"
                                                          "12205050-20-0010                    \r\n"
                                                          "12206050-20-0020                    \r\n"
                                                          "22205\r\n"
                                                          "22206\r\n"));
}

// Text that another tool wrote into the database and that the file's code
// page cannot carry stops the export: no file, and never a "?" in its place.
TEST_F(EntriesExportTest, TextTheCodePageCannotCarryIsRefusedByName)
{
    const struct {
        const char *why;
        const char *sql;
        const char *undo;
        QString message;
    } cases[] = {
        {"a club with Polish letters", "UPDATE Deltagere SET Forening = 'ŁÓDŹ' WHERE Uge = 20 AND Farvekode = '91'",
         "UPDATE Deltagere SET Forening = NULL",
         u"Ringnummer 050-20-0010 kan ikke eksporteres: feltet Forening har tegnet \"Ł\", som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
        {"Greek mu is not the micro sign", "UPDATE Deltagere SET Forening = 'Μ' WHERE Farvekode = '94'",
         "UPDATE Deltagere SET Forening = NULL",
         u"Ringnummer 050-20-0020 kan ikke eksporteres: feltet Forening har tegnet \"Μ\", som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
        {"a character outside the basic plane is named whole", "UPDATE Generelt SET Foreningsnr = '01🕊'",
         "UPDATE Generelt SET Foreningsnr = '0123'",
         u"Slaginfo kan ikke eksporteres: feltet Foreningsnr har tegnet \"🕊\", som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
        // A NUL would cut the file's name short ("ANM") while the message
        // named another ("ANM   20.TXT").
        {"a NUL in the loft number", "UPDATE Generelt SET Slagnr = char(0, 0, 55)", "UPDATE Generelt SET Slagnr = '007'",
         u"Slaginfo kan ikke eksporteres: feltet Slagnr har et styretegn (tegnkode 0), som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
        {"a CR would end the record", "UPDATE Deltagere SET Forening = 'ØST' || char(13) WHERE Farvekode = '91'",
         "UPDATE Deltagere SET Forening = NULL",
         u"Ringnummer 050-20-0010 kan ikke eksporteres: feltet Forening har et styretegn (tegnkode 13), som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
        {"a tab in a ring number, shown as ?", "UPDATE Deltagere SET Ringnummer = '050-20' || char(9) || '0020' WHERE Farvekode = '94'",
         "UPDATE Deltagere SET Ringnummer = '050-20-0020' WHERE Farvekode = '94'",
         u"Ringnummer 050-20?0020 kan ikke eksporteres: feltet Ringnummer har et styretegn (tegnkode 9), som filen til "
         "foreningsprogrammet ikke kan rumme. Der er ikke skrevet nogen fil."_s},
    };
    for (const auto &c : cases) {
        exec(QString::fromUtf8(c.sql));
        const Outcome o = exportWeek(u"20"_s, u"C:\\Data"_s, messages);
        EXPECT_EQ(o.status, Outcome::Status::Failed) << c.why;
        EXPECT_EQ(o.text, c.message) << c.why;
        EXPECT_EQ(QDir(dir.filePath(u"c/Data"_s)).entryList(QDir::Files), QStringList()) << c.why;
        exec(QString::fromUtf8(c.undo));
    }
    // The micro sign is a letter of the code page.
    exec(u"UPDATE Deltagere SET Forening = 'µ' WHERE Farvekode = '94'"_s);
    ASSERT_TRUE(exportWeek(u"20"_s, u"C:\\Data"_s, messages).ok());
    EXPECT_TRUE(read(u"c/Data/ANM00720.TXT"_s).contains("050-20-0020" + QByteArray(9, ' ') + "\xb5" + QByteArray(9, ' ') + " \r\n"));
}

TEST_F(EntriesExportTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    writeBytes("gammel", u"c/Data/ANM00720.TXT"_s);
    ScriptedMessages no({Messages::No});
    const Outcome refused = exportWeek(u"20"_s, u"C:\\Data"_s, no);
    EXPECT_EQ(refused.status, Outcome::Status::Refused);
    ASSERT_EQ(no.shown().size(), 1);
    EXPECT_EQ(no.shown()[0].title, u"Overskriv"_s);
    EXPECT_EQ(no.shown()[0].text, u"Filen C:\\Data\\ANM00720.TXT findes allerede. Ønskes filen overskrevet?"_s);
    EXPECT_EQ(no.shown()[0].defaultButton, Messages::Yes);
    EXPECT_EQ(read(u"c/Data/ANM00720.TXT"_s), QByteArray("gammel"));

    ScriptedMessages yes({Messages::Yes});
    ASSERT_TRUE(exportWeek(u"20"_s, u"C:\\Data"_s, yes).ok());
    EXPECT_TRUE(read(u"c/Data/ANM00720.TXT"_s).startsWith("00070123\r\n1209"));
}

TEST_F(EntriesExportTest, TheRootOfADisketteIsEmptiedAfterYes)
{
    // An empty diskette asks nothing.
    ScriptedMessages quiet;
    ASSERT_TRUE(exportWeek(u"20"_s, u"a:\\"_s, quiet).ok());
    EXPECT_TRUE(quiet.shown().isEmpty());

    QDir(dir.path()).mkpath(u"a/Mappe"_s);
    writeBytes("x", u"a/Mappe/inde.txt"_s);
    ScriptedMessages no({Messages::No});
    EXPECT_EQ(exportWeek(u"21"_s, u"A:\\"_s, no).status, Outcome::Status::Refused);
    ASSERT_EQ(no.shown().size(), 1);
    EXPECT_EQ(no.shown()[0].text, u"Diskette er ikke tom. Ønskes diskette overskrevet?"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"a/ANM00720.TXT"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a/ANM00721.TXT"_s)));

    ScriptedMessages yes({Messages::Yes});
    ASSERT_TRUE(exportWeek(u"21"_s, u"A:\\"_s, yes).ok());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a/ANM00720.TXT"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"a/ANM00721.TXT"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"a/Mappe/inde.txt"_s))); // folders are not entered

    // A subfolder of A: is no diskette.
    ScriptedMessages sub;
    ASSERT_TRUE(exportWeek(u"21"_s, u"A:\\Mappe"_s, sub).ok());
    EXPECT_TRUE(sub.shown().isEmpty());
}

// A drive mapped to the program folder, or to a folder that holds the
// program's files or a database, is never emptied: it is refused before
// the question, so no answer can delete them. A backup set on a diskette
// is the diskette's own and is asked about as ever.
TEST_F(EntriesExportTest, ADriveThatHoldsTheProgramsFilesIsNeverEmptied)
{
    const QByteArray sqlite("SQLite format 3\0...", 20);
    const struct {
        const char *why;
        const char *file; // put into the drive's root, or none for the program folder itself
        QByteArray content;
        const char *named;
    } refused[] = {
        {"the program folder itself", nullptr, {}, "CONFIG.INI"},
        {"a database", "MEDLDATA.MDB", sqlite, "MEDLDATA.MDB"},
        {"the copy kept by a restore", "medldata-før-gendannelse.mdb", sqlite, "medldata-før-gendannelse.mdb"},
        {"the template", "TOM.MDB", sqlite, "TOM.MDB"},
        {"a report layout", "ANMELD.RPT", "<report/>", "ANMELD.RPT"},
        {"the remembered choices", "ZEFMEDL.INI", "[Eksport]", "ZEFMEDL.INI"},
        {"a database under another name", "kopi.dat", sqlite, "kopi.dat"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.why);
        QTemporaryDir drive;
        const QString root = c.file ? drive.path() : dir.path();
        if (c.file)
            put(drive.filePath(QString::fromUtf8(c.file)), c.content);
        put(drive.filePath(u"GAMMEL.TXT"_s), "old");
        writeFile({u"[Drev]"_s, u"A="_s + root}, u"CONFIG.INI"_s);
        const QStringList before = namesIn(root);
        ScriptedMessages yes({Messages::Yes, Messages::Yes});
        const Outcome o = exportWeek(u"20"_s, u"A:\\"_s, yes);
        EXPECT_EQ(o.status, Outcome::Status::Refused);
        EXPECT_EQ(o.text, u"Drev A: kan ikke tømmes, for der ligger programmets egne filer (%1). Der er ikke slettet "
                          "noget, og der er ikke eksporteret noget."_s.arg(QString::fromUtf8(c.named)));
        EXPECT_TRUE(yes.shown().isEmpty());
        EXPECT_EQ(namesIn(root), before);
        EXPECT_EQ(namesIn(drive.path()).size(), c.file ? 2 : 1);
    }

    // Nor is a pipe read to see whether it is a database: it would never answer.
    QTemporaryDir drive;
    put(drive.filePath(u"BKUP1213.001"_s), sqlite);
    put(drive.filePath(u"BKUP.CNT"_s), {});
    ASSERT_EQ(::mkfifo(QFile::encodeName(drive.filePath(u"pipe"_s)).constData(), 0600), 0);
    writeFile({u"[Drev]"_s, u"A="_s + drive.path()}, u"CONFIG.INI"_s);
    ScriptedMessages yes({Messages::Yes});
    ASSERT_TRUE(exportWeek(u"20"_s, u"A:\\"_s, yes).ok());
    ASSERT_EQ(yes.shown().size(), 1);
    EXPECT_EQ(yes.shown()[0].text, u"Diskette er ikke tom. Ønskes diskette overskrevet?"_s);
    EXPECT_TRUE(yes.shown()[0].yesDeletes);
    EXPECT_EQ(namesIn(drive.path()), QStringList{u"ANM00720.TXT"_s});
}

// The entries file is written whole or not at all: a full drive says so in
// Danish and leaves the file that was there; a link planted beside the
// target, or the target itself a link, never leads the write elsewhere.
TEST_F(EntriesExportTest, AFullDriveOrAPlantedLinkLeavesEveryFileAsItWas)
{
    writeBytes("gammel", u"c/Data/ANM00720.TXT"_s);
    FillingMedium full(20);
    ScriptedMessages yes({Messages::Yes, Messages::Yes});
    const Outcome o = EntriesExport(session, yes, &full).run(u"20"_s, u"C:\\Data"_s);
    EXPECT_EQ(o.status, Outcome::Status::Failed);
    EXPECT_EQ(o.message(), u"Disken er fuld. Filen %1 kunne ikke skrives færdig."_s
                               .arg(QDir::toNativeSeparators(dir.filePath(u"c/Data/ANM00720.TXT"_s))));
    EXPECT_EQ(read(u"c/Data/ANM00720.TXT"_s), QByteArray("gammel"));
    EXPECT_EQ(namesIn(dir.filePath(u"c/Data"_s)), QStringList{u"ANM00720.TXT"_s});

    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u"andet"_s);
    put(outside, "keep me");
    const QString target = dir.filePath(u"c/Data/ANM00720.TXT"_s);
    ASSERT_TRUE(QFile::link(outside, target + u".ny"_s));
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::link(outside, target));
    ASSERT_TRUE(exportWeek(u"20"_s, u"C:\\Data"_s, yes).ok());
    EXPECT_EQ(contentOf(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_TRUE(read(u"c/Data/ANM00720.TXT"_s).startsWith("00070123\r\n"));
}

TEST_F(EntriesExportTest, AFailedWriteLeavesWhatWasThere)
{
    // A folder in the place of the file: the rename cannot replace it.
    QDir(dir.path()).mkpath(u"c/Data/ANM00720.TXT/x"_s);
    ScriptedMessages yes({Messages::Yes});
    const Outcome o = exportWeek(u"20"_s, u"C:\\Data"_s, yes);
    EXPECT_EQ(o.status, Outcome::Status::Failed);
    EXPECT_TRUE(QFileInfo(dir.filePath(u"c/Data/ANM00720.TXT/x"_s)).isDir());
    EXPECT_EQ(QDir(dir.filePath(u"c/Data"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"ANM00720.TXT"_s}); // no work file left beside it
}

} // namespace
