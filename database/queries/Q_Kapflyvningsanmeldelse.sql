SELECT * FROM Q_RegnskabDetaljeret
