/*
 * Local time from a replaceable function held in a function-local static; with none set the system
 * clock answers, and today() is taken from now().
 */
#include "support/Clock.h"

namespace devires::Clock {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setSource(std::function<QDateTime()> newSource)
{
    source() = std::move(newSource);
}

} // namespace devires::Clock
