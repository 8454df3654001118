SELECT Statistik.*, Generelt.Slagnavn AS Slagnavn, Stationer.Navn AS Stationsnavn,
  -- Year, serial number, country prefix; a missing part counts as empty text.
  ifnull(substr(Statistik.Ringnummer, 5, 2), '') || ifnull(substr(Statistik.Ringnummer, -4), '')
    || ifnull(substr(Statistik.Ringnummer, 1, 3), '') AS DueSortKey,
  Stationer.Afstand AS Afstand, Kapflyvninger.Slipdato AS SlipDato
FROM Statistik
  INNER JOIN Generelt ON iif(Statistik.Kodenr IS NULL, NULL, printf('%03d', Statistik.Kodenr)) = Generelt.Slagnr
  LEFT JOIN Kapflyvninger ON Statistik.Uge = printf('%02d', Kapflyvninger.Uge) AND Statistik.KK = Kapflyvninger.Farvekode
  LEFT JOIN Stationer ON Statistik.Station = Stationer.Nr
