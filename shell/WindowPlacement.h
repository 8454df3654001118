#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace devires {

// Where the main window stands: its normal (not maximised) geometry, in
// screen pixels without the frame (as QWidget::setGeometry takes it), and
// whether it is maximised.
struct WindowPlacement {
    QRect normal;
    bool maximised = false;

    bool operator==(const WindowPlacement &) const = default;
};

// The placement remembered in ZEFMEDL.INI, section [Vindue], keys Venstre,
// Top, Bredde, Hoejde and Maksimeret (0 or 1). nullopt when a key is missing
// or not a whole number, or the size is not positive.
std::optional<WindowPlacement> ReadWindowPlacement(const QString &iniPath);
// False when the file could not be written.
bool WriteWindowPlacement(const QString &iniPath, const WindowPlacement &placement);

// The frame's title bar is taken to be the band of TitleBandHeight pixels
// above the window's inside; the window counts as reachable while at least
// TitleBandMinimumWidth pixels of that band, its whole height, lie on a screen.
inline constexpr int TitleBandHeight = 24;
inline constexpr int TitleBandMinimumWidth = 64;

// The placement to start with, given the available geometries of the screens
// (the primary one first) and the window's usual size:
// - the stored placement when it is reachable, made to fit into the screen
//   that holds its title band (with the band) when it is larger or reaches
//   out of it;
// - otherwise (nothing stored, or stored off all screens) the usual size
//   centred on the primary screen with its title band, maximised when it
//   does not fit there.
// No screens: the stored placement, or the usual size below a title band at
// the origin.
WindowPlacement FitWindowPlacement(const std::optional<WindowPlacement> &stored, const QList<QRect> &screens,
                                   QSize usualSize);

} // namespace devires
