/*
 * Tests how a window's stored position is fitted to the current screens and kept in an INI file.
 * FitWindowPlacement keeps, moves, shrinks or drops a stored rectangle against the screen list;
 * when dropped or absent, it falls back to the usual size centred on the primary screen, or
 * maximised when that does not fit. Write and Read keep the placement in a [Vindue] section of
 * five keys and leave other sections alone. A stored entry that is incomplete or broken reads back
 * as nothing stored.
 */
#include "shell/WindowPlacement.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace devires;

namespace {

// Renders a placement as text so a failed comparison prints both rectangles and the maximised flag
// readably.
std::string shown(const WindowPlacement &p)
{
    return QStringLiteral("%1,%2 %3x%4%5")
        .arg(p.normal.x())
        .arg(p.normal.y())
        .arg(p.normal.width())
        .arg(p.normal.height())
        .arg(p.maximised ? QStringLiteral(" maximised") : QString())
        .toStdString();
}

} // namespace

// The numbers imply a 24 px title bar above the normal rectangle. Centring 1024 x 744 on 1000 px
// height gives a title bar at 128 and a client top at 152. An 800 x 600 screen leaves 576 below
// the bar. Offscreen checks use the title bar: at x 2241 only 63 px of it lie on the second
// screen, which ends at 2304, and that is dropped. At x 2240 it is moved left to 2304 - 600 =
// 1704. A bottom at 1200 is moved up to 1000 - 400 = 600.
TEST(WindowPlacement, FitsTheScreens)
{
    // A primary screen of 1280 x 1000 (a task bar below) and a second one to its right.
    const QRect primary(0, 0, 1280, 1000);
    const QRect second(1280, 0, 1024, 768);
    const QList<QRect> screens{primary, second};
    const QSize usual(1024, 720);
    using P = WindowPlacement;
    struct {
        const char *why;
        std::optional<P> stored;
        QList<QRect> screens;
        P expected;
    } cases[] = {
        {"nothing stored: the usual size and its title bar centred on the primary screen", std::nullopt, screens,
         P{{128, 152, 1024, 720}, false}},
        {"nothing stored, a screen smaller than the usual size: maximised", std::nullopt, {QRect(0, 0, 800, 600)},
         P{{0, 24, 800, 576}, true}},
        {"stored on the primary screen: kept", P{{10, 40, 600, 400}, false}, screens, P{{10, 40, 600, 400}, false}},
        {"stored on the second screen: kept", P{{1400, 100, 700, 500}, false}, screens,
         P{{1400, 100, 700, 500}, false}},
        {"stored maximised: maximised again", P{{10, 40, 600, 400}, true}, screens, P{{10, 40, 600, 400}, true}},
        {"stored on a screen that is gone: ignored", P{{2500, 100, 700, 500}, false}, screens,
         P{{128, 152, 1024, 720}, false}},
        {"stored with the title bar above the screens: ignored", P{{100, 10, 600, 400}, false}, screens,
         P{{128, 152, 1024, 720}, false}},
        {"stored with only 63 px of the title bar on a screen: ignored", P{{2241, 100, 600, 400}, false}, screens,
         P{{128, 152, 1024, 720}, false}},
        {"stored with 64 px of the title bar on a screen: moved inside it", P{{2240, 100, 600, 400}, false},
         screens, P{{1704, 100, 600, 400}, false}},
        {"stored reaching below the screen: moved up", P{{100, 800, 600, 400}, false}, screens,
         P{{100, 600, 600, 400}, false}},
        {"stored larger than its screen (resolution lowered): shrunk to it", P{{0, 24, 1600, 1200}, false},
         {QRect(0, 0, 1280, 1000)}, P{{0, 24, 1280, 976}, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(FitWindowPlacement(c.stored, c.screens, usual)), shown(c.expected)) << c.why;
}

// Writing appends the section after a blank line with CRLF endings, keeps the earlier [Backup]
// section byte for byte, and stores a negative left edge and the maximised flag as 1.
TEST(WindowPlacement, RemembersInZefmedlIni)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("ZEFMEDL.INI"));
    EXPECT_FALSE(ReadWindowPlacement(ini)) << "no file: nothing stored";

    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Backup]\r\nBackupFolder=A:\\\r\n");
    }
    const WindowPlacement placement{QRect(-8, 12, 900, 650), true};
    ASSERT_TRUE(WriteWindowPlacement(ini, placement));
    EXPECT_EQ(ReadWindowPlacement(ini), placement);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "[Backup]\r\nBackupFolder=A:\\\r\n\r\n"
                                            "[Vindue]\r\nVenstre=-8\r\nTop=12\r\nBredde=900\r\nHoejde=650\r\n"
                                            "Maksimeret=1\r\n")
        << "the other sections stay as they were";
}

// A missing Maksimeret key, a Top that is not a number or a zero width each make Read return
// nothing. A fresh folder per case keeps one case's file from leaking into the next.
TEST(WindowPlacement, AnIncompleteOrBrokenEntryCountsAsNothingStored)
{
    struct {
        const char *why;
        const char *section;
    } cases[] = {
        {"a key missing", "[Vindue]\r\nVenstre=1\r\nTop=2\r\nBredde=300\r\nHoejde=200\r\n"},
        {"not a number", "[Vindue]\r\nVenstre=1\r\nTop=to\r\nBredde=300\r\nHoejde=200\r\nMaksimeret=0\r\n"},
        {"no width", "[Vindue]\r\nVenstre=1\r\nTop=2\r\nBredde=0\r\nHoejde=200\r\nMaksimeret=0\r\n"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("ZEFMEDL.INI"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.section);
        file.close();
        EXPECT_FALSE(ReadWindowPlacement(ini)) << c.why;
    }
}
