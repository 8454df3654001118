#include "reports/ReportStatements.h"

#include "database/Schema.h"
#include "database/SqlText.h"

#include <QStringList>

namespace devires::ReportStatements {

namespace {

// "<table>.Uge = 22 AND <table>.<code column> = '91'", the race left out when
// colourCode is empty.
QString raceCondition(const QString &weekColumn, const QString &codeColumn, int week, const QString &colourCode)
{
    QString condition = QStringLiteral("%1 = %2").arg(weekColumn).arg(week);
    if (!colourCode.isEmpty())
        condition += QStringLiteral(" AND %1 = %2").arg(codeColumn, sqlQuote(colourCode));
    return condition;
}

// The stored padded query with the condition in both halves: in the
// entries' half, and in the blank lines' rows of the races, which are read
// once ahead of the union. Each half then reads only the chosen races.
QString paddedWithCondition(const QString &query, const QString &blankLinesQuery, const QString &entries,
                            const QString &blanks)
{
    QString sql = Schema::storedQuerySql(query);
    const QString races = QStringLiteral("SELECT * FROM ") + blankLinesQuery;
    sql.insert(sql.indexOf(races) + races.size(), QStringLiteral(" WHERE ") + blanks);
    sql.insert(sql.indexOf(QLatin1String("\nUNION ALL")), QStringLiteral("\nWHERE ") + entries);
    return sql;
}

} // namespace

QString anmeld(int week, const QString &colourCode)
{
    return paddedWithCondition(
        QStringLiteral("Q_Anmeld"), QStringLiteral("Q_Anmeld_Tom"),
        raceCondition(QStringLiteral("Q_Regnskab.Uge"), QStringLiteral("Q_Regnskab.Farvekode"), week, colourCode),
        raceCondition(QStringLiteral("Q_Anmeld_Tom.Uge"), QStringLiteral("Q_Anmeld_Tom.Farvekode"), week, colourCode));
}

QString kapfljournal(int week, const QString &colourCode)
{
    return paddedWithCondition(
        QStringLiteral("Q_Kapfljournal"), QStringLiteral("Q_Kapfljournal_Tom"),
        raceCondition(QStringLiteral("Deltagere.Uge"), QStringLiteral("Deltagere.Farvekode"), week, colourCode),
        raceCondition(QStringLiteral("Q_Kapfljournal_Tom.Ugenr"), QStringLiteral("Q_Kapfljournal_Tom.KFK"), week,
                      colourCode));
}

QString regnskabDetaljeret(int week, const QString &colourCode)
{
    // No ORDER BY: the layouts order the rows.
    return Schema::storedQuerySql(QStringLiteral("Q_RegnskabDetaljeret")) + QStringLiteral("\nWHERE ")
        + raceCondition(QStringLiteral("Q_Regnskab.Uge"), QStringLiteral("Q_Regnskab.Farvekode"), week, colourCode);
}

QString statistik(const ResultFilter &filter)
{
    QStringList conditions;
    if (!filter.withUnhomed)
        conditions << QStringLiteral("Statistik.Hastighed > 0");
    if (!filter.withClubRaces)
        conditions << QStringLiteral("Statistik.KK <= '96' AND Statistik.KK >= '90'");
    // The results file gives the week as two characters ("05" or " 5"):
    // compared as a number, every form of the week matches.
    if (filter.week > 0)
        conditions << QStringLiteral("CAST(trim(Statistik.Uge) AS INTEGER) = %1").arg(filter.week);
    if (!filter.ringPattern.isEmpty())
        conditions << likeExpression(QStringLiteral("Statistik.Ringnummer"), filter.ringPattern);

    // The joins read the results file's week as a number, so that they find
    // the race by its key.
    QString sql = QStringLiteral(
        "SELECT Statistik.*, Generelt.Slagnavn AS Slagnavn, Stationer.Navn AS Stationsnavn,\n"
        "  ifnull(substr(Statistik.Ringnummer, 5, 2), '') || ifnull(substr(Statistik.Ringnummer, -4), '')\n"
        "    || ifnull(substr(Statistik.Ringnummer, 1, 3), '') AS DueSortKey,\n"
        "  Stationer.Afstand AS Afstand, Kapflyvninger.Slipdato AS SlipDato,\n"
        "  Kapflyvninger_X.Kommentarer AS Kommentarer_K, Deltagere.Kommentarer AS Kommentarer_D,\n"
        "  nullif(ifnull(Kapflyvninger_X.Kommentarer, '')\n"
        "    || iif(Kapflyvninger_X.Kommentarer IS NULL OR Deltagere.Kommentarer IS NULL, '', char(13, 10))\n"
        "    || ifnull(Deltagere.Kommentarer, ''), '') AS Kommentarer\n"
        "FROM Statistik\n"
        "  INNER JOIN Generelt ON iif(Statistik.Kodenr IS NULL, NULL, printf('%03d', Statistik.Kodenr)) = Generelt.Slagnr\n"
        "  LEFT JOIN Kapflyvninger ON Kapflyvninger.Uge = CAST(Statistik.Uge AS INTEGER) AND Kapflyvninger.Farvekode = Statistik.KK\n"
        "  LEFT JOIN Kapflyvninger_X ON Kapflyvninger_X.Uge = CAST(Statistik.Uge AS INTEGER)\n"
        "    AND Kapflyvninger_X.Farvekode = Statistik.KK\n"
        "  LEFT JOIN Deltagere ON Deltagere.Uge = CAST(Statistik.Uge AS INTEGER) AND Deltagere.Farvekode = Statistik.KK\n"
        "    AND Statistik.Ringnummer = Deltagere.Ringnummer\n"
        "  LEFT JOIN Stationer ON Statistik.Station = Stationer.Nr");
    if (!conditions.isEmpty())
        sql += QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql;
}

} // namespace devires::ReportStatements
