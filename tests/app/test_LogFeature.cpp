// The log feature driven through its binder with its own group and controls and fakes, without
// the main window: the box moves the toolbar's indicator and the Configure menu's Start or Stop,
// ViewLog acts only on a file that exists, Start Logging ticks the box for a log whose folder
// exists, and "Log..." brings the group forward.
#include "app/log/LogBinder.h"
#include "app/log/LogGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FeatureRig.h"
#include "TestFiles.h"

namespace {

class LogFeature : public ::testing::Test {
protected:
    LogFeature() {
        group = new LogGroup(settings, home.path(), &rig.window);
        binder = std::make_unique<LogBinder>(
            *rig.services, LogBinder::Controls{*group, viewLog, indicator, startItem, stopItem,
                                               configureItem, status});
    }

    FeatureRig rig;
    QTemporaryDir& home = rig.home;
    Settings& settings = rig.settings;
    ScriptedMessages& messages = rig.messages;
    LogGroup* group = nullptr;
    QToolButton viewLog;
    QLabel indicator, status;
    QAction startItem{"Start Logging"}, stopItem{"Stop Logging"}, configureItem{"Log..."};
    std::unique_ptr<LogBinder> binder;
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
    EXPECT_EQ(rig.shownGroup, group);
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
