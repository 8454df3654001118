#pragma once

namespace devires {

class Main;

// Connects each subsystem's window and procedure to its menu entry of the
// main window: the one place where a new window is made reachable.
void WireProgram(Main &main);

} // namespace devires
