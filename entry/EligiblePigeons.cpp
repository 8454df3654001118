/*
 * Builds the list of pigeons that may still be entered by assembling one SQL query from the filter
 * and the race, then formats each row as a list item. RestorePosition is meant to run on such a
 * list after a refill. It relies on the query's order, by serial number and then ring, to find the
 * remembered pigeon, or the one after it.
 */
#include "entry/EligiblePigeons.h"

#include "database/Database.h"
#include "entry/RaceRules.h"

#include <QSet>

namespace devires {

QStringList EligiblePigeons(Database &db, const QString &weekText, const QString &raceText, PigeonFilter filter,
                            DbError *error)
{
    QStringList items;
    if (error)
        *error = {};
    // Returns before any query, with the error already cleared.
    if (weekText.isEmpty() || raceText.isEmpty())
        return items;

    // Aktiv <> 0 accepts -1, the stored value of true.
    QString sql = QStringLiteral("SELECT Ringnummer, \"Køn\" FROM Duer WHERE Aktiv <> 0 AND NOT \"Udgået\"");
    // With both filters off, the two conditions exclude each other and the list is empty.
    if (!filter.young)
        sql += QStringLiteral(" AND \"Køn\" <> 'X'");
    if (!filter.old)
        sql += QStringLiteral(" AND \"Køn\" = 'X'");
    // The whole combo text is compared, as the code alone would be.
    const bool oncePerWeek = ColourCode::isOncePerWeek(raceText);
    // Codes are compared as text: a once-per-week race excludes any pigeon already entered that
    // week under a colour code from "90" up to but not including "97".
    sql += oncePerWeek ? QStringLiteral(" AND Ringnummer NOT IN (SELECT Ringnummer FROM Deltagere WHERE Uge = ?1"
                                        " AND Farvekode < '97' AND Farvekode >= '90')")
                       : QStringLiteral(" AND Ringnummer NOT IN (SELECT Ringnummer FROM Deltagere WHERE Uge = ?1"
                                        " AND Farvekode = ?2)");
    sql += QStringLiteral(" ORDER BY substr(Ringnummer, -4), Ringnummer");

    Statement st = db.prepare(sql);
    bool isNumber = false;
    const qint64 week = weekText.toLongLong(&isNumber);
    // A week that is a number is bound as an integer, and any other week text is bound as text.
    st.bind(1, isNumber ? Value(week) : Value(weekText));
    if (!oncePerWeek)
        st.bind(2, raceText.left(2));
    while (st.next()) {
        const Value sex = st.value(1);
        // The item text is "ring sex", or just the ring when the sex is Null.
        items << (sex.isNull() ? st.value(0).toText() : st.value(0).toText() + u' ' + sex.toText());
    }
    if (error)
        *error = st.error();
    return items;
}

QString RingOfItem(const QString &item)
{
    const qsizetype space = item.indexOf(u' ');
    return space < 0 ? item : item.left(space);
}

ListPosition RestorePosition(const QStringList &items, const QString &rememberedRing,
                             const QStringList &rememberedSelection)
{
    ListPosition position;
    const QSet<QString> selection(rememberedSelection.begin(), rememberedSelection.end());
    const QString serial = rememberedRing.right(4);
    // Selection matching goes on to the end of the list; only the search for the current item
    // stops once it has found one.
    for (int i = 0; i < items.size(); ++i) {
        if (selection.contains(items[i]))
            position.selected << i;
        if (position.current >= 0 || rememberedRing.isEmpty())
            continue;
        const QString ring = RingOfItem(items[i]);
        const QString itemSerial = ring.right(4);
        // Picks the first item that has the remembered ring, a greater serial, or the same serial
        // and a greater ring. With remembered serial 0042 and item serials 0040 and 0045, the 0045
        // item becomes current.
        if (ring == rememberedRing || itemSerial > serial || (itemSerial == serial && ring > rememberedRing))
            position.current = i;
    }
    // When no item comes at or after the remembered one, the last item becomes current.
    if (position.current < 0 && !rememberedRing.isEmpty() && !items.isEmpty())
        position.current = int(items.size()) - 1;
    return position;
}

} // namespace devires
