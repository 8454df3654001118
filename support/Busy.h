#pragma once

#include <functional>

namespace devires {

// The nested busy pointer. SetBusy(true) opens a busy section and SetBusy(false)
// closes one; the hourglass shows while at least one is open. Error paths call
// ResetBusy() so that an unbalanced pair never leaves the hourglass on.
// New code opens sections with BusyScope below, never with a bare SetBusy pair.
// The core only counts; the window layer installs the indicator that shows it.

// Returns false, changing nothing, when the count would overflow (32767).
bool SetBusy(bool on);
void ResetBusy();
int BusyDepth();
bool IsBusyPointerShown();

// Called with true when the hourglass should show, false when it should go.
void SetBusyIndicator(std::function<void(bool)> indicator);

// Busy for the lifetime of the scope: the way to set the busy pointer, so that
// nested work never clears an outer section. A scope closes only the section it
// opened: nothing when the count was full, and nothing when ResetBusy() ran in
// between (the section is then already gone and the ones open now belong to
// others).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool m_open;
    unsigned m_resets; // ResetBusy() calls seen when the scope opened
};

} // namespace devires
