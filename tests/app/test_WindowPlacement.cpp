/*
 * Table-driven checks of WindowPlacement's geometry: the main window's start rectangle, a dialog
 * centred on the main window, where the close question goes, and where a second window goes beside
 * the main one. Each result is compared with EXPECT_EQ and tagged with its case's description
 * where it has one.
 */
#include "app/common/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

const QRect kPrimary(0, 0, 1920, 1080);

TEST(StartGeometry, StoredPositionOrCentred) {
    const QList<QRect> one{kPrimary};
    const QList<QRect> twoSideBySide{kPrimary, QRect(1920, 0, 1920, 1080)};
    const QList<QRect> leftOfPrimary{kPrimary, QRect(-1280, 0, 1280, 1024)};
    // The stored 850 by 650 size centred on kPrimary: (1920 - 850) / 2 = 535 and (1080 - 650) / 2
    // = 215.
    const QRect centred(535, 215, 850, 650);
    // A stored rectangle is kept only when it lies wholly on a screen: at x 1070 its right edge is
    // exactly 1920 and it stays, while at x 1100 it reaches 1950 and is centred. Smaller ones keep
    // their place but grow to 842 by 643.
    const struct {
        const char* what;
        QRect stored;
        QList<QRect> screens;
        // True centres the window even when the stored rectangle fits.
        bool monitor1;
        QRect expected;
    } cases[] = {
        {"past the right edge", QRect(2000, 50, 850, 650), one, false, centred},
        {"partly past the right edge", QRect(1100, 50, 850, 650), one, false, centred},
        {"within the desktop", QRect(100, 50, 850, 650), one, false, QRect(100, 50, 850, 650)},
        {"touching the right edge", QRect(1070, 50, 850, 650), one, false,
         QRect(1070, 50, 850, 650)},
        {"on a second monitor", QRect(2000, 50, 850, 650), twoSideBySide, false,
         QRect(2000, 50, 850, 650)},
        {"Monitor1", QRect(100, 50, 850, 650), one, true, centred},
        {"below the minimum size", QRect(10, 10, 300, 200), one, false, QRect(10, 10, 842, 643)},
        // Positions that would put the window off every screen.
        {"negative Left", QRect(-900, 50, 850, 650), one, false, centred},
        {"negative Top", QRect(100, -700, 850, 650), one, false, centred},
        {"Top below the screen", QRect(100, 1200, 850, 650), one, false, centred},
        {"monitor unplugged", QRect(2000, 50, 850, 650), one, false, centred},
        {"monitor left of the primary", QRect(-1200, 50, 850, 650), leftOfPrimary, false,
         QRect(-1200, 50, 850, 650)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::startGeometry(c.stored, c.screens, kPrimary, c.monitor1),
                  c.expected)
            << c.what;
}

// The wizard, the About box, the help window and the dialogs all centre this one way.
TEST(CentredOn, HalvesRoundTowardZero) {
    // Each half is cut to an integer before subtracting: 851 / 2 = 425 and 481 / 2 = 240, so x =
    // 100 + 425 - 240.
    const struct {
        QRect main;
        QSize dialog;
        QPoint corner;
    } cases[] = {
        {QRect(100, 50, 851, 601), QSize(481, 251), QPoint(100 + 425 - 240, 50 + 300 - 125)},
        {QRect(-1000, -20, 400, 300), QSize(480, 250), QPoint(-1000 + 200 - 240, -20 + 150 - 125)},
        {QRect(215, 187, 851, 650), QSize(405, 213), QPoint(215 + 425 - 202, 187 + 325 - 106)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::centredOn(c.main, c.dialog), c.corner);
}

TEST(CloseQuestionPosition, TrayWindowAndFallback) {
    // With the first argument true the point depends only on the primary screen: 1570, 880 for
    // 1920 by 1080, and the empty main rectangle does not matter.
    EXPECT_EQ(WindowPlacement::closeQuestionPosition(true, kPrimary, QRect()), QPoint(1570, 880));
    EXPECT_EQ(WindowPlacement::closeQuestionPosition(false, kPrimary, QRect(100, 50, 850, 650)),
              QPoint(100 + 425 - 130, 50 + 325 - 60));
    // An empty rectangle for whichever one is in use gives the fallback point 200, 200.
    EXPECT_EQ(WindowPlacement::closeQuestionPosition(false, kPrimary, QRect()), QPoint(200, 200));
    EXPECT_EQ(WindowPlacement::closeQuestionPosition(true, QRect(), QRect()), QPoint(200, 200));
}

// A window kept open beside the main window: right where there is room, else left, else over it.
TEST(BesideTheMainWindow, RightThenLeftThenOver) {
    // On the right x = 850 + 4 = 854, which fits while 854 + 980 = 1834 stays within the available
    // width, so a width of 1833 falls back to over; on the left x = 1500 - 4 - 980 = 516. The top
    // follows the main window, raised to 1440 - 600 = 840 to fit and kept at or below the
    // available top.
    const QSize drops(980, 600);
    const QPoint over(40, 110);
    const struct {
        const char* what;
        QRect main;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"room on the right", QRect(0, 0, 850, 650), QRect(0, 0, 2560, 1440), QPoint(854, 0)},
        {"room on the left", QRect(1500, 50, 850, 650), QRect(0, 0, 2560, 1440), QPoint(516, 50)},
        {"right preferred", QRect(1000, 0, 500, 650), QRect(0, 0, 2560, 1440), QPoint(1504, 0)},
        {"moved up to fit", QRect(0, 1000, 850, 400), QRect(0, 0, 2560, 1440), QPoint(854, 840)},
        {"below a top panel", QRect(0, 0, 850, 650), QRect(0, 30, 2560, 1410), QPoint(854, 30)},
        {"just fits", QRect(0, 0, 850, 650), QRect(0, 0, 1834, 1080), QPoint(854, 0)},
        {"no room", QRect(0, 0, 850, 650), QRect(0, 0, 1833, 1080), over},
        {"small screen", QRect(100, 100, 850, 650), QRect(0, 0, 1280, 800), over},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::beside(c.main, drops, c.available, over), c.expected) << c.what;
}

} // namespace
