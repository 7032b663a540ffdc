#pragma once
// The tray feature: the tray icon with the noise margin drawn in it, its tooltip from every
// reading and the router's state, its menu, and the "Minimize to System Tray" box.
#include <QObject>
#include <memory>

class MonitorSession;
class QCheckBox;
class QWidget;
class TrayIcon;
struct WindowServices;

class TrayFeature : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox& minimizeBox; // "Minimize to System Tray"
    };

    TrayFeature(WindowServices& services, Controls controls);
    ~TrayFeature() override;

    TrayIcon& icon() { return *tray_; }

private:
    std::unique_ptr<TrayIcon> tray_;
};
