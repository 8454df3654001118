#include "shell/ui/BusyCursor.h"

#include "support/Busy.h"

#include <QCursor>
#include <QGuiApplication>

namespace devires {

void InstallBusyCursor()
{
    // The core reports "off" also when nothing was on (ResetBusy, an extra
    // SetBusy(false)), so the override is tracked here to keep it balanced.
    static bool overriding = false;
    SetBusyIndicator([](bool on) {
        if (on && !overriding) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            overriding = true;
        } else if (!on && overriding) {
            QGuiApplication::restoreOverrideCursor();
            overriding = false;
        }
    });
}

} // namespace devires
