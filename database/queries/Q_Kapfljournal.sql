-- The races' blank-line rows are read once, before Dummy multiplies them.
WITH Tom AS MATERIALIZED (
  SELECT * FROM Q_Kapfljournal_Tom
)
SELECT 0 AS Nr, Deltagere.Uge AS Ugenr, Deltagere.Farvekode AS KFK, Deltagere.Ringnummer AS Ringnummer,
  substr(Deltagere.Ringnummer, -4) AS Lbnr, Duer."Køn" AS "Køn", iif(Deltagere.Sportsdue, '*', '') AS Sportsdue,
  Stationer.Navn AS Station, Stationer.Afstand AS Afstand,
  CAST(strftime('%d', Kapflyvninger.Slipdato) AS INTEGER) || '/' || CAST(strftime('%m', Kapflyvninger.Slipdato) AS INTEGER) AS SlipD,
  Kapflyvninger.Sliptid AS SlipT, 0 AS Duer,
  iif(Deltagere.SektionA IS NULL, '', 'A' || Deltagere.SektionA) || iif(Deltagere.SektionB IS NULL, '', 'B' || Deltagere.SektionB) AS SpilS,
  iif(Deltagere.GruppeA IS NULL, '', 'A' || Deltagere.GruppeA) || iif(Deltagere.GruppeB IS NULL, '', 'B' || Deltagere.GruppeB) AS SpilG,
  iif(Deltagere.Pulje, 'P', '') || iif(Deltagere.Elite, 'E', '') || iif(Deltagere.Z_spil, 'Z', '') || iif(Deltagere.R_spil, 'R', '') AS SpilA,
  Kapflyvninger.GebyrSlag AS GebyrSlag, Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger."Tillæg_Fast" AS "Tillæg_Fast",
  Kapflyvninger."Tillæg_Due" AS "Tillæg_Due", Kapflyvninger.GratisDuer AS GratisDuer
FROM Deltagere
  LEFT JOIN Duer ON Deltagere.Ringnummer = Duer.Ringnummer
  LEFT JOIN Kapflyvninger ON Deltagere.Farvekode = Kapflyvninger.Farvekode AND Deltagere.Uge = Kapflyvninger.Uge
  LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr
UNION ALL
-- Blank lines fill each race's last page of 36 lines; a race without entries gets one blank page.
SELECT Dummy.Nr, Tom.*
-- Each number once: an upgrade run again on a complete database adds Dummy's numbers a second time.
FROM (SELECT DISTINCT Nr FROM Dummy) AS Dummy, Tom
WHERE Dummy.Nr <= 36 - (Tom.Duer % 36) AND (Tom.Duer = 0 OR (Tom.Duer % 36) > 0)
ORDER BY Ugenr, KFK, Nr, Lbnr, Ringnummer
