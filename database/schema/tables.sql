-- The tables of the member database at schema version 10.
-- Texts compare without regard to case; yes/no fields hold -1 for true and
-- 0 for false; dates are ISO text; fees on a race are in hundredths.

CREATE TABLE Generelt (
  Foreningsnr   TEXT(10) COLLATE NOCASE,
  Foreningsnavn TEXT(50) COLLATE NOCASE,
  Slagnr        TEXT(3)  COLLATE NOCASE,
  Slagnavn      TEXT(50) COLLATE NOCASE,
  Sektion       TEXT(2)  COLLATE NOCASE,
  "E_anlæg"     BOOLEAN NOT NULL DEFAULT 0,
  Version       INTEGER
);

CREATE TABLE Kapflyvninger (
  Uge           SMALLINT NOT NULL,
  Farvekode     TEXT(2) COLLATE NOCASE NOT NULL,
  Station       TEXT(3) COLLATE NOCASE,
  Slipdato      DATETIME,
  Sliptid       TEXT(5) COLLATE NOCASE,
  LMU           TEXT(1) COLLATE NOCASE,
  Kl_P          BOOLEAN NOT NULL DEFAULT 0,
  Kl_E          BOOLEAN NOT NULL DEFAULT 0,
  Kl_Z          BOOLEAN NOT NULL DEFAULT 0,
  Kl_R          BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_S    BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_A    BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_U    BOOLEAN NOT NULL DEFAULT 0,
  Slagspil_X    BOOLEAN NOT NULL DEFAULT 0,
  Gebyr         INTEGER,
  "Tillæg_Due"  INTEGER,
  "Tillæg_Fast" INTEGER,
  GebyrSlag     DOUBLE DEFAULT 0,
  GratisDuer    INTEGER DEFAULT 0,
  MaxAntDuer    SMALLINT,
  MaxAntSport   SMALLINT,
  MaxAntMark    SMALLINT,
  PRIMARY KEY (Uge, Farvekode)
);

CREATE TABLE Stationer (
  Nr      TEXT(3) COLLATE NOCASE PRIMARY KEY,
  Navn    TEXT(50) COLLATE NOCASE,
  Afstand DOUBLE
);

CREATE TABLE Duer (
  Ringnummer TEXT(11) COLLATE NOCASE PRIMARY KEY,
  "Køn"      TEXT(1) COLLATE NOCASE,
  Aktiv      BOOLEAN NOT NULL DEFAULT 0,
  "Udgået"   BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE Deltagere (
  Uge          SMALLINT NOT NULL,
  Farvekode    TEXT(2) COLLATE NOCASE NOT NULL,
  Ringnummer   TEXT(11) COLLATE NOCASE NOT NULL,
  Sportsdue    BOOLEAN NOT NULL DEFAULT 0,
  SektionA     SMALLINT,
  SektionB     SMALLINT,
  GruppeA      SMALLINT,
  GruppeB      SMALLINT,
  Pulje        BOOLEAN NOT NULL DEFAULT 0,
  Elite        BOOLEAN NOT NULL DEFAULT 0,
  Z_spil       BOOLEAN NOT NULL DEFAULT 0,
  R_spil       BOOLEAN NOT NULL DEFAULT 0,
  Forening     TEXT(10) COLLATE NOCASE,
  DueMarkering BOOLEAN NOT NULL DEFAULT 0,
  Kommentarer  TEXT(250) COLLATE NOCASE,
  PRIMARY KEY (Uge, Farvekode, Ringnummer)
);

CREATE TABLE Slagspil (
  Uge       SMALLINT NOT NULL,
  Farvekode TEXT(2) COLLATE NOCASE NOT NULL,
  PRIMARY KEY (Uge, Farvekode)
);

CREATE TABLE Indskud (
  Regi      TEXT(10) COLLATE NOCASE,
  A_Klasse1 CURRENCY, A_Klasse2 CURRENCY, A_Klasse3 CURRENCY,
  A_Klasse4 CURRENCY, A_Klasse5 CURRENCY, A_Klasse6 CURRENCY,
  B_Klasse1 CURRENCY, B_Klasse2 CURRENCY, B_Klasse3 CURRENCY,
  B_Klasse4 CURRENCY, B_Klasse5 CURRENCY, B_Klasse6 CURRENCY,
  Kl_P      CURRENCY,
  Kl_E      CURRENCY,
  Kl_Z      CURRENCY,
  Kl_R      CURRENCY,
  Slagspil  CURRENCY
);

CREATE TABLE Markering (
  Sport_ZEF     SMALLINT,
  Sport_ZEF_L   SMALLINT,
  Sport_ZEF_M   SMALLINT,
  Sport_Sektion SMALLINT,
  Sport_Privat  SMALLINT
);

CREATE TABLE Statistik (
  Statistiktype     TEXT(1) COLLATE NOCASE,
  Uge               TEXT(2) COLLATE NOCASE,
  KK                TEXT(2) COLLATE NOCASE,
  Hastighed         DOUBLE,
  Ringnummer        TEXT(11) COLLATE NOCASE,
  Kodenr            SMALLINT,
  "Nr egne"         INTEGER,
  "Antal egne"      INTEGER,
  "Nr forening"     INTEGER,
  "Antal forening"  INTEGER,
  "Nr sektion"      INTEGER,
  "Antal sektion"   INTEGER,
  "Antal præmier"   INTEGER,
  Station           TEXT(3) COLLATE NOCASE,
  Sektionspoint     DOUBLE
);

CREATE TABLE Kapflyvninger_X (
  Uge         TINYINT NOT NULL,
  Farvekode   TEXT(2) COLLATE NOCASE NOT NULL,
  Kommentarer LONGTEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX PrimaryKey ON Kapflyvninger_X (Uge, Farvekode);

CREATE TABLE Dummy (
  Nr SMALLINT
);
