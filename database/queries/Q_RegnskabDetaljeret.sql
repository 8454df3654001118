SELECT Q_Regnskab.Farvekode AS KFK, Q_Regnskab.Uge AS Ugenr, Stationer.Navn AS Station,
  (SELECT Slagnr FROM Generelt LIMIT 1) AS Kode, (SELECT Slagnavn FROM Generelt LIMIT 1) AS Slag,
  Q_Regnskab.Ringnummer AS "Ring nummer", Q_Regnskab.Lbnr AS Lobenr, Duer."Køn" AS "Køn",
  Q_Regnskab.SektionA AS SekA, Q_Regnskab.SektionB AS SekB, Q_Regnskab.GruppeA AS GrpA, Q_Regnskab.GruppeB AS GrpB,
  iif(Q_Regnskab.Pulje, 'X', NULL) AS Pulje, iif(Q_Regnskab.Elite, 'X', NULL) AS Elite,
  iif(Q_Regnskab.Z_spil, 'X', NULL) AS Z_spil, iif(Q_Regnskab.R_spil, 'X', NULL) AS R_spil,
  iif(Q_Regnskab.Sportsdue, 'X', NULL) AS Sportsdue, Q_Regnskab.Forening AS Forening,
  iif(Q_Regnskab.DueMarkering, 'X', NULL) AS DueMarkering, Q_Regnskab."Beløb" AS "Beløb",
  iif(Q_Regnskab.S_Spil = 'X', Q_Regnskab.Slagspil, NULL) AS S,
  iif(Q_Regnskab.S_Spil = 'X', 'Indskud i slagspil S', NULL) AS SLabel,
  Q_Regnskab.Duer AS Antal, NULL AS A, NULL AS ALabel, NULL AS U, NULL AS Ulabel, NULL AS X, NULL AS XLabel,
  iif(Q_Regnskab.S_Spil = 'X', 'Total inkl. slagspil kr.', NULL) AS TotalLabel,
  Q_Regnskab.GebyrSlag AS GebyrSlag, Q_Regnskab.Gebyr AS Gebyr, Q_Regnskab."Tillæg_Fast" AS "Tillæg_Fast",
  Q_Regnskab."Tillæg_Due" AS "Tillæg_Due", Q_Regnskab.GratisDuer AS GratisDuer
FROM Q_Regnskab
  LEFT JOIN Duer ON Q_Regnskab.Ringnummer = Duer.Ringnummer
  LEFT JOIN Stationer ON Q_Regnskab.Station = Stationer.Nr
