/*
 * Builds member databases in the shapes that older versions of the program left, for tests of
 * upgrade and repair. Three SQL scripts layer the history: BaseTables for the first version,
 * Version4Additions on top of it and Version6Additions on top of that. Each one reaches an open
 * Database through run(). Every builder chains its steps with && inside a Transaction and calls
 * commit last, so the commit runs only after each earlier step has returned true. The sample rows
 * must be inserted before the additions, whose UPDATE statements change the Generelt row and the
 * pigeon '123-21-0005' that insertSampleRows adds.
 */
#include "OldSchemaFixtures.h"

#include "database/Schema.h"

using namespace devires;

namespace OldSchema {

namespace {

// The base tables of the first version, keyed as the current ones are.
const char16_t BaseTables[] = uR"(
CREATE TABLE Generelt (
  Foreningsnr   TEXT(10) COLLATE NOCASE,
  Foreningsnavn TEXT(50) COLLATE NOCASE,
  Slagnr        TEXT(3)  COLLATE NOCASE,
  Slagnavn      TEXT(50) COLLATE NOCASE,
  Version       INTEGER
);
CREATE TABLE Kapflyvninger (
  Uge SMALLINT NOT NULL, Farvekode TEXT(2) COLLATE NOCASE NOT NULL,
  Station TEXT(3) COLLATE NOCASE, Slipdato DATETIME, Sliptid TEXT(5) COLLATE NOCASE, LMU TEXT(1) COLLATE NOCASE,
  Kl_P BOOLEAN NOT NULL DEFAULT 0, Kl_E BOOLEAN NOT NULL DEFAULT 0,
  Kl_Z BOOLEAN NOT NULL DEFAULT 0, Kl_R BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_S BOOLEAN NOT NULL DEFAULT 0, Slagspil_A BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_U BOOLEAN NOT NULL DEFAULT 0, Slagspil_X BOOLEAN NOT NULL DEFAULT 0,
  Gebyr INTEGER, "Tillæg_Due" INTEGER, "Tillæg_Fast" INTEGER,
  PRIMARY KEY (Uge, Farvekode)
);
CREATE TABLE Stationer (
  Nr TEXT(3) COLLATE NOCASE PRIMARY KEY, Navn TEXT(50) COLLATE NOCASE, Afstand DOUBLE
);
CREATE TABLE Duer (
  Ringnummer TEXT(11) COLLATE NOCASE PRIMARY KEY, "Køn" TEXT(1) COLLATE NOCASE, Aktiv BOOLEAN NOT NULL DEFAULT 0
);
CREATE TABLE Deltagere (
  Uge SMALLINT NOT NULL, Farvekode TEXT(2) COLLATE NOCASE NOT NULL, Ringnummer TEXT(11) COLLATE NOCASE NOT NULL,
  Sportsdue BOOLEAN NOT NULL DEFAULT 0,
  SektionA SMALLINT, SektionB SMALLINT, GruppeA SMALLINT, GruppeB SMALLINT,
  Pulje BOOLEAN NOT NULL DEFAULT 0, Elite BOOLEAN NOT NULL DEFAULT 0,
  Z_spil BOOLEAN NOT NULL DEFAULT 0, R_spil BOOLEAN NOT NULL DEFAULT 0,
  Forening TEXT(3) COLLATE NOCASE,
  PRIMARY KEY (Uge, Farvekode, Ringnummer)
);
CREATE TABLE Slagspil (
  Uge SMALLINT NOT NULL, Farvekode TEXT(2) COLLATE NOCASE NOT NULL, PRIMARY KEY (Uge, Farvekode)
);
CREATE TABLE Indskud (
  Regi TEXT(10) COLLATE NOCASE,
  A_Klasse1 CURRENCY, A_Klasse2 CURRENCY, A_Klasse3 CURRENCY, A_Klasse4 CURRENCY, A_Klasse5 CURRENCY, A_Klasse6 CURRENCY,
  B_Klasse1 CURRENCY, B_Klasse2 CURRENCY, B_Klasse3 CURRENCY, B_Klasse4 CURRENCY, B_Klasse5 CURRENCY, B_Klasse6 CURRENCY,
  Kl_P CURRENCY, Kl_E CURRENCY, Kl_Z CURRENCY, Kl_R CURRENCY, Slagspil CURRENCY
);
CREATE TABLE Markering (
  Sport_ZEF SMALLINT, Sport_ZEF_L SMALLINT, Sport_ZEF_M SMALLINT, Sport_Sektion SMALLINT, Sport_Privat SMALLINT
);
CREATE VIEW Q_DuerPrFlyvning AS
  SELECT Uge, Farvekode, count(Ringnummer) AS Duer FROM Deltagere GROUP BY Uge, Farvekode;
CREATE VIEW Q_Anmeld AS
  SELECT Deltagere.Uge AS Uge, Deltagere.Farvekode AS Farvekode, Deltagere.Ringnummer AS Ringnummer,
    Deltagere.Forening AS Forening, Q_DuerPrFlyvning.Duer AS Duer
  FROM Deltagere INNER JOIN Q_DuerPrFlyvning
    ON Deltagere.Uge = Q_DuerPrFlyvning.Uge AND Deltagere.Farvekode = Q_DuerPrFlyvning.Farvekode
  ORDER BY Uge, Farvekode, Ringnummer;
)";

// What versions 1 to 4 added, with the stored queries of version 4.
const char16_t Version4Additions[] = uR"(
ALTER TABLE Generelt ADD COLUMN Sektion TEXT(2) COLLATE NOCASE;
CREATE TABLE Dummy (Nr SMALLINT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) INSERT INTO Dummy (Nr) SELECT i FROM n;
ALTER TABLE Generelt ADD COLUMN "E_anlæg" BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE Duer ADD COLUMN "Udgået" BOOLEAN NOT NULL DEFAULT 0;
CREATE TABLE Statistik (
  Statistiktype TEXT(1) COLLATE NOCASE, Uge TEXT(2) COLLATE NOCASE, KK TEXT(2) COLLATE NOCASE, Hastighed DOUBLE,
  Ringnummer TEXT(11) COLLATE NOCASE, Kodenr SMALLINT, "Nr egne" INTEGER, "Antal egne" INTEGER,
  "Nr forening" INTEGER, "Antal forening" INTEGER, "Nr sektion" INTEGER, "Antal sektion" INTEGER,
  "Antal præmier" INTEGER, Station TEXT(3) COLLATE NOCASE, Sektionspoint DOUBLE
);
INSERT INTO Statistik (Statistiktype, Uge, KK, Ringnummer, Kodenr, "Nr egne") VALUES ('S', '18', '91', '123-22-0001', 123, 1);
UPDATE Generelt SET Sektion = '04', "E_anlæg" = -1;
UPDATE Duer SET "Udgået" = -1 WHERE Ringnummer = '123-21-0005';
CREATE VIEW Q_Anmeld_Tom AS SELECT Uge, Farvekode, Station FROM Kapflyvninger;
CREATE VIEW Q_Regnskab AS
  SELECT Deltagere.Uge AS Uge, Deltagere.Farvekode AS Farvekode, Deltagere.Ringnummer AS Ringnummer,
    Kapflyvninger.Gebyr / 100.0 AS "Beløb"
  FROM Deltagere INNER JOIN Kapflyvninger ON Deltagere.Uge = Kapflyvninger.Uge AND Deltagere.Farvekode = Kapflyvninger.Farvekode;
CREATE VIEW Q_RegnskabDetaljeret AS SELECT Farvekode AS KFK, Uge AS Ugenr, Ringnummer AS "Ring nummer", "Beløb" FROM Q_Regnskab;
CREATE VIEW Q_Kapflyvningsanmeldelse AS SELECT * FROM Q_RegnskabDetaljeret;
CREATE VIEW Q_Kapfljournal_Tom AS SELECT Uge AS Ugenr, Farvekode AS KFK FROM Kapflyvninger;
CREATE VIEW Q_Kapfljournal AS SELECT Uge AS Ugenr, Farvekode AS KFK, Ringnummer FROM Deltagere;
CREATE VIEW Q_Statistik AS SELECT * FROM Statistik;
)";

// What versions 5 and 6 added.
const char16_t Version6Additions[] = uR"(
ALTER TABLE Kapflyvninger ADD COLUMN GratisDuer INTEGER DEFAULT 0;
UPDATE Kapflyvninger SET GratisDuer = 7;
ALTER TABLE Kapflyvninger ADD COLUMN MaxAntDuer SMALLINT;
ALTER TABLE Kapflyvninger ADD COLUMN MaxAntSport SMALLINT;
UPDATE Kapflyvninger SET MaxAntDuer = 20, MaxAntSport = 3 WHERE Farvekode = '91';
)";

// Converts the UTF-16 raw literal to a QString and hands it to executeScript, which runs all the
// semicolon-separated statements. Only the success flag comes back, so the reason for a failure
// has to be read from db.lastError().
bool run(Database &db, const char16_t *script)
{
    return db.executeScript(QString::fromUtf16(script));
}

} // namespace

// The query text that a version-6 file holds: besides the count, it picks the first pigeon of each
// race as min(Ringnummer), once as Due1 and once as "Første due". For race 18/91 of the sample
// rows that gives 3 pigeons and '123-22-0001' in both columns.
QString oldDuerPrFlyvning()
{
    return QStringLiteral("SELECT Uge, Farvekode, count(Ringnummer) AS Duer, min(Ringnummer) AS Due1,"
                          " min(Ringnummer) AS \"Første due\" FROM Deltagere GROUP BY Uge, Farvekode");
}

// The Generelt row goes in first, with version bound as a parameter so that a Null Value is stored
// as SQL Null; everything else follows in one script. Because of &&, a failed Generelt insert
// leaves the other tables untouched. The yes/no columns hold -1 or 0. Deltagere gets six entries:
// three in race 18/91, two in 18/95 and one in 19/97. Their Forening values are 'AB', 'ab', NULL,
// 'Øst', 'aB' and the empty string.
bool insertSampleRows(Database &db, const Value &version)
{
    return db.execute(QStringLiteral("INSERT INTO Generelt (Foreningsnr, Foreningsnavn, Slagnr, Slagnavn, Version)"
                                     " VALUES ('0420', 'Brevdueforeningen Øst', '123', 'Slag Ågården', ?)"),
                      {version})
        && run(db, uR"(
INSERT INTO Stationer VALUES ('101', 'Padborg', 210.5), ('102', 'Flensborg', 250);
INSERT INTO Kapflyvninger (Uge, Farvekode, Station, Slipdato, Sliptid, LMU, Kl_P, Kl_E, Kl_Z, Kl_R,
                           Slagspil_S, Slagspil_A, Slagspil_U, Slagspil_X, Gebyr, "Tillæg_Due", "Tillæg_Fast") VALUES
  (18, '91', '101', '2024-05-04', '07:30', 'L', -1, -1, 0, 0, -1, 0, 0, 0, 500, 100, 2000),
  (18, '95', '102', '2024-05-04', '08:00', NULL, -1, 0, 0, 0, 0, 0, 0, 0, 300, NULL, NULL),
  (19, '97', '101', '2024-05-11', '07:15', NULL, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL);
INSERT INTO Duer (Ringnummer, "Køn", Aktiv) VALUES
  ('123-22-0001', 'A', -1), ('123-22-0002', 'U', -1), ('123-23-0010', 'X', -1), ('123-21-0005', 'A', 0);
INSERT INTO Deltagere (Uge, Farvekode, Ringnummer, Sportsdue, SektionA, SektionB, GruppeA, GruppeB,
                       Pulje, Elite, Z_spil, R_spil, Forening) VALUES
  (18, '91', '123-22-0001', -1, 2, NULL, 1, NULL, -1, 0, 0, 0, 'AB'),
  (18, '91', '123-22-0002', 0, 1, 1, NULL, NULL, 0, -1, 0, 0, 'ab'),
  (18, '91', '123-23-0010', 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, NULL),
  (18, '95', '123-22-0001', 0, 3, NULL, NULL, NULL, 0, 0, -1, 0, 'Øst'),
  (18, '95', '123-22-0002', 0, NULL, NULL, NULL, NULL, 0, 0, 0, -1, 'aB'),
  (19, '97', '123-23-0010', 0, NULL, NULL, NULL, NULL, 0, 0, 0, 0, '');
INSERT INTO Slagspil VALUES (18, '91');
INSERT INTO Indskud VALUES ('ZEF', 1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50),
                           ('Sektion', 2, 4, 6, 8, 10, 12, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5, 25);
INSERT INTO Markering VALUES (2, 3, 4, 5, 6);
)");
}

bool buildVersion0(Database &db, const Value &version)
{
    Transaction tx(db);
    // Tables and views are created before the rows that need them.
    return run(db, BaseTables) && insertSampleRows(db, version) && tx.commit();
}

// The sample rows carry Version 4. Version4Additions must run after them, because its UPDATE
// statements set Sektion and E_anlæg on the inserted Generelt row and mark '123-21-0005' as
// Udgået; run any earlier, they would match no row.
bool buildVersion4(Database &db)
{
    Transaction tx(db);
    // Q_DuerPrFlyvning gets the text the current schema stores for it, so only the tables and the
    // other stored queries keep their old shape.
    return run(db, BaseTables) && insertSampleRows(db, 4) && run(db, Version4Additions)
        && db.setStoredQuerySql(QStringLiteral("Q_DuerPrFlyvning"), Schema::storedQuerySql(QStringLiteral("Q_DuerPrFlyvning")))
        && tx.commit();
}

bool buildVersion6(Database &db)
{
    Transaction tx(db);
    // Version6Additions sets GratisDuer to 7 in all three sample races and sets MaxAntDuer and
    // MaxAntSport only for Farvekode '91', which is race 18/91. Q_DuerPrFlyvning then gets
    // oldDuerPrFlyvning() in place of the current text.
    return run(db, BaseTables) && insertSampleRows(db, 6) && run(db, Version4Additions) && run(db, Version6Additions)
        && db.setStoredQuerySql(QStringLiteral("Q_DuerPrFlyvning"), oldDuerPrFlyvning()) && tx.commit();
}

bool buildCurrentWithVersion(Database &db, const Value &version)
{
    // createTemplate runs before the Transaction and outside it; its failure ends the build at
    // once.
    if (!Schema::createTemplate(db))
        return false;
    Transaction tx(db);
    // Any Generelt row that createTemplate made is deleted first, so the sample row with the given
    // version is the only one. The UPDATEs that follow fill the columns newer than the first
    // version, which insertSampleRows leaves out. The Kapflyvninger_X row belongs to race 18/91.
    return db.execute(QStringLiteral("DELETE FROM Generelt")) && insertSampleRows(db, version) && run(db, uR"(
UPDATE Generelt SET Sektion = '04', "E_anlæg" = -1;
UPDATE Duer SET "Udgået" = -1 WHERE Ringnummer = '123-21-0005';
UPDATE Kapflyvninger SET GratisDuer = 4, GebyrSlag = 150, MaxAntDuer = 20, MaxAntSport = 3, MaxAntMark = 2;
UPDATE Deltagere SET DueMarkering = -1, Kommentarer = 'Lovende' WHERE Farvekode = '91';
INSERT INTO Kapflyvninger_X VALUES (18, '91', 'Modvind');
INSERT INTO Statistik (Statistiktype, Uge, KK, Ringnummer, Kodenr, "Nr egne") VALUES ('S', '18', '91', '123-22-0001', 123, 1);
)") && tx.commit();
}

} // namespace OldSchema
