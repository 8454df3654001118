-- The races' blank-line rows are read once, before Dummy multiplies them.
WITH Tom AS MATERIALIZED (
  SELECT * FROM Q_Anmeld_Tom
)
SELECT 0 AS Nr, Q_Regnskab.Uge AS Uge, Q_Regnskab.Farvekode AS Farvekode, Stationer.Navn AS Station,
  Q_Regnskab.Slip AS Slip, Q_Regnskab.Lbnr AS Lbnr, Q_Regnskab.Ringnummer AS Ringnummer, Duer."Køn" AS "Køn",
  Q_Regnskab.Sportsdue AS Sportsdue,
  CAST(Q_Regnskab.SektionA AS TEXT) AS SektionA, CAST(Q_Regnskab.SektionB AS TEXT) AS SektionB,
  CAST(Q_Regnskab.GruppeA AS TEXT) AS GruppeA, CAST(Q_Regnskab.GruppeB AS TEXT) AS GruppeB,
  Q_Regnskab.Pulje AS Pulje, Q_Regnskab.Elite AS Elite, Q_Regnskab.Z_spil AS Z_spil, Q_Regnskab.R_spil AS R_spil,
  Q_Regnskab.Forening AS Forening, Q_Regnskab.DueMarkering AS DueMarkering,
  (SELECT Slagnr FROM Generelt LIMIT 1) AS Slagnr, (SELECT Slagnavn FROM Generelt LIMIT 1) AS Slagnavn,
  (SELECT Foreningsnr FROM Generelt LIMIT 1) AS Foreningsnr, (SELECT Sektion FROM Generelt LIMIT 1) AS Sektion,
  (SELECT "E_anlæg" FROM Generelt LIMIT 1) AS "E_anlæg",
  Q_Regnskab.S_Spil AS S_Spil, Q_Regnskab.Duer AS Duer, Q_Regnskab.GebyrSlag AS GebyrSlag, Q_Regnskab.Gebyr AS Gebyr,
  Q_Regnskab."Tillæg_Fast" AS "Tillæg_Fast", Q_Regnskab."Tillæg_Due" AS "Tillæg_Due", Q_Regnskab.GratisDuer AS GratisDuer,
  Q_Regnskab.S + Q_Regnskab."Beløb" AS Pris
FROM Q_Regnskab
  LEFT JOIN Duer ON Q_Regnskab.Ringnummer = Duer.Ringnummer
  LEFT JOIN Stationer ON Q_Regnskab.Station = Stationer.Nr
UNION ALL
-- Blank lines fill each race's last page of 27 lines; a race without entries gets one blank page.
SELECT Dummy.Nr, Tom.*, 0 AS Pris
-- Each number once: an upgrade run again on a complete database adds Dummy's numbers a second time.
FROM (SELECT DISTINCT Nr FROM Dummy) AS Dummy, Tom
WHERE Dummy.Nr <= 27 - (Tom.Duer % 27) AND (Tom.Duer = 0 OR (Tom.Duer % 27) > 0)
ORDER BY Uge, Farvekode, Nr, Lbnr, Ringnummer
