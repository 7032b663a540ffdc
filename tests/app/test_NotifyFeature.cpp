// Desktop notifications: what is told of a drop, the line's return and a router gone unread,
// once per event and only while the box is ticked; the session's own events reach the feature
// without the main window; the desktop gets the body escaped, and a notice nobody could take
// goes to the fallback.
#include "app/notify/DesktopNotifier.h"
#include "app/notify/LineNotices.h"
#include "app/notify/NotifyFeature.h"
#include "app/notify/NotifyGroup.h"
#include "session/MonitorSession.h"

#include "monitor/RunControl.h"
#include "storage/Settings.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FeatureRig.h"
#include "Readings.h"
#include "TestFiles.h"

namespace {

const QDateTime kStart(QDate(2026, 12, 8), QTime(14, 0, 0));

// A drop from its last reading with sync (14:00:00) to its first one after (14:02:00), the line
// seen without sync from 14:00:30 to 14:01:30.
DropEvent aDrop(DropEvent::Kind kind = DropEvent::Kind::Drop) {
    DropEvent e;
    e.kind = kind;
    e.before.time = kStart;
    e.after.time = kStart.addSecs(120);
    e.startLatest = kStart.addSecs(30);
    e.endEarliest = kStart.addSecs(90);
    e.samplesDown = 3;
    e.durationSeconds = 120;
    e.lostMinSeconds = 60;
    e.lostMaxSeconds = 120;
    return e;
}

LineReading readingAt(int seconds, LineReading::State state) {
    LineReading r =
        state == LineReading::State::NotRead
            ? unreadReading(kStart.addSecs(seconds))
            : LineReading::ofPage(kStart.addSecs(seconds),
                                  statsSample(state == LineReading::State::Synced ? 6.2 : 0.0,
                                              state == LineReading::State::Synced ? 15623 : 0));
    r.steadyMs = 1'000'000 + qint64(seconds) * 1000;
    return r;
}

TEST(LineNotices, DropAndReturnSayWhenAndHowLong) {
    LineNotices notices;
    EXPECT_EQ(
        notices.dropStarted(aDrop()),
        (Notice{"Line dropped", "No sync since 14:00:30 (last seen with sync at 14:00:00)."}));
    EXPECT_EQ(
        notices.eventEnded(aDrop()),
        (Notice{"Line back",
                "Sync again at 14:02:00; the line was down between 1 min 0 s and 2 min 0 s."}));
    // Retrains, restarts and silences end without a word: the line did not drop.
    for (DropEvent::Kind kind :
         {DropEvent::Kind::Retrain, DropEvent::Kind::RouterRestart, DropEvent::Kind::NoReading})
        EXPECT_FALSE(notices.eventEnded(aDrop(kind))) << DropEvent::kindName(kind);
    notices.setEnabled(false);
    EXPECT_FALSE(notices.dropStarted(aDrop()));
    EXPECT_FALSE(notices.eventEnded(aDrop()));
}

// Each case: readings (seconds after 14:00:00, state) fed in order while running, unless a
// pause comes between; what is told, in order.
TEST(LineNotices, AnUnreadRouterIsToldOnceAfterFiveMinutes) {
    using S = LineReading::State;
    struct Step {
        int seconds;
        S state;
        bool pauseBefore = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<QString> told;
    };
    const QString notRead = "Router not read";
    const QString readAgain = "Router read again";
    const std::vector<Case> cases = {
        {"under five minutes since the last reading",
         {{0, S::Synced}, {30, S::NotRead}, {299, S::NotRead}, {330, S::Synced}},
         {}},
        {"five minutes since the last reading, then read again",
         {{0, S::Synced}, {60, S::NotRead}, {300, S::NotRead}, {330, S::NotRead}, {360, S::NoSync}},
         {notRead, readAgain}},
        {"never read since the start: counted from the first try",
         {{0, S::NotRead}, {299, S::NotRead}, {300, S::NotRead}},
         {notRead}},
        {"a pause starts the count again",
         {{0, S::Synced},
          {200, S::NotRead},
          {400, S::NotRead, true},
          {650, S::NotRead},
          {700, S::NotRead}},
         {notRead}},
        {"two silences, two notices",
         {{0, S::NotRead},
          {300, S::NotRead},
          {330, S::Synced},
          {360, S::NotRead},
          {660, S::NotRead}},
         {notRead, readAgain, notRead}},
    };
    for (const Case& c : cases) {
        LineNotices notices;
        notices.runStateChanged(MonitorState::Running);
        std::vector<QString> told;
        std::vector<Notice> all;
        for (const Step& step : c.steps) {
            if (step.pauseBefore) {
                notices.runStateChanged(MonitorState::Paused);
                notices.runStateChanged(MonitorState::Running);
            }
            if (auto n = notices.readingTaken(readingAt(step.seconds, step.state),
                                              "Not responding since 14:00:30")) {
                told.push_back(n->title);
                all.push_back(*n);
            }
        }
        EXPECT_EQ(told, c.told) << c.name;
        if (!all.empty()) {
            EXPECT_TRUE(all[0].body.startsWith("The router has not been read for 5 min "))
                << c.name << ": " << all[0].body.toStdString();
        }
    }
}

TEST(LineNotices, NothingWhileStoppedOrTurnedOff) {
    using S = LineReading::State;
    LineNotices stopped; // never started
    EXPECT_FALSE(stopped.readingTaken(readingAt(0, S::NotRead), {}));
    EXPECT_FALSE(stopped.readingTaken(readingAt(900, S::NotRead), {}));

    LineNotices off;
    off.runStateChanged(MonitorState::Running);
    off.setEnabled(false);
    EXPECT_FALSE(off.readingTaken(readingAt(0, S::NotRead), {}));
    EXPECT_FALSE(off.readingTaken(readingAt(400, S::NotRead), {}));
    // Ticked again in the same silence: it was due while off, and is not told late.
    off.setEnabled(true);
    EXPECT_FALSE(off.readingTaken(readingAt(430, S::NotRead), {}));
    EXPECT_FALSE(off.readingTaken(readingAt(460, S::Synced), {}));
}

// The feature driven through the session's signals and its group's box, as the window wires it,
// without the window.
class NotifyFeatureTest : public ::testing::Test {
protected:
    NotifyFeatureTest() {
        settings.Capture = rig.home.filePath("Capture");
        QDir().mkpath(settings.Capture);
        session->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        group = std::make_unique<NotifyGroup>(settings);
        feature = std::make_unique<NotifyFeature>(
            *session, *group, [this](const Notice& n) { told.push_back(n.title + ": " + n.body); });
    }

    void sample(bool sync) {
        rig.clock.advanceSecs(30);
        uptime += 30; // the router's uptime runs with the clock
        rig.browser.loadPage(statsPage(sync, uptime));
        session->run().Timer1Timer();
    }
    QString at(int seconds) const { return start.addSecs(seconds).toString("HH:mm:ss"); }

    FeatureRig rig;
    Settings& settings = rig.settings;
    std::unique_ptr<MonitorSession>& session = rig.session;
    QDateTime start = rig.clock.now();
    qint64 uptime = 90061;
    std::unique_ptr<NotifyGroup> group;
    std::unique_ptr<NotifyFeature> feature;
    std::vector<QString> told;
};

TEST_F(NotifyFeatureTest, ADropIsToldAtItsStartAndItsEndOnce) {
    session->run().btnRunClick();
    for (bool sync : {true, false, false, false, true, true})
        sample(sync);
    EXPECT_EQ(told,
              (std::vector<QString>{
                  QStringLiteral("Line dropped: No sync since %1 (last seen with sync at %2).")
                      .arg(at(60), at(30)),
                  QStringLiteral("Line back: Sync again at %1; the line was down between "
                                 "1 min 0 s and 2 min 0 s.")
                      .arg(at(150))}));
}

TEST_F(NotifyFeatureTest, TheBoxTurnsThemOffAndIsStored) {
    EXPECT_EQ(group->objectName(), "GroupNotify");
    EXPECT_EQ(group->notifyBox().objectName(), "cbNotify");
    EXPECT_EQ(group->notifyBox().text(), "Tell me when the line drops");
    EXPECT_TRUE(group->notifyBox().isChecked()); // on by default
    group->notifyBox().click();
    EXPECT_FALSE(settings.NotifyDrops);
    session->run().btnRunClick();
    for (bool sync : {true, false, true})
        sample(sync);
    EXPECT_TRUE(told.empty());

    // A stored choice shows once the settings are read.
    settings.NotifyDrops = true;
    group->load();
    EXPECT_TRUE(group->notifyBox().isChecked());
    for (bool sync : {false, true})
        sample(sync);
    EXPECT_EQ(told.size(), 2u);
}

TEST(DesktopNotifier, TheBodyIsEscapedAndTheEntryNamed) {
    const QList<QVariant> args =
        DesktopNotifier::notifyArguments({"Router not read", "<b>Hub</b> & \"co\""});
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args[0].toString(), "Lintrove 5A");
    EXPECT_EQ(args[3].toString(), "Router not read");
    EXPECT_EQ(args[4].toString(), "&lt;b&gt;Hub&lt;/b&gt; &amp; &quot;co&quot;");
    EXPECT_EQ(args[6].toMap().value("desktop-entry").toString(), "lintrove5a");
}

TEST(DesktopNotifier, WithoutABusTheFallbackTellsIt) {
    std::vector<Notice> fallen;
    DesktopNotifier notifier(QDBusConnection(QStringLiteral("no such connection")),
                             [&](const Notice& n) { fallen.push_back(n); });
    notifier.send({"Line dropped", "No sync since 14:00:30."});
    EXPECT_EQ(fallen, (std::vector<Notice>{{"Line dropped", "No sync since 14:00:30."}}));
}

} // namespace
