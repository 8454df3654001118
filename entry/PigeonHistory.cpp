/*
 * Reads a pigeon's race history and the loft's ring numbers for the history window, and formats
 * station distances in Danish notation. Both queries hand the statement's error to the caller's
 * DbError, which must not be null.
 */
#include "entry/PigeonHistory.h"

#include "database/Database.h"
#include "entry/EligiblePigeons.h"

#include <QLocale>

namespace devires {

std::vector<HistoryRow> PigeonHistory(Database &db, const QString &ring, DbError *error)
{
    std::vector<HistoryRow> rows;
    // The LEFT JOINs keep entries whose race or station is gone; ifnull then leaves only " - ".
    Statement st = db.prepare(QStringLiteral(
        "SELECT d.Uge, d.Farvekode, ifnull(k.Station, '') || ' - ' || ifnull(s.Navn, ''), s.Afstand"
        " FROM (Deltagere d LEFT JOIN Kapflyvninger k ON d.Uge = k.Uge AND d.Farvekode = k.Farvekode)"
        " LEFT JOIN Stationer s ON k.Station = s.Nr"
        " WHERE d.Ringnummer = ? ORDER BY d.Uge, d.Farvekode"));
    st.bind(1, RingOfItem(ring));
    while (st.next())
        rows.push_back({st.value(0), st.value(1), st.value(2).toText(), DistanceText(st.value(3))});
    *error = st.error();
    return rows;
}

QStringList AllRingNumbers(Database &db, DbError *error)
{
    QStringList rings;
    Statement st = db.prepare(QStringLiteral("SELECT Ringnummer FROM Duer ORDER BY Ringnummer"));
    while (st.next())
        rings << st.value(0).toText();
    *error = st.error();
    return rings;
}

QString DistanceText(const Value &distance)
{
    if (distance.isNull())
        return {};
    static const QLocale danish(QLocale::Danish, QLocale::Denmark);
    // Example: 1234.5 is written "1.234,500", trimmed to "1.234,5", then loses the group separator
    // to give "1234,5"; 312.0 ends as "312".
    QString text = danish.toString(distance.toDouble(), 'f', 3);
    // Only the decimals the value has.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(danish.decimalPoint()))
        text.chop(danish.decimalPoint().size());
    text.remove(danish.groupSeparator());
    return text;
}

} // namespace devires
