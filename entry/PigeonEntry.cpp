/*
 * Turns list items into ring numbers and hands them to RaceState::addEntries, which writes them.
 * Each entry path first rejects empty input with a message and returns an empty Result. The serial
 * path pads the typed number, finds the items whose ring ends in it, and asks the Chooser only
 * when more than one matches.
 */
#include "entry/PigeonEntry.h"

#include "entry/EligiblePigeons.h"
#include "entry/RaceState.h"
#include "support/Messages.h"

namespace devires {

PigeonEntry::Result PigeonEntry::enterSelected(const QStringList &selectedItems)
{
    if (selectedItems.isEmpty()) {
        m_messages.error(QStringLiteral("Der er ikke valgt nogen ringnumre."));
        return {};
    }
    return enter(selectedItems);
}

PigeonEntry::Result PigeonEntry::enterCurrent(const QString &currentItem)
{
    if (currentItem.isEmpty()) {
        m_messages.error(QStringLiteral("Der er ikke valgt nogen due."));
        return {};
    }
    return enter({currentItem});
}

PigeonEntry::Result PigeonEntry::enterBySerial(QString &typed, const QStringList &items, const Chooser &choose)
{
    if (typed.isEmpty()) {
        m_messages.error(QStringLiteral("Indtast et løbenummer."));
        return {};
    }
    // Padded in place so the caller sees the result: "7" becomes "0007", while four or more
    // characters stay unchanged.
    typed = typed.rightJustified(4, u'0');
    const QStringList matches = itemsWithSerial(items, typed);
    if (matches.isEmpty()) {
        m_messages.error(QStringLiteral("Løbenummer ikke fundet, eller duen er anmeldt anden kapflyvning."));
        return {};
    }
    QString chosen = matches.first();
    if (matches.size() > 1) {
        // With no chooser, or a cancelled one, nothing is entered and no message is shown.
        const std::optional<QString> picked = choose ? choose(matches) : std::nullopt;
        if (!picked)
            return {};
        chosen = *picked;
    }
    return enter({chosen});
}

QStringList PigeonEntry::itemsWithSerial(const QStringList &items, const QString &serial)
{
    // Only four characters of a ring are compared: a longer number finds nothing.
    const QString padded = serial.rightJustified(4, u'0');
    QStringList matches;
    for (const QString &item : items) {
        if (RingOfItem(item).right(4) == padded)
            matches << item;
    }
    return matches;
}

PigeonEntry::Result PigeonEntry::enter(const QStringList &items)
{
    QStringList rings;
    for (const QString &item : items)
        rings << RingOfItem(item);
    Result result;
    result.entered = m_state.addEntries(rings);
    // Rings are entered in list order, so the last one entered is the one at entered - 1.
    if (result.entered > 0)
        result.lastRing = rings[result.entered - 1];
    return result;
}

} // namespace devires
