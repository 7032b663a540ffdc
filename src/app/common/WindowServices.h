#pragma once
// What the main window lends the feature binders: the window itself as the parent and the place
// of their dialogs, the platform pieces main() built, and the few window acts a feature asks for
// (a tab to the front, the controls' settings collected before a save).
#include "session/MonitorSession.h"

#include <QString>
#include <functional>

class Clock;
class DesktopShell;
class QGroupBox;
class QWidget;
class WindowMessages;
struct Settings;

struct WindowServices {
    QWidget& window;
    Settings& settings;
    MonitorSession& session;
    const Clock& clock;
    DesktopShell& shell;
    WindowMessages& messages;
    QString programFolder;
    MonitorSession::TimerFactory timers;
    // A "Configure ..." menu item: the Configure tab to the front with this group highlighted.
    std::function<void(QGroupBox* group)> showConfigureGroup;
    // Writes the settings file: the controls' settings collected, then adjust (may be empty) on a
    // copy, so that a failed save changes nothing in force. False with *error on failure; how
    // to tell it is the caller's (a box, the wizard's page, the terminal during a restart).
    std::function<bool(const std::function<void(Settings&)>& adjust, QString* error)> saveSettings;
};
