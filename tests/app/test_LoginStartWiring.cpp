// "Start Lintrove when I log in": the feature driven with its box and the tabs alone, without the
// main window. The box writes and removes the autostart entry, follows a file changed by hand
// when its tab is shown, and tells a failure.
#include "app/autostart/LoginStartBinder.h"

#include "FeatureRig.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LoginStartWiringTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        entry = config.filePath("autostart/lintrove5a.desktop");
        pages.addTab(new QWidget, "Configure");
        pages.addTab(boxTab, "Advanced");
    }
    void TearDown() override {
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", savedConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // The feature as a start makes it, on the rig's program folder.
    std::unique_ptr<LoginStartBinder> make(FeatureRig& on) {
        return std::make_unique<LoginStartBinder>(*on.services,
                                                  LoginStartBinder::Controls{box, pages, *boxTab});
    }
    void showTab(int index) { pages.setCurrentIndex(index); }

    QTemporaryDir config;
    QByteArray savedConfig;
    bool hadConfig = false;
    QString entry;
    FeatureRig rig;
    QTabWidget pages;
    QWidget* boxTab = new QWidget; // owned by the tabs
    QCheckBox box{"Start Lintrove when I log in"};
};

TEST_F(LoginStartWiringTest, TickingWritesTheEntryAndUntickingRemovesIt) {
    auto feature = make(rig);
    EXPECT_FALSE(box.isChecked());

    box.click();
    EXPECT_TRUE(box.isChecked());
    ASSERT_TRUE(QFileInfo(entry).isFile());
    // This test's program folder is its own: the entry must name it, or another would come up.
    const QString text = QString::fromUtf8(readFile(entry));
    EXPECT_TRUE(text.contains("\nExec=env LINTROVE_HOME=" + rig.programFolder + ' ' +
                              QCoreApplication::applicationFilePath() + '\n'))
        << text.toStdString();

    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(rig.messages.informed.isEmpty()) << rig.messages.informed.join('|').toStdString();
}

// The file is the truth: written or deleted by hand, the box follows at start and whenever the
// Advanced tab is shown. It is no setting kept in the settings file.
TEST_F(LoginStartWiringTest, TheBoxFollowsTheFileWhenTheTabIsShown) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).absolutePath()));
    writeFile(entry, "[Desktop Entry]\nExec=elsewhere\n");
    auto feature = make(rig);
    EXPECT_TRUE(box.isChecked());

    const struct { bool present; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        showTab(0);
        if (c.present)
            writeFile(entry, "[Desktop Entry]\n");
        else
            QFile::remove(entry);
        showTab(1);
        EXPECT_EQ(box.isChecked(), c.present);
    }

    // Saved while ticked, the program comes back unticked once the file is gone.
    ASSERT_TRUE(box.isChecked());
    ASSERT_TRUE(rig.services->saveSettings({}, nullptr));
    feature.reset();
    QFile::remove(entry);
    FeatureRig again;
    again.settings = rig.lastSaved;
    auto restarted = make(again);
    EXPECT_FALSE(box.isChecked());
}

TEST_F(LoginStartWiringTest, AFailureIsToldAndTheBoxShowsWhatIsThere) {
    // Nothing can be written below a file where the autostart folder should be.
    writeFile(config.filePath("autostart"), "a file");
    auto feature = make(rig);
    box.click();
    EXPECT_FALSE(box.isChecked());
    const QStringList& informed = rig.messages.informed;
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].startsWith("Unable to write " + entry + '\n'))
        << informed[0].toStdString();
    EXPECT_GT(informed[0].size(), ("Unable to write " + entry + '\n').size());

    // A folder in the entry's place is there, and cannot be removed as a file.
    QFile::remove(config.filePath("autostart"));
    ASSERT_TRUE(QDir().mkpath(entry + "/inside"));
    showTab(0);
    showTab(1);
    ASSERT_TRUE(box.isChecked());
    box.click();
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(informed.size(), 2);
    EXPECT_TRUE(informed[1].startsWith("Unable to remove " + entry + '\n'));
}

// A program folder whose name holds a control character cannot go into an entry a desktop
// accepts: ticking says so as any failure does, and the box stays unticked.
TEST_F(LoginStartWiringTest, AFolderNameAnEntryCannotHoldIsRefused) {
    ASSERT_TRUE(QDir(rig.home.path()).mkdir("odd\x1b[1mname"));
    FeatureRig odd(rig.home.filePath("odd\x1b[1mname"));
    auto feature = make(odd);
    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(QFileInfo::exists(entry));
    ASSERT_EQ(odd.messages.informed.size(), 1);
    EXPECT_TRUE(odd.messages.informed[0].startsWith("Unable to write " + entry + '\n'))
        << odd.messages.informed[0].toStdString();
}

} // namespace
