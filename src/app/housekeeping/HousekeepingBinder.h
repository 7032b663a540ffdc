#pragma once
// The housekeeping feature: the daily jobs at every minute boundary and at every Start (log trim,
// data-file trim, old images, the scheduled restart), the restarter's steps, the Maintenance and
// More Advanced Settings dialogs with their buttons, menu item and tick pictures.
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class AdvancedSettingsDialog;
class DailyTimer;
class DataFileDialog;
class MaintenanceDialog;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class Restarter;
class Timer;
struct WindowServices;

class HousekeepingBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton& imagesMaintainButton; // the Configure tab's images "Maintenance"
        QLabel& imagesDeleteTick;          // beside it while old images are deleted daily
        QPushButton& logMaintainButton;    // the log group's "Maintenance"
        QLabel& logTrimTick;               // beside it while the log is trimmed daily
        QPushButton& systemMaintainButton; // the Advanced tab's "Maintenance"
        QPushButton& advancedButton;       // the Advanced tab's "Advanced+"
        QAction& maintainItem;             // Configure > Maintenance...
        QMenu& fileMenu;
        QAction& restoreDataItem;       // File > Save Graph Data and Restore on Restart
        QAction& dataFileItem;          // File > Manage Data-Restore File Size...
        DataFileDialog& dataFileDialog; // opened from the More Advanced Settings dialog too
    };
    // What other features do after a job.
    struct Hooks {
        std::function<void()> openImageViewer; // the maintenance dialog's "View Images"
        std::function<void()> applyWebFolder;  // the Advanced dialog may change the folder
        std::function<void()> updateLogStatus;
        std::function<void()> updateCaptureStatus;
        std::function<void()> applyMqtt; // the Advanced dialog may change the MQTT settings
    };
    using PreciseTimers = std::function<std::unique_ptr<Timer>(int intervalMs)>;

    // restarter may be null (no restarts); preciseTimers empty: the plain timer factory.
    HousekeepingBinder(WindowServices& services, Controls controls, Hooks hooks,
                       Restarter* restarter, const PreciseTimers& preciseTimers);

    // Start-up, once the settings are read: the ticks beside the Maintenance buttons.
    void showSchedules();
    ~HousekeepingBinder() override;

private:
    void bindDialogs();
    void openAdvancedSettings();
    bool saveSettingsForRestart();
    void trimLogNow();
    void deleteFilesNow();

    WindowServices& services_;
    Controls c_;
    Hooks hooks_;
    Restarter* restarter_;
    std::unique_ptr<Timer> dailyTick_;
    std::unique_ptr<DailyTimer> dailyTimer_;
    MaintenanceDialog* maintenanceDialog_ = nullptr;
    AdvancedSettingsDialog* advancedDialog_ = nullptr;
};
