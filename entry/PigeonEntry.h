#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace devires {

class Messages;
class RaceState;

// The three ways of entering pigeons into the race shown, all within the
// race's limit (MaxAntDuer), counted in the file when the rows are written:
// the pigeons selected in the list, the one double-clicked, and the one
// whose serial number (the ring's last four characters) is typed. Items are
// list items: the ring number, then a space and the sex when there is one.
class PigeonEntry {
public:
    PigeonEntry(RaceState &state, Messages &messages) : m_state(state), m_messages(messages) {}

    struct Result {
        int entered = 0;
        QString lastRing; // of the last pigeon entered, to make its row current
    };

    // "&Anmeld": every selected item in list order, or none when they would
    // pass the limit.
    Result enterSelected(const QStringList &selectedItems);
    // A double-click on the list; an empty item is no current pigeon.
    Result enterCurrent(const QString &currentItem);

    // Asked to pick one of several items; nothing (cancelled) enters nothing.
    using Chooser = std::function<std::optional<QString>(const QStringList &items)>;
    // The serial number typed, then Enter: looked for among `items`, the
    // pigeons the list offers. `typed` comes back padded to four digits.
    Result enterBySerial(QString &typed, const QStringList &items, const Chooser &choose);

    // The items whose ring number ends in that serial number, padded on the
    // left to four digits, in list order.
    static QStringList itemsWithSerial(const QStringList &items, const QString &serial);

private:
    Result enter(const QStringList &items);

    RaceState &m_state;
    Messages &m_messages;
};

} // namespace devires
