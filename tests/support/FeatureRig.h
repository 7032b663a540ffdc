#pragma once
// What a feature of the window is built on in a test, without the window: a program folder of the
// test's own, the fakes (clock, browser, shell, message boxes), the settings, a monitor session on
// fake timers, a plain widget as the window and the window's services lent to the feature.
#include "app/common/WindowServices.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QGroupBox>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "FakeClock.h"
#include "FakeTimer.h"
#include "NoShell.h"
#include "RecordingMessages.h"
#include "ScriptedMessages.h"
#include "monitor/FakeBrowser.h"

struct FeatureRig {
    explicit FeatureRig(const QString& folder = {})
        : programFolder(folder.isEmpty() ? home.path() : folder) {
        settings = Settings::defaults(programFolder, clock.now(), QSize());
        const auto timers = [](int ms, bool) { return std::make_unique<FakeTimer>(ms); };
        session =
            std::make_unique<MonitorSession>(settings, browser, clock, sessionMessages, timers);
        services = std::make_unique<WindowServices>(
            WindowServices{window, settings, *session, clock, shell, messages, programFolder,
                           timers, [this](QGroupBox* group) { shownGroup = group; },
                           [this](const std::function<void(Settings&)>& adjust, QString*) {
                               lastSaved = settings;
                               if (adjust)
                                   adjust(lastSaved);
                               return true;
                           }});
    }

    QTemporaryDir home;
    QString programFolder;
    FakeClock clock;
    FakeBrowser browser;
    NoShell shell;
    RecordingMessages sessionMessages; // what the session tells (data-file errors)
    ScriptedMessages messages;         // the window's message boxes
    Settings settings;
    QWidget window;
    std::unique_ptr<MonitorSession> session;
    std::unique_ptr<WindowServices> services;
    QGroupBox* shownGroup = nullptr; // the last group a "Configure ..." item brought forward
    Settings lastSaved;              // what the last settings file written held
};
