SELECT Uge, Farvekode, count(Ringnummer) AS Duer,
  min((substr(Ringnummer, -4) || Ringnummer) COLLATE NOCASE) AS Due1,
  substr(min((substr(Ringnummer, -4) || Ringnummer) COLLATE NOCASE), 5) AS "Første due"
FROM Deltagere
GROUP BY Uge, Farvekode
