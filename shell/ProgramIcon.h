#pragma once

#include <QIcon>
#include <QImage>

namespace devires {

// The program's own icon for title bars and the task bar: a pigeon seen from
// the side, drawn rather than loaded, so that it is sharp at every size.
namespace ProgramIcon {

// The sizes the icon is drawn at, in pixels.
inline constexpr int Sizes[] = {16, 32, 48};

// The pigeon on a transparent square of size x size pixels (size >= 1).
QImage picture(int size);

// The icon with a picture at each of Sizes. Needs the application object.
QIcon icon();

} // namespace ProgramIcon
} // namespace devires
