/*
 * Keeps the main window's placement in an ini file and picks the placement to start with. The
 * title band is the strip of TitleBandHeight pixels above the rectangle's top edge. screenHolding
 * finds a screen that shows enough of that band, insideArea takes the band's height off that
 * screen's top, and fitInto shrinks the rectangle and moves it inside the result. When no screen
 * holds the band, the usual size is centred on the first screen given.
 */
#include "shell/WindowPlacement.h"

#include "support/IniFile.h"

#include <algorithm>

namespace devires {

namespace {

const QString Section = QStringLiteral("Vindue");

// The screen on which the title band lies, if any.
const QRect *screenHolding(const QRect &window, const QList<QRect> &screens)
{
    const QRect band(window.left(), window.top() - TitleBandHeight, window.width(), TitleBandHeight);
    for (const QRect &screen : screens) {
        const QRect onScreen = band.intersected(screen);
        // The intersection must keep the band's full height. A band cut by a screen's top or
        // bottom edge does not count on that screen, however wide the visible part is.
        if (onScreen.width() >= TitleBandMinimumWidth && onScreen.height() == TitleBandHeight)
            return &screen;
    }
    return nullptr;
}

// The part of a screen that the inside of a window may take: below a title band.
QRect insideArea(const QRect &screen)
{
    return screen.adjusted(0, TitleBandHeight, 0, 0);
}

// Shrinks the rectangle to the area when larger, then moves it inside.
QRect fitInto(QRect window, const QRect &area)
{
    window.setWidth(std::min(window.width(), area.width()));
    window.setHeight(std::min(window.height(), area.height()));
    // right() + 1 - width() is the last left edge that keeps the rectangle inside. After the
    // shrink it is never below left(), so clamp gets ordered bounds. Example: a 1920-wide area
    // from x 0 and an 800-wide window at x 1500 gives x 1120.
    window.moveLeft(std::clamp(window.left(), area.left(), area.right() + 1 - window.width()));
    window.moveTop(std::clamp(window.top(), area.top(), area.bottom() + 1 - window.height()));
    return window;
}

} // namespace

std::optional<WindowPlacement> ReadWindowPlacement(const QString &iniPath)
{
    // Each key is read with an empty default, which toInt rejects, so one missing key drops the
    // whole placement.
    int values[5];
    const char16_t *keys[] = {u"Venstre", u"Top", u"Bredde", u"Hoejde", u"Maksimeret"};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = IniFile::read(iniPath, Section, QString::fromUtf16(keys[i]), QString()).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    // Any nonzero Maksimeret counts as maximised.
    return WindowPlacement{QRect(values[0], values[1], values[2], values[3]), values[4] != 0};
}

bool WriteWindowPlacement(const QString &iniPath, const WindowPlacement &placement)
{
    const QRect &r = placement.normal;
    // The && chain stops at the first failed write, and the later keys are then left as they were.
    return IniFile::write(iniPath, Section, QStringLiteral("Venstre"), QString::number(r.left()))
        && IniFile::write(iniPath, Section, QStringLiteral("Top"), QString::number(r.top()))
        && IniFile::write(iniPath, Section, QStringLiteral("Bredde"), QString::number(r.width()))
        && IniFile::write(iniPath, Section, QStringLiteral("Hoejde"), QString::number(r.height()))
        && IniFile::write(iniPath, Section, QStringLiteral("Maksimeret"), placement.maximised ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
}

WindowPlacement FitWindowPlacement(const std::optional<WindowPlacement> &stored, const QList<QRect> &screens,
                                   QSize usualSize)
{
    // Without screens there is nothing to check the stored placement against, so it is returned as
    // it is.
    if (screens.isEmpty())
        return stored ? *stored : WindowPlacement{QRect(QPoint(0, TitleBandHeight), usualSize), false};
    if (stored) {
        if (const QRect *screen = screenHolding(stored->normal, screens))
            return {fitInto(stored->normal, insideArea(*screen)), stored->maximised};
    }
    const QRect area = insideArea(screens.first());
    // If the usual size does not fit, the result is the whole inside area, maximised.
    if (usualSize.width() > area.width() || usualSize.height() > area.height())
        return {area, true};
    QRect centred(QPoint(0, 0), usualSize);
    // Example: inside area at (0, 24), 1920 x 1016, usual size 1024 x 720: (896 / 2, 296 / 2)
    // added to the area's corner gives the top left (448, 172).
    centred.moveTopLeft(area.topLeft()
                        + QPoint((area.width() - usualSize.width()) / 2, (area.height() - usualSize.height()) / 2));
    return {centred, false};
}

} // namespace devires
