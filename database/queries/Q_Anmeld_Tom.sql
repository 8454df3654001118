SELECT Kapflyvninger.Uge AS Uge, Kapflyvninger.Farvekode AS Farvekode, Stationer.Navn AS Station,
  strftime('%d / %m %Y', Kapflyvninger.Slipdato) AS Slip,
  NULL AS Lbnr, NULL AS Ringnummer, NULL AS "Køn", 0 AS Sportsdue,
  NULL AS SektionA, NULL AS SektionB, NULL AS GruppeA, NULL AS GruppeB,
  0 AS Pulje, 0 AS Elite, 0 AS Z_spil, 0 AS R_spil, NULL AS Forening, 0 AS DueMarkering,
  (SELECT Slagnr FROM Generelt LIMIT 1) AS Slagnr, (SELECT Slagnavn FROM Generelt LIMIT 1) AS Slagnavn,
  (SELECT Foreningsnr FROM Generelt LIMIT 1) AS Foreningsnr, (SELECT Sektion FROM Generelt LIMIT 1) AS Sektion,
  (SELECT "E_anlæg" FROM Generelt LIMIT 1) AS "E_anlæg",
  iif(Slagspil.Uge, 'X', NULL) AS S_Spil,
  -- Counted per race, so that a condition on the race reaches the entries it counts.
  (SELECT count(*) FROM Deltagere
    WHERE Deltagere.Uge = Kapflyvninger.Uge AND Deltagere.Farvekode = Kapflyvninger.Farvekode) AS Duer,
  Kapflyvninger.GebyrSlag AS GebyrSlag, Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger."Tillæg_Fast" AS "Tillæg_Fast",
  Kapflyvninger."Tillæg_Due" AS "Tillæg_Due", Kapflyvninger.GratisDuer AS GratisDuer
FROM Kapflyvninger
  LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr
  LEFT JOIN Slagspil ON Kapflyvninger.Uge = Slagspil.Uge AND Kapflyvninger.Farvekode = Slagspil.Farvekode
