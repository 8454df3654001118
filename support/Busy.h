#pragma once

#include <functional>

namespace devires {

// The nested busy pointer. SetBusy(true) opens a busy section and SetBusy(false)
// closes one; the hourglass shows while at least one is open. Error paths call
// ResetBusy() so that an unbalanced pair never leaves the hourglass on.
// The core only counts; the window layer installs the indicator that shows it.

// Returns false, changing nothing, when the count would overflow (32767).
bool SetBusy(bool on);
void ResetBusy();
int BusyDepth();
bool IsBusyPointerShown();

// Called with true when the hourglass should show, false when it should go.
void SetBusyIndicator(std::function<void(bool)> indicator);

// Busy for the lifetime of the scope.
class BusyScope {
public:
    BusyScope() { SetBusy(true); }
    ~BusyScope() { SetBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace devires
