// The Line Drops window's calendar: the tooltip over a day's cell, as painted, is that day's
// text, and the drops feature gives it the record's last 30 days, today last, again as the
// record changes.
#include "app/drops/DropCalendarView.h"
#include "app/drops/DropsBinder.h"
#include "app/drops/LineDropsWindow.h"
#include "session/MonitorSession.h"

#include "drops/DropRecord.h"
#include "monitor/RunControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include "FeatureRig.h"
#include "TestFiles.h"

namespace {

// The bounding box of the pixels painted exactly in colour.
QRect paintedIn(const QImage& image, const QColor& colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(DropCalendarView, TheTooltipOverADaysCellIsThatDaysText) {
    const QDate today(2026, 12, 8);
    std::vector<DayCalendar::Day> days;
    for (int i = 29; i >= 0; --i) {
        DayCalendar::Day d;
        d.date = today.addDays(-i);
        d.watchedSeconds = 86400;
        days.push_back(d);
    }
    // One day in a colour no other day and no entry of the key has: 5 to 30 minutes down.
    const size_t marked = 12;
    days[marked].drops = 2;
    days[marked].downMinSeconds = 300;
    days[marked].downMaxSeconds = 600;
    days[3].unreadSeconds = 1800;
    const QColor colour(days[marked].colourName());
    for (size_t i = 0; i < days.size(); ++i)
        ASSERT_TRUE(i == marked || QColor(days[i].colourName()) != colour);

    DropCalendarView view;
    view.setDays(days);
    ASSERT_EQ(view.days().size(), 30u);
    view.resize(view.sizeHint());
    const QImage shot = view.grab().toImage().scaled(view.size());
    const QRect cell = paintedIn(shot, colour);
    ASSERT_FALSE(cell.isEmpty()) << "the marked day is painted";
    EXPECT_EQ(view.toolTipAt(cell.center()), days[marked].text());
    // Its neighbours a cell away either side, found from the painted cell's size.
    const int step = cell.width() + 4;
    EXPECT_EQ(view.toolTipAt(cell.center() - QPoint(step, 0)), days[marked - 1].text());
    EXPECT_EQ(view.toolTipAt(cell.center() + QPoint(step, 0)), days[marked + 1].text());
    // No day under the key's lines at the bottom, nor in the corner over the month's name.
    EXPECT_EQ(view.toolTipAt(QPoint(view.width() / 2, view.height() - 3)), QString());
    EXPECT_EQ(view.toolTipAt(QPoint(1, 1)), QString());

    // The tooltip event shows it.
    view.show();
    QHelpEvent help(QEvent::ToolTip, cell.center(), view.mapToGlobal(cell.center()));
    QApplication::sendEvent(&view, &help);
    EXPECT_EQ(QToolTip::text(), days[marked].text());
    QToolTip::hideText();
}

// The feature without the main window: a real session's record behind the window it opens.
class DropCalendarFeature : public ::testing::Test {
protected:
    DropCalendarFeature() {
        rig.settings.Capture = rig.home.filePath("Capture");
        QDir().mkpath(rig.settings.Capture);
        rig.session->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        binder = std::make_unique<DropsBinder>(
            *rig.services, DropsBinder::Controls{button, item, pages, user1, user2},
            DropsBinder::Hooks{});
    }

    void sample(bool sync) {
        rig.clock.advanceSecs(30);
        uptime += 30;
        rig.browser.loadPage(statsPage(sync, uptime));
        rig.session->run().Timer1Timer();
    }

    FeatureRig rig;
    qint64 uptime = 90061;
    QToolButton button;
    QAction item;
    QTabWidget pages;
    QComboBox user1, user2;
    std::unique_ptr<DropsBinder> binder;
};

TEST_F(DropCalendarFeature, TheWindowShowsTheLast30DaysAndFollowsTheRecord) {
    rig.session->run().btnRunClick();
    sample(true);
    sample(true);
    binder->openWindow();
    ASSERT_TRUE(binder->window());
    const DropCalendarView* calendar = binder->window()->calendar();
    ASSERT_TRUE(calendar);
    const QDate today = rig.clock.now().date();
    ASSERT_EQ(calendar->days().size(), 30u);
    EXPECT_EQ(calendar->days().front().date, today.addDays(-29));
    EXPECT_EQ(calendar->days().back().date, today);
    EXPECT_EQ(calendar->days().back().look(), DayCalendar::Day::Look::Synced);
    EXPECT_EQ(calendar->days().front().look(), DayCalendar::Day::Look::Unwatched);

    // A drop, ended: today's cell says so while the window is open.
    for (bool sync : {false, false, true})
        sample(sync);
    ASSERT_EQ(calendar->days().size(), 30u);
    EXPECT_EQ(calendar->days().back().drops, 1);
    EXPECT_EQ(calendar->days().back().look(), DayCalendar::Day::Look::Down);
    EXPECT_EQ(calendar->days().back(),
              rig.session->drops().calendarDays(today, today, today).front());
}

} // namespace
