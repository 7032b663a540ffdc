#pragma once
// The log feature: its group on the Configure tab, the toolbar's ViewLog button and logging
// indicator, the Configure menu's logging items, and the log's size in the status bar.
#include <QObject>

class LogGroup;
class QAction;
class QLabel;
class QToolButton;
struct WindowServices;

class LogBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        LogGroup& group;            // the Configure tab's "Log" group
        QToolButton& viewLogButton; // the toolbar's ViewLog
        QLabel& logIndicator;       // the toolbar's "Logging is on"
        QAction& startItem;         // Configure > Start Logging
        QAction& stopItem;          // Configure > Stop Logging
        QAction& configureItem;     // Configure > Log...
        QLabel& logStatus;          // status bar panel 1
    };

    LogBinder(WindowServices& services, Controls controls);

    // ViewLog acts only on an existing file.
    void updateLogButton();
    // The log's size while logging, and the button.
    void updateLogStatus();
    // Start-up: the size of a log file that exists, logging or not.
    void showLogFileSize();
    // Start-up: the button and the size, once the settings are in the group.
    void showLogFileState();

private:
    void viewLog();
    // The indicator and the menu's Start or Stop follow the box.
    void showLogging(bool on);

    WindowServices& services_;
    Controls c_;
};
