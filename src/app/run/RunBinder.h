#pragma once
// The run feature: Start and Pause on the toolbar with their captions, pictures and pressed
// state, and the monitor's view of the router: toolbar values, indicators, the status line and
// the last page text, the window title and the start time and router state in the status bar.
#include <QObject>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
struct ToolbarTexts;
struct WindowServices;

class RunBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QToolButton& runButton;    // the toolbar's Start / Resume
        QToolButton& stopButton;   // Pause / Stop
        QLabel& captureIndicator;  // pages are captured
        QLabel& lostSyncIndicator; // armed for a lost connection
        // The toolbar's values.
        QLabel &uptime, &noiseMarginUp, &noiseMarginDown, &rateUp, &rateDown;
        QComboBox& routerType; // greyed while the monitor runs
        QLineEdit& password;
        QLabel& connectingPanel;  // over the browser until the first page
        QLabel& statusLine;       // under the browser
        QPlainTextEdit& lastPage; // on the hidden tab
        QLabel& startTime;        // status bar panel 0
        QLabel& routerState;      // status bar panel 3
    };

    // showHomeHub brings the "Home Hub" tab to the front as the program's own change.
    RunBinder(WindowServices& services, Controls controls, std::function<void()> showHomeHub);

    // Start-up, before any reading: the toolbar's values, the status line, the capture counter
    // and the resume timer's delay from the settings.
    void clearReadings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindToolbar();
    void bindMonitor();
    void applyRunControlView();
    void showValues(const ToolbarTexts& texts);

    WindowServices& services_;
    Controls c_;
    std::function<void()> showHomeHub_;
};
