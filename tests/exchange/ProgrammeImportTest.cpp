/*
 * Tests the import of a club's programme file into the member database. Bad headers are refused
 * before anything is written. The import asks about the loft identity and the season start, and
 * converts each record into its table. A failing body leaves every table as it was. Each test
 * writes a file into the fixture's folder, runs ProgrammeImport with scripted answers and compares
 * the database afterwards. The first character of each line, the tag, picks the record type: 2
 * marking limits, 3 stakes, 4 stations, 5 races, 6 pigeons, 7 the section; other lines are
 * skipped.
 */
#include "ExchangeFixture.h"

#include "exchange/ProgrammeImport.h"
#include "support/FileNames.h"

using namespace Qt::StringLiterals;

namespace {

// A race record of 63 characters: week 20, colour code 91, station 001,
// released 15 May 2015 at 07:30, limit letter L, pool, zone and loft game S
// offered, fees 15.00 + 2.00 + 1.00, 2 free pigeons, at most 10 pigeons,
// 3 sport pigeons, 5 markings, loft-game fee 0.50.
const QString Race63 = u"520910011505150730LX X X   001500000200000100002010003005000050"_s;
// Stakes: seventeen amounts of three columns after "3D".
const QString StakesD = u"3d001002003004005006007008009010011012013014015016017"_s;
// Marking-limit record: tag 2, then five two-digit numbers 08 06 03 05 04, stored as Sport_ZEF_L
// 8, Sport_ZEF_M 6, Sport_ZEF 3, Sport_Sektion 5 and Sport_Privat 4.
const QString Limits = u"20806030504"_s;

class ProgrammeImportTest : public ExchangeFixture {
protected:
    Outcome import(const QStringList &body, bool seasonStart = false)
    {
        // The body always follows the fixture's own headers, so no identity question is asked
        // unless a test has changed the stored identity.
        return ProgrammeImport(session, messages).run(programme(body), seasonStart);
    }
    Value race(const QString &field)
    {
        // Quoted as an identifier, so field names such as Tillæg_Due can be passed as they stand.
        return scalar(u"SELECT \"%1\" FROM Kapflyvninger WHERE Uge = 20 AND Farvekode = '91'"_s.arg(field));
    }
};

TEST_F(ProgrammeImportTest, BadHeadersAreRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char *why;
        QStringList lines;
    } cases[] = {
        {"an empty file", {}},
        {"no loft header", {ClubHeader}},
        {"a club header of 8 characters", {u"0    012"_s, LoftHeader}},
        {"a loft header of 3 characters", {ClubHeader, u"100"_s}},
        {"the club header's tag is not 0", {u"X    0123Klub"_s, LoftHeader}},
        {"the loft header's tag is not 1", {ClubHeader, u"2007Slag"_s}},
    };
    // Taken once: no case may change anything, so every case is compared with the same content.
    const QStringList before = content();
    for (const auto &c : cases) {
        messages.clear();
        const Outcome o = ProgrammeImport(session, messages).run(writeFile(c.lines), false);
        EXPECT_EQ(o.status, Outcome::Status::Refused) << c.why;
        EXPECT_EQ(o.text, u"Ugyldigt filformat."_s) << c.why;
        // A header error comes back only in the outcome; no message is shown.
        EXPECT_TRUE(messages.shown().isEmpty()) << c.why;
        EXPECT_EQ(content(), before) << c.why;
    }
}

TEST_F(ProgrammeImportTest, HeadersOnlyReplaceTheProgrammeAndKeepTheEntries)
{
    bool racesChanged = false;
    // The signal must come even though the body has no race, because the races were emptied.
    QObject::connect(&session.notices, &ChangeNotices::racesChanged, [&] { racesChanged = true; });
    ASSERT_TRUE(import({}).ok());
    // A file of headers only replaces the programme tables with nothing.
    for (const char *table : {"Duer", "Kapflyvninger", "Stationer"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    // Markering keeps its single row with the limits made Null, and Indskud keeps its two rows in
    // their order.
    EXPECT_EQ(count(u"Markering"_s), 1);
    EXPECT_TRUE(scalar(u"SELECT Sport_ZEF FROM Markering"_s).isNull());
    EXPECT_EQ(scalar(u"SELECT group_concat(Regi) FROM (SELECT Regi FROM Indskud ORDER BY rowid)"_s).toText(), u"ZEF,Sektion"_s);
    // Entries, loft games and race comments are not part of the programme, so they stay.
    EXPECT_EQ(count(u"Deltagere"_s), 2);
    EXPECT_EQ(count(u"Slagspil"_s), 1);
    EXPECT_EQ(count(u"Kapflyvninger_X"_s), 1);
    // The stakes in memory follow the emptied table.
    EXPECT_EQ(session.settings.FederationStakes, StakeSet{});
    EXPECT_TRUE(racesChanged);
    // The database as it was before the import is kept as a copy for the undo.
    EXPECT_TRUE(QFile::exists(dir.filePath(FileNames::BeforeImport)));
}

TEST_F(ProgrammeImportTest, LoftIdentityQuestions)
{
    const QString newLoft = u"Slag er ikke tidligere identificeret. Ønsker du at benytte følgende slagidentifikation?"_s;
    const QString changed = u"Slagidentifikation i importfil adskiller sig fra databasen. Ønsker du at opdatere slagidentifikation?"_s;
    const struct {
        const char *why;
        const char *storedSql;
        QString loftHeader;
        Messages::Button answer;
        QString question; // empty: none asked
        QString slagnavn; // stored afterwards
    } cases[] = {
        {"the same identity asks nothing", "", LoftHeader, Messages::No, QString(), u"Hansens Slag"_s},
        {"a database without identity asks", "UPDATE Generelt SET Foreningsnr = NULL, Foreningsnavn = NULL, Slagnr = NULL,"
                                              " Slagnavn = NULL",
         LoftHeader, Messages::Yes, newLoft, u"Hansens Slag"_s},
        {"another loft name asks", "", u"1007Jensens Slag  "_s, Messages::Yes, changed, u"Jensens Slag"_s},
        {"an empty name is stored as Null and compared as empty text", "", u"1007"_s, Messages::Yes, changed, u"NULL"_s},
        {"No changes nothing", "", u"1008Andet Slag"_s, Messages::No, changed, u"Hansens Slag"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case rebuilds the fixture: TearDown, close the database and delete its file, so
        // SetUp can create it again with the original identity.
        TearDown();
        session.memberDb.close();
        QFile::remove(dir.filePath(u"medldata.mdb"_s));
        SetUp();
        // An empty storedSql means the case keeps the fixture's identity.
        if (*c.storedSql)
            exec(QString::fromUtf8(c.storedSql));
        const QStringList before = content();
        ScriptedMessages answers({c.answer});
        const Outcome o = ProgrammeImport(session, answers).run(writeFile({ClubHeader, c.loftHeader}), false);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(answers.shown().isEmpty());
        } else {
            ASSERT_EQ(answers.shown().size(), 1);
            const Messages::Message &m = answers.shown().front();
            EXPECT_EQ(m.title, u"Info"_s);
            EXPECT_EQ(m.icon, Messages::Icon::Question);
            EXPECT_EQ(m.defaultButton, Messages::No);
            // The loft is shown as number, " - ", trimmed name: "1007Jensens Slag  " gives "007 -
            // Jensens Slag".
            const QString loft = c.loftHeader.mid(1, 3) + u" - "_s + c.loftHeader.mid(4).trimmed();
            EXPECT_EQ(m.text, c.question + u"\r\n\r\nForening: 0123 - Brevdueforeningen Øst\r\nSlag: "_s + loft);
        }
        const Value stored = scalar(u"SELECT Slagnavn FROM Generelt"_s);
        // A Null is printed as NULL so the case table can expect it. The header "1007" stores
        // Null, yet compares as empty text against "Hansens Slag", so the question is asked.
        EXPECT_EQ(stored.isNull() ? u"NULL"_s : stored.toText(), c.slagnavn);
        // No to an identity question refuses the whole import and changes nothing.
        if (c.answer == Messages::No && !c.question.isEmpty()) {
            EXPECT_EQ(o.status, Outcome::Status::Refused);
            EXPECT_EQ(content(), before);
        } else {
            EXPECT_TRUE(o.ok()) << o.message().toStdString();
        }
    }
}

TEST_F(ProgrammeImportTest, SeasonStartClearsEntriesOnlyAfterYes)
{
    const QStringList before = content();
    // Yes to the identity question raised by loft 008, then No to the season-start question.
    ScriptedMessages no({Messages::Yes, Messages::No});
    const Outcome refused = ProgrammeImport(session, no).run(writeFile({ClubHeader, u"1008Nyt Slag"_s}), true);
    EXPECT_EQ(refused.status, Outcome::Status::Refused);
    ASSERT_EQ(no.shown().size(), 2);
    EXPECT_EQ(no.shown()[1].title, u"Sæsonstart"_s);
    EXPECT_EQ(no.shown()[1].text, u"Ved sæsonstart slettes alle anmeldelser fra databasen. Ønsker du at fortsætte?"_s);
    EXPECT_EQ(no.shown()[1].defaultButton, Messages::No);
    // Only the new identity stays.
    EXPECT_EQ(scalar(u"SELECT Slagnr FROM Generelt"_s).toText(), u"008"_s);
    QStringList expected = before;
    expected.replaceInStrings(u"|007|Hansens Slag|"_s, u"|008|Nyt Slag|"_s);
    EXPECT_EQ(content(), expected);

    ScriptedMessages yes({Messages::Yes, Messages::Yes});
    // programme() carries loft 007 again, so this run asks about the identity before the season
    // start, and both questions are answered Yes.
    ASSERT_TRUE(ProgrammeImport(session, yes).run(programme({}), true).ok());
    for (const char *table : {"Deltagere", "Slagspil", "Kapflyvninger_X"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    // Statistik holds results, not programme data, so the season start leaves its row.
    EXPECT_EQ(count(u"Statistik"_s), 1); // results are not the programme's
}

TEST_F(ProgrammeImportTest, RecordsAndTheirConversions)
{
    ASSERT_TRUE(import({
                           Limits,
                           StakesD,
                           u"3S001001001001001001001001001001001001001001001001099"_s,
                           u"40010000000Ingen afstand"_s,
                           u"40020123456  Århus Ø  "_s,
                           Race63,
                           u"6050-20-0010AX"_s,
                           u"6050-20-0020U "_s,
                           u"6050-20-0030 X"_s,
                           u"75"_s,
                       })
                    .ok())
        << messages.texts().join(u'|').toStdString();
    // From Limits, the five values 8, 6, 3, 5 and 4 concatenate to "86354".
    EXPECT_EQ(scalar(u"SELECT Sport_ZEF_L || Sport_ZEF_M || Sport_ZEF || Sport_Sektion || Sport_Privat FROM Markering"_s).toText(),
              u"86354"_s);
    EXPECT_EQ(session.settings.Limits.Sport_ZEF_L, 8);
    // A lower-case d fills the federation row; the amounts in order.
    EXPECT_EQ(scalar(u"SELECT A_Klasse1 || ',' || B_Klasse6 || ',' || Slagspil FROM Indskud WHERE Regi = 'ZEF'"_s).toText(),
              u"1,12,17"_s);
    // The settings are read again after the import; the section row's last amount, 099, gives
    // Slagspil 99.
    EXPECT_EQ(session.settings.FederationStakes.Kl_R, 16);
    EXPECT_EQ(session.settings.SectionStakes.Slagspil, 99);
    // Station 001's distance of 0000000 is stored as Null; station 002's "0123456" is read in
    // thousandths as 123.456, and its name is trimmed of the blanks around it.
    EXPECT_TRUE(scalar(u"SELECT Afstand FROM Stationer WHERE Nr = '001'"_s).isNull());
    EXPECT_DOUBLE_EQ(scalar(u"SELECT Afstand FROM Stationer WHERE Nr = '002'"_s).toDouble(), 123.456);
    EXPECT_EQ(scalar(u"SELECT Navn FROM Stationer WHERE Nr = '002'"_s).toText(), u"Århus Ø"_s);

    EXPECT_EQ(race(u"Station"_s).toText(), u"001"_s);
    EXPECT_EQ(race(u"Slipdato"_s).toDate(), QDate(2015, 5, 15));
    EXPECT_EQ(race(u"Sliptid"_s).toText(), u"07:30"_s);
    EXPECT_EQ(race(u"LMU"_s).toText(), u"L"_s);
    // The six columns after L in Race63 read "X X X ": an X stores -1 and a blank 0, so Kl_P, Kl_Z
    // and Slagspil_S are -1 and the others 0.
    EXPECT_EQ(scalar(u"SELECT Kl_P || Kl_E || Kl_Z || Kl_R || Slagspil_S || Slagspil_A FROM Kapflyvninger"_s).toText(),
              u"-10-10-10"_s);
    // Fees are stored as the digits stand: "001500" gives 1500, "000200" gives 200 and the
    // loft-game fee "000050" gives 50.
    EXPECT_EQ(race(u"Gebyr"_s).toInt(), 1500);
    EXPECT_EQ(race(u"Tillæg_Due"_s).toInt(), 200);
    EXPECT_EQ(race(u"GratisDuer"_s).toInt(), 2);
    EXPECT_EQ(race(u"MaxAntMark"_s).toInt(), 5);
    EXPECT_DOUBLE_EQ(race(u"GebyrSlag"_s).toDouble(), 50);

    // Column 14 a space: no pigeon; column 13 blank: Null sex.
    EXPECT_EQ(scalar(u"SELECT group_concat(Ringnummer || '/' || ifnull(Køn, 'NULL') || '/' || Aktiv, ' ')"
                     " FROM (SELECT * FROM Duer ORDER BY Ringnummer)"_s)
                  .toText(),
              u"050-20-0010/A/-1 050-20-0030/NULL/-1"_s);
    // The closing record "75" sets Sektion to "05".
    EXPECT_EQ(scalar(u"SELECT Sektion FROM Generelt"_s).toText(), u"05"_s);
}

TEST_F(ProgrammeImportTest, RaceRecordsByLengthAndBlankFields)
{
    const struct {
        const char *why;
        QString line;
        // The expected values are joined by '/', with NULL for a Null column.
        const char *expected; // GratisDuer/MaxAntDuer/MaxAntSport/MaxAntMark/GebyrSlag/Slipdato/Sliptid
    } cases[] = {
        {"45 characters set none of the later columns", Race63.left(45), "0/NULL/NULL/NULL/0/2015-05-15/07:30"},
        {"54 characters set free pigeons and two limits", Race63.left(54), "2/10/3/NULL/0/2015-05-15/07:30"},
        {"63 characters set all", Race63, "2/10/3/5/50/2015-05-15/07:30"},
        {"blank limits are Null", Race63.left(48) + u"      "_s, "2/NULL/NULL/NULL/0/2015-05-15/07:30"},
        {"no release date or time leaves them unset", Race63.left(8) + u"          "_s + Race63.mid(18, 27),
         "0/NULL/NULL/NULL/0/NULL/NULL"},
        {"a release time of '9 30'", Race63.left(14) + u"9 30"_s + Race63.mid(18, 27), "0/NULL/NULL/NULL/0/2015-05-15/9:30"},
        {"a year 30 is 1930", Race63.left(8) + u"010130"_s + Race63.mid(14, 31), "0/NULL/NULL/NULL/0/1930-01-01/07:30"},
    };
    // Each import replaces the programme, so Kapflyvninger holds only the case's race when it is
    // queried.
    for (const auto &c : cases) {
        ASSERT_TRUE(import({c.line}).ok()) << c.why << ": " << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(scalar(u"SELECT ifnull(GratisDuer, 'NULL') || '/' || ifnull(MaxAntDuer, 'NULL') || '/' ||"
                         "  ifnull(MaxAntSport, 'NULL') || '/' || ifnull(MaxAntMark, 'NULL') || '/' || printf('%g', GebyrSlag) || '/' ||"
                         " ifnull(Slipdato, 'NULL') || '/' || ifnull(Sliptid, 'NULL') FROM Kapflyvninger"_s)
                      .toText(),
                  QString::fromLatin1(c.expected))
            << c.why;
    }
}

TEST_F(ProgrammeImportTest, SectionRecords)
{
    const struct {
        QString line;
        QString sektion;
    } cases[] = {{u"75"_s, u"05"_s}, {u"775"_s, u"75"_s}, {u"7 5"_s, u" 5"_s}, {u"7"_s, u"03"_s}};
    for (const auto &c : cases) {
        // The section is reset before each import, so the bare "7" case shows that the stored
        // value stays.
        exec(u"UPDATE Generelt SET Sektion = '03'"_s);
        ASSERT_TRUE(import({c.line}).ok());
        EXPECT_EQ(scalar(u"SELECT Sektion FROM Generelt"_s).toText(), c.sektion) << c.line.toStdString();
    }
}

TEST_F(ProgrammeImportTest, IgnoredLinesChangeNothing)
{
    // Only the first line is a record. The empty line, the line starting with a blank, tags 8 and
    // 9, and the repeated headers "1" and "0" inside the body are all skipped.
    ASSERT_TRUE(import({u"6050-20-0010AX"_s, QString(), u" 6050-20-0020AX"_s, u"8xyz"_s, u"9"_s + QString(80, u'1'), u"1"_s,
                        u"0"_s})
                    .ok());
    EXPECT_EQ(count(u"Duer"_s), 1);
}

// The tables are emptied and refilled in one transaction: a rejected body
// leaves every table as it was, and only the identity written before the
// season-start question stays.
TEST_F(ProgrammeImportTest, ARejectedBodyLeavesEveryTableAsBefore)
{
    const struct {
        const char *why;
        QString badLine;
        bool reloadsSettings;
    } cases[] = {
        {"a stake record with another letter", u"3X"_s + StakesD.mid(2), false},
        {"a short stake record", StakesD.left(52), true},
        {"a short marking-limit record", Limits.left(10), true},
        {"a short station record", u"4001012345"_s, false},
        {"a short race record", Race63.left(44), false},
        {"a short pigeon record", u"6050-20-0010A"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QStringList before = content();
        // After a refused body the settings are either read again, which brings back the fixture's
        // stored Sport_Privat of 4, or left at this 99.
        session.settings.Limits.Sport_Privat = 99; // to see whether the settings were read again
        ScriptedMessages answers({Messages::Yes, Messages::Yes});
        const Outcome o = ProgrammeImport(session, answers)
                              .run(programme({u"40020123456Århus"_s, Race63, u"6050-20-0010AX"_s, c.badLine}),
                                   true);
        EXPECT_EQ(o.status, Outcome::Status::Refused);
        EXPECT_EQ(o.text, u"Ugyldigt filformat."_s);
        EXPECT_EQ(content(), before);
        // Only the short stake record and the short limit record cause the settings to be read
        // again.
        EXPECT_EQ(session.settings.Limits.Sport_Privat, c.reloadsSettings ? 4 : 99);
    }
}

TEST_F(ProgrammeImportTest, AConfirmedIdentityStaysWhenTheBodyIsRejected)
{
    QStringList expected = content();
    // The answered identity change is kept even though the short race record refuses the body.
    expected.replaceInStrings(u"|Hansens Slag|"_s, u"|Nyt Navn|"_s);
    ScriptedMessages yes({Messages::Yes});
    const Outcome o = ProgrammeImport(session, yes).run(writeFile({ClubHeader, u"1007Nyt Navn"_s, Race63.left(44)}), false);
    EXPECT_EQ(o.text, u"Ugyldigt filformat."_s);
    EXPECT_EQ(content(), expected);
}

TEST_F(ProgrammeImportTest, AValueAFieldCannotTakeNamesItsLineAndChangesNothing)
{
    const QStringList before = content();
    QString badFee = Race63;
    // Replaces the six Gebyr characters (27 to 32, counting from 0) with "15,OO " with letter O.
    // The line still has the right length, but the value cannot be converted.
    badFee.replace(27, 6, u"15,OO "_s);
    const Outcome o = import({u"40020123456Århus"_s, badFee});
    EXPECT_EQ(o.status, Outcome::Status::Failed);
    EXPECT_EQ(o.message(), u"Linje 4: Feltet Gebyr kan ikke have værdien \"15,OO \"."_s);
    EXPECT_EQ(content(), before);

    const Outcome twice = import({u"6050-20-0010AX"_s, u"6050-20-0010UX"_s});
    EXPECT_EQ(twice.status, Outcome::Status::Failed);
    EXPECT_TRUE(twice.message().startsWith(u"Linje 4: "_s)) << twice.message().toStdString();
    EXPECT_EQ(content(), before);
}

// No field of the file holds a control character: a NUL in the loft number
// would later cut the entries file's name short. The file is refused with
// the line and the field named, before any question, and nothing of it is
// imported.
TEST_F(ProgrammeImportTest, AControlCharacterIsRefusedWithItsLineAndField)
{
    const QString nul(QChar(0));
    QString delInColourCode = Race63;
    // Index 4 falls in the colour code, which is characters 3 and 4 counting from 0; index 30
    // below falls inside Gebyr.
    delInColourCode[4] = QChar(0x7f);
    QString nulInFee = Race63;
    nulInFee[30] = QChar(0);
    const struct {
        const char *why;
        QStringList lines;
        QString message;
    } cases[] = {
        {"a NUL in the loft number", {ClubHeader, u"10"_s + nul + u"7Hansens Slag"_s, Race63},
         u"Linje 2: Feltet Slagnr har et styretegn (tegnkode 0), som feltet ikke kan rumme."_s},
        {"a tab inside the club's name", {u"0    0123Brevdue\tforeningen Øst"_s, LoftHeader},
         u"Linje 1: Feltet Foreningsnavn har et styretegn (tegnkode 9), som feltet ikke kan rumme."_s},
        {"an escape in a ring number", {ClubHeader, LoftHeader, u"6050-20"_s + QChar(0x1b) + u"0010AX"_s},
         u"Linje 3: Feltet Ringnummer har et styretegn (tegnkode 27), som feltet ikke kan rumme."_s},
        {"a byte the code page leaves undefined, in a station's name",
         {ClubHeader, LoftHeader, Race63, u"40020123456Århus\x81"_s},
         u"Linje 4: Feltet Navn har et styretegn (tegnkode 129), som feltet ikke kan rumme."_s},
        {"a DEL in a colour code", {ClubHeader, LoftHeader, delInColourCode},
         u"Linje 3: Feltet Farvekode har et styretegn (tegnkode 127), som feltet ikke kan rumme."_s},
        {"a NUL in a fee", {ClubHeader, LoftHeader, nulInFee},
         u"Linje 3: Feltet Gebyr har et styretegn (tegnkode 0), som feltet ikke kan rumme."_s},
        {"a form feed in the section", {ClubHeader, LoftHeader, u"7\f5"_s},
         u"Linje 3: Feltet Sektion har et styretegn (tegnkode 12), som feltet ikke kan rumme."_s},
    };
    const QStringList before = content();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        messages.clear();
        const Outcome o = ProgrammeImport(session, messages).run(writeFile(c.lines), false);
        EXPECT_EQ(o.status, Outcome::Status::Failed);
        EXPECT_EQ(o.message(), c.message);
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(content(), before);
        // The control characters are found before the copy for the undo is made, so no such copy
        // exists.
        EXPECT_FALSE(QFile::exists(dir.filePath(FileNames::BeforeImport)));
    }
}

TEST_F(ProgrammeImportTest, AFileThatCannotBeReadIsToldAndChangesNothing)
{
    const QStringList before = content();
    const Outcome missing = ProgrammeImport(session, messages).run(dir.filePath(u"SLAG999.TXT"_s), false);
    EXPECT_EQ(missing.status, Outcome::Status::Failed);
    EXPECT_TRUE(missing.message().contains(u"SLAG999.TXT findes ikke"_s)) << missing.message().toStdString();
    // No drive is mapped by default: A: is not ready.
    const Outcome drive = ProgrammeImport(session, messages).run(u"A:\\SLAG007.TXT"_s, false);
    EXPECT_EQ(drive.message(), u"Drev A: er ikke klar."_s);
    EXPECT_EQ(content(), before);
    EXPECT_FALSE(QFile::exists(dir.filePath(FileNames::BeforeImport)));
}

TEST_F(ProgrammeImportTest, DriveLettersGoThroughTheDriveMapAndNamesIgnoreCase)
{
    QDir(dir.path()).mkdir(u"usb"_s);
    writeFile({ClubHeader, LoftHeader, u"6050-20-0099AX"_s}, u"usb/SLAG007.TXT"_s);
    // Maps drive A to the usb subfolder; the lower-case path must still find SLAG007.TXT there.
    writeFile({u"[Drev]"_s, u"A="_s + dir.filePath(u"usb"_s)}, u"CONFIG.INI"_s);
    ASSERT_TRUE(ProgrammeImport(session, messages).run(u"a:\\slag007.txt"_s, false).ok());
    EXPECT_EQ(scalar(u"SELECT Ringnummer FROM Duer"_s).toText(), u"050-20-0099"_s);
}

} // namespace
