#pragma once

namespace devires {

// Installs the busy indicator of the window layer: the hourglass is the
// application's override cursor. However deep the busy sections nest, one
// override is set when the first opens and taken off when the last closes;
// an extra close or a reset never takes off more than was set.
void InstallBusyCursor();

} // namespace devires
