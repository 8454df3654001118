SELECT Uge, Farvekode, Station, Slip, Lbnr, Ringnummer, Sportsdue, SektionA, SektionB, GruppeA, GruppeB,
  Pulje, Elite, Z_spil, R_spil, Forening, DueMarkering, S_Spil, Duer, Tild, Geb, Tilf, Gebf, P, E, Z, R,
  A1, A2, A3, A4, A5, A6, B1, B2, B3, B4, B5, B6, Slagspil, S,
  Tild + Geb + Tilf + Gebf + P + E + Z + R + A1 + A2 + A3 + A4 + A5 + A6 + B1 + B2 + B3 + B4 + B5 + B6 AS "Beløb",
  GebyrSlag, Gebyr, "Tillæg_Fast", "Tillæg_Due", GratisDuer
FROM (
  SELECT Deltagere.Uge AS Uge, Deltagere.Farvekode AS Farvekode, Kapflyvninger.Station AS Station,
    strftime('%d / %m %Y', Kapflyvninger.Slipdato) AS Slip,
    substr(Deltagere.Ringnummer, -4) AS Lbnr, Deltagere.Ringnummer AS Ringnummer,
    Deltagere.Sportsdue AS Sportsdue, Deltagere.SektionA AS SektionA, Deltagere.SektionB AS SektionB,
    Deltagere.GruppeA AS GruppeA, Deltagere.GruppeB AS GruppeB, Deltagere.Pulje AS Pulje, Deltagere.Elite AS Elite,
    Deltagere.Z_spil AS Z_spil, Deltagere.R_spil AS R_spil, Deltagere.Forening AS Forening,
    Deltagere.DueMarkering AS DueMarkering,
    iif(Slagspil.Uge, 'X', NULL) AS S_Spil,
    Q_DuerPrFlyvning.Duer AS Duer,
    -- Fees are stored in hundredths: divide as real numbers.
    iif(Kapflyvninger."Tillæg_Due" IS NULL, 0, Kapflyvninger."Tillæg_Due" / 100.0) AS Tild,
    iif(Kapflyvninger.Gebyr IS NULL, 0, Kapflyvninger.Gebyr / 100.0) AS Geb,
    -- The fixed surcharge and the loft fee fall on the race's first pigeon only.
    iif(Deltagere.Ringnummer = Q_DuerPrFlyvning."Første due",
        iif(Kapflyvninger."Tillæg_Fast" IS NULL, 0, Kapflyvninger."Tillæg_Fast" / 100.0), 0) AS Tilf,
    iif(Deltagere.Ringnummer = Q_DuerPrFlyvning."Første due",
        iif(Kapflyvninger.GebyrSlag IS NULL, 0, Kapflyvninger.GebyrSlag / 100.0), 0) AS Gebf,
    iif(Deltagere.Pulje AND Indskud.Kl_P IS NOT NULL, Indskud.Kl_P, 0) AS P,
    iif(Deltagere.Elite AND Indskud.Kl_E IS NOT NULL, Indskud.Kl_E, 0) AS E,
    iif(Deltagere.Z_spil AND Indskud.Kl_Z IS NOT NULL, Indskud.Kl_Z, 0) AS Z,
    iif(Deltagere.R_spil AND Indskud.Kl_R IS NOT NULL, Indskud.Kl_R, 0) AS R,
    -- A class stake counts once for the section game and once more for the group game.
    iif(Indskud.A_Klasse1 IS NOT NULL AND Deltagere.SektionA >= 1, Indskud.A_Klasse1, 0) + iif(Indskud.A_Klasse1 IS NOT NULL AND Deltagere.GruppeA >= 1, Indskud.A_Klasse1, 0) AS A1,
    iif(Indskud.A_Klasse2 IS NOT NULL AND Deltagere.SektionA >= 2, Indskud.A_Klasse2, 0) + iif(Indskud.A_Klasse2 IS NOT NULL AND Deltagere.GruppeA >= 2, Indskud.A_Klasse2, 0) AS A2,
    iif(Indskud.A_Klasse3 IS NOT NULL AND Deltagere.SektionA >= 3, Indskud.A_Klasse3, 0) + iif(Indskud.A_Klasse3 IS NOT NULL AND Deltagere.GruppeA >= 3, Indskud.A_Klasse3, 0) AS A3,
    iif(Indskud.A_Klasse4 IS NOT NULL AND Deltagere.SektionA >= 4, Indskud.A_Klasse4, 0) + iif(Indskud.A_Klasse4 IS NOT NULL AND Deltagere.GruppeA >= 4, Indskud.A_Klasse4, 0) AS A4,
    iif(Indskud.A_Klasse5 IS NOT NULL AND Deltagere.SektionA >= 5, Indskud.A_Klasse5, 0) + iif(Indskud.A_Klasse5 IS NOT NULL AND Deltagere.GruppeA >= 5, Indskud.A_Klasse5, 0) AS A5,
    iif(Indskud.A_Klasse6 IS NOT NULL AND Deltagere.SektionA >= 6, Indskud.A_Klasse6, 0) + iif(Indskud.A_Klasse6 IS NOT NULL AND Deltagere.GruppeA >= 6, Indskud.A_Klasse6, 0) AS A6,
    iif(Indskud.B_Klasse1 IS NOT NULL AND Deltagere.SektionB >= 1, Indskud.B_Klasse1, 0) + iif(Indskud.B_Klasse1 IS NOT NULL AND Deltagere.GruppeB >= 1, Indskud.B_Klasse1, 0) AS B1,
    iif(Indskud.B_Klasse2 IS NOT NULL AND Deltagere.SektionB >= 2, Indskud.B_Klasse2, 0) + iif(Indskud.B_Klasse2 IS NOT NULL AND Deltagere.GruppeB >= 2, Indskud.B_Klasse2, 0) AS B2,
    iif(Indskud.B_Klasse3 IS NOT NULL AND Deltagere.SektionB >= 3, Indskud.B_Klasse3, 0) + iif(Indskud.B_Klasse3 IS NOT NULL AND Deltagere.GruppeB >= 3, Indskud.B_Klasse3, 0) AS B3,
    iif(Indskud.B_Klasse4 IS NOT NULL AND Deltagere.SektionB >= 4, Indskud.B_Klasse4, 0) + iif(Indskud.B_Klasse4 IS NOT NULL AND Deltagere.GruppeB >= 4, Indskud.B_Klasse4, 0) AS B4,
    iif(Indskud.B_Klasse5 IS NOT NULL AND Deltagere.SektionB >= 5, Indskud.B_Klasse5, 0) + iif(Indskud.B_Klasse5 IS NOT NULL AND Deltagere.GruppeB >= 5, Indskud.B_Klasse5, 0) AS B5,
    iif(Indskud.B_Klasse6 IS NOT NULL AND Deltagere.SektionB >= 6, Indskud.B_Klasse6, 0) + iif(Indskud.B_Klasse6 IS NOT NULL AND Deltagere.GruppeB >= 6, Indskud.B_Klasse6, 0) AS B6,
    Indskud.Slagspil AS Slagspil,
    -- The loft-game stake falls on the first pigeon when the loft plays the race.
    iif(Slagspil.Uge AND Deltagere.Ringnummer = Q_DuerPrFlyvning."Første due" AND Indskud.Slagspil IS NOT NULL,
        Indskud.Slagspil, 0) AS S,
    Kapflyvninger.GebyrSlag AS GebyrSlag, Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger."Tillæg_Fast" AS "Tillæg_Fast",
    Kapflyvninger."Tillæg_Due" AS "Tillæg_Due", Kapflyvninger.GratisDuer AS GratisDuer
  FROM Deltagere
    INNER JOIN Kapflyvninger ON Deltagere.Farvekode = Kapflyvninger.Farvekode AND Deltagere.Uge = Kapflyvninger.Uge
    INNER JOIN Q_DuerPrFlyvning ON Deltagere.Farvekode = Q_DuerPrFlyvning.Farvekode AND Deltagere.Uge = Q_DuerPrFlyvning.Uge
    LEFT JOIN Slagspil ON Kapflyvninger.Farvekode = Slagspil.Farvekode AND Kapflyvninger.Uge = Slagspil.Uge
    -- Federation races ('90' up to '95') take the 'ZEF' stakes, all others the 'Sektion' stakes.
    LEFT JOIN Indskud ON iif(Kapflyvninger.Farvekode >= '95' OR Kapflyvninger.Farvekode < '90', 'Sektion', 'ZEF') = Indskud.Regi
)
