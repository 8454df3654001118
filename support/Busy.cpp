/*
 * Counts nested busy sections in file-level state and shows or hides the pointer only when the
 * count goes from 0 to 1 or from 1 to 0. BusyScope remembers the reset count, so a scope opened
 * before ResetBusy() leaves alone the sections opened after it.
 */
#include "support/Busy.h"

#include <cstdint>

namespace devires {

namespace {
int16_t depth = 0;
bool shown = false;
unsigned resets = 0;
std::function<void(bool)> indicator;

void showPointer(bool busy)
{
    shown = busy;
    if (indicator)
        indicator(busy);
}
} // namespace

bool SetBusy(bool on)
{
    if (on) {
        if (depth == INT16_MAX)
            return false;
        if (depth++ == 0)
            showPointer(true);
    } else if (depth > 0) {
        if (depth-- == 1)
            showPointer(false);
    } else if (depth == 0) {
        // An extra close at depth zero only hides the pointer again and reports success.
        showPointer(false);
    }
    return true;
}

void ResetBusy()
{
    ++resets;
    depth = 0;
    showPointer(false);
}

int BusyDepth()
{
    return depth;
}

bool IsBusyPointerShown()
{
    return shown;
}

void SetBusyIndicator(std::function<void(bool)> newIndicator)
{
    indicator = std::move(newIndicator);
}

BusyScope::BusyScope() : m_open(SetBusy(true)), m_resets(resets) {}

BusyScope::~BusyScope()
{
    if (m_open && m_resets == resets)
        SetBusy(false);
}

} // namespace devires
