SELECT Kapflyvninger.Uge AS Ugenr, Kapflyvninger.Farvekode AS KFK, NULL AS Ringnummer, NULL AS Lbnr, NULL AS "Køn",
  NULL AS Sportsdue, Stationer.Navn AS Station, Stationer.Afstand AS Afstand,
  CAST(strftime('%d', Kapflyvninger.Slipdato) AS INTEGER) || '/' || CAST(strftime('%m', Kapflyvninger.Slipdato) AS INTEGER) AS SlipD,
  Kapflyvninger.Sliptid AS SlipT,
  -- Counted per race, so that a condition on the race reaches the entries it counts.
  (SELECT count(*) FROM Deltagere
    WHERE Deltagere.Uge = Kapflyvninger.Uge AND Deltagere.Farvekode = Kapflyvninger.Farvekode) AS Duer,
  NULL AS SpilS, NULL AS SpilG, NULL AS SpilA,
  Kapflyvninger.GebyrSlag AS GebyrSlag, Kapflyvninger.Gebyr AS Gebyr, Kapflyvninger."Tillæg_Fast" AS "Tillæg_Fast",
  Kapflyvninger."Tillæg_Due" AS "Tillæg_Due", Kapflyvninger.GratisDuer AS GratisDuer
FROM Kapflyvninger
  LEFT JOIN Stationer ON Kapflyvninger.Station = Stationer.Nr
