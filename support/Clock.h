#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

namespace devires {

// "Now" for everything that depends on the date or time of day: the current
// week, the names of kept copies, two-digit years, print dates. Tests pin it.
namespace Clock {

// Local date and time; the system clock unless a test has pinned it.
QDateTime now();
QDate today();

// Replaces the source of now() until reset; an empty function restores the
// system clock.
void setSource(std::function<QDateTime()> source);

// Pins the clock for the lifetime of the object.
class Pinned {
public:
    explicit Pinned(const QDateTime &at) { setSource([at] { return at; }); }
    ~Pinned() { setSource({}); }
    Pinned(const Pinned &) = delete;
    Pinned &operator=(const Pinned &) = delete;
};

} // namespace Clock
} // namespace devires
