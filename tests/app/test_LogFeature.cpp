// The log feature driven through its binder with its own group and controls and fakes, without
// the main window: the box moves the toolbar's indicator and the Configure menu's Start or Stop,
// ViewLog acts only on a file that exists, Start Logging ticks the box for a log whose folder
// exists, and "Log..." brings the group forward.
#include "app/common/WindowServices.h"
#include "app/log/LogBinder.h"
#include "app/log/LogGroup.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeTimer.h"
#include "NoShell.h"
#include "RecordingMessages.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "monitor/FakeBrowser.h"

namespace {

class LogFeature : public ::testing::Test {
protected:
    LogFeature() {
        settings = Settings::defaults(home.path(), clock.now(), QSize());
        const auto timers = [](int ms, bool) { return std::make_unique<FakeTimer>(ms); };
        session =
            std::make_unique<MonitorSession>(settings, browser, clock, sessionMessages, timers);
        services = std::make_unique<WindowServices>(
            WindowServices{window, settings, *session, clock, shell, messages, home.path(), timers,
                           [this](QGroupBox* g) { shownGroup = g; },
                           [](const std::function<void(Settings&)>&, QString*) { return true; }});
        group = new LogGroup(settings, home.path(), &window);
        binder = std::make_unique<LogBinder>(
            *services, LogBinder::Controls{*group, viewLog, indicator, startItem, stopItem,
                                           configureItem, status});
    }

    QTemporaryDir home;
    FakeClock clock;
    FakeBrowser browser;
    RecordingMessages sessionMessages;
    ScriptedMessages messages;
    NoShell shell;
    Settings settings;
    QWidget window;
    std::unique_ptr<MonitorSession> session;
    std::unique_ptr<WindowServices> services;
    LogGroup* group = nullptr;
    QToolButton viewLog;
    QLabel indicator, status;
    QAction startItem{"Start Logging"}, stopItem{"Stop Logging"}, configureItem{"Log..."};
    std::unique_ptr<LogBinder> binder;
    QGroupBox* shownGroup = nullptr;
};

TEST_F(LogFeature, TheBoxMovesTheIndicatorAndTheMenusStartOrStop) {
    // Before any setting is read: not logging.
    EXPECT_TRUE(indicator.isHidden());
    EXPECT_TRUE(startItem.isVisible());

    Settings stored = settings;
    stored.cbLog = true;
    stored.LogFile = home.filePath("log.txt");
    group->load(stored);
    EXPECT_TRUE(settings.cbLog);
    EXPECT_EQ(settings.LogFile, home.filePath("log.txt"));
    EXPECT_FALSE(indicator.isHidden());
    EXPECT_FALSE(startItem.isVisible());
    EXPECT_TRUE(stopItem.isVisible());

    stopItem.trigger();
    EXPECT_FALSE(group->cbLog->isChecked());
    EXPECT_FALSE(settings.cbLog);
    EXPECT_TRUE(indicator.isHidden());
    // The folder of the log exists: Start Logging asks nothing.
    startItem.trigger();
    EXPECT_TRUE(group->cbLog->isChecked());

    configureItem.trigger();
    EXPECT_EQ(shownGroup, group);
    EXPECT_EQ(group->objectName(), "GroupLog");
}

TEST_F(LogFeature, ViewLogActsOnlyOnALogThatExists) {
    group->edLog->setText(home.filePath("log.txt"));
    EXPECT_FALSE(viewLog.isEnabled());
    writeFile(home.filePath("log.txt"), "Date/Time, Uptime\r\n");
    group->edLog->setText(home.filePath("log.txt")); // the button follows the name's changes
    binder->updateLogButton();
    EXPECT_TRUE(viewLog.isEnabled());
    binder->showLogFileSize();
    EXPECT_FALSE(status.text().isEmpty());

    QFile::remove(home.filePath("log.txt"));
    viewLog.setEnabled(true); // as if the file went after the last check
    viewLog.click();
    EXPECT_EQ(messages.informed, QStringList{"No log file found."});
}

} // namespace
