// The session judges the line after every reading: the margin and sync rate of the reading, the
// attenuation of whichever user graph shows it, and the drops a day of the record's last week;
// it tells a change of verdict once, and never judges the zeros of a page that was not read.
#include "session/MonitorSession.h"

#include "monitor/RunControl.h"
#include "storage/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeTimer.h"
#include "RecordingMessages.h"
#include "TestFiles.h"
#include "monitor/FakeBrowser.h"

namespace {

using Q = LineHealth::Quantity;
using L = LineHealth::Level;

class MonitorSessionHealth : public ::testing::Test {
protected:
    MonitorSessionHealth() {
        settings = Settings::defaults(home.path(), clock.now(), QSize());
        settings.Capture = home.filePath("Capture");
        QDir().mkpath(settings.Capture);
    }

    void makeSession() {
        session =
            std::make_unique<MonitorSession>(settings, browser, clock, messages, [](int ms, bool) {
                return std::make_unique<FakeTimer>(ms);
            });
        session->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        QObject::connect(session.get(), &MonitorSession::healthChanged,
                         [this](const std::vector<LineHealth::Verdict>& v) { told.push_back(v); });
    }

    enum class Page { Synced, NoSync, NotRouter };
    // The next page, seconds after the last (the router's uptime running with the clock).
    void sample(Page page, int seconds = 30) {
        clock.advanceSecs(seconds);
        uptime += seconds;
        browser.loadPage(page == Page::NotRouter
                             ? QStringLiteral("<html><body>Not the router</body></html>")
                             : statsPage(page == Page::Synced, uptime));
        session->run().Timer1Timer();
    }

    const LineHealth::Verdict& verdict(Q q) const { return session->health()[size_t(q)]; }

    QTemporaryDir home;
    FakeClock clock;
    qint64 uptime = 90061;
    FakeBrowser browser;
    RecordingMessages messages;
    Settings settings;
    std::unique_ptr<MonitorSession> session;
    std::vector<std::vector<LineHealth::Verdict>> told;
};

// The attenuation is the down value of the user graph that shows "Line Attenuation" (item 1),
// whichever of the two it is; with neither it is not known rather than some other quantity.
TEST_F(MonitorSessionHealth, AttenuationFromWhicheverUserGraphShowsIt) {
    struct Case {
        int user1, user2;
        std::optional<double> attenuation;
    };
    // The fixture's page: line attenuation 20.5 / 35.0, signal attenuation 19.8 / 34.6.
    const Case cases[] = {
        {0, 1, 35.0}, {1, 0, 35.0}, {1, 1, 35.0}, {0, 2, std::nullopt}, {2, 0, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.user1 << ", " << c.user2);
        settings.User1 = c.user1;
        settings.User2 = c.user2;
        makeSession();
        session->run().btnRunClick();
        sample(Page::Synced);
        EXPECT_EQ(verdict(Q::Attenuation).value, c.attenuation);
        EXPECT_EQ(verdict(Q::Attenuation).level, c.attenuation ? L::Good : L::Unknown);
        EXPECT_EQ(verdict(Q::NoiseMargin).value, 6.1);
        EXPECT_EQ(verdict(Q::NoiseMargin).level, L::Good);
    }
}

// Told once per change: the same page again changes nothing; a page not read judges nothing
// (never a margin of 0 dB, nor the week's drops while the line is not known).
TEST_F(MonitorSessionHealth, ToldOnlyWhenAVerdictChanges) {
    makeSession();
    for (const LineHealth::Verdict& v : session->health())
        EXPECT_EQ(v.level, L::Unknown) << LineHealth::quantityName(v.quantity);
    session->run().btnRunClick();
    sample(Page::Synced);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back(), session->health());
    EXPECT_EQ(verdict(Q::DropsPerDay).value, 0.0);
    sample(Page::Synced);
    sample(Page::Synced);
    EXPECT_EQ(told.size(), 1u) << "nothing changed";

    sample(Page::NotRouter);
    ASSERT_EQ(told.size(), 2u);
    for (const LineHealth::Verdict& v : session->health()) {
        EXPECT_EQ(v.level, L::Unknown) << LineHealth::quantityName(v.quantity);
        EXPECT_FALSE(v.value) << LineHealth::quantityName(v.quantity);
    }
    sample(Page::NotRouter);
    EXPECT_EQ(told.size(), 2u);
    sample(Page::Synced);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told.back(), told.front()) << "the same page judged alike again";
}

// Drops a day are the drops of the record's last 7 days over 7: they count when they end, and
// leave the week 7 days later.
TEST_F(MonitorSessionHealth, DropsADayOverTheRecordsLastWeek) {
    makeSession();
    session->run().btnRunClick();
    for (Page p : {Page::Synced, Page::NoSync, Page::Synced, Page::NoSync, Page::NoSync})
        sample(p);
    EXPECT_EQ(verdict(Q::DropsPerDay).value, 1 / 7.0);
    EXPECT_EQ(verdict(Q::NoiseMargin).level, L::Poor) << "no sync: the line is down now";
    sample(Page::Synced);
    EXPECT_EQ(verdict(Q::DropsPerDay).value, 2 / 7.0);
    EXPECT_EQ(verdict(Q::DropsPerDay).level, L::Marginal);
    EXPECT_EQ(LineHealth::overall(told.back()), L::Marginal);

    // A week on, watched all along as far as the detector knows: no drop in the last 7 days.
    sample(Page::Synced, 7 * 86400 + 3600);
    EXPECT_EQ(verdict(Q::DropsPerDay).value, 0.0);
    EXPECT_EQ(LineHealth::overall(session->health()), L::Good);
}

} // namespace
