#include "app/tray/TrayFeature.h"

#include "app/common/WindowServices.h"
#include "app/tray/TrayIcon.h"
#include "core/Timer.h"
#include "monitor/RunControl.h"
#include "session/MonitorSession.h"

#include <QCheckBox>
#include <QSystemTrayIcon>
#include <QWidget>

TrayFeature::TrayFeature(WindowServices& services, Controls controls) {
    QWidget& window = services.window;
    MonitorSession& session = services.session;
    tray_ = std::make_unique<TrayIcon>(&window, &QSystemTrayIcon::isSystemTrayAvailable,
                                       services.timers(TrayIcon::kTrayWatchMs, false));
    connect(&controls.minimizeBox, &QCheckBox::toggled, tray_.get(), &TrayIcon::setMinimizeToTray);
    connect(tray_.get(), &TrayIcon::closeRequested, &window, [&window] { window.close(); });

    // A router that was not read draws "?", as a pause does: its zeros are no noise margin.
    session.viewSteps().IconNoise = [this, &session](const QString& state) {
        const std::optional<LineReading>& reading = session.lastReading();
        const bool unread = reading && !reading->isRead();
        tray_->IconNoise(unread ? QStringLiteral("Stop") : state, session.sample());
    };
    connect(&session.run(), &RunControl::trayIconRequested, this,
            [this, &session](const QString& state) { tray_->IconNoise(state, session.sample()); });
    // The tooltip: every reading, read or not, and the router's state under it.
    connect(&session, &MonitorSession::readingTaken, tray_.get(),
            [this](const LineReading& reading, bool) { tray_->setReading(reading); });
    connect(&session, &MonitorSession::routerStateChanged, tray_.get(),
            [this](RouterStatus, const QString& text) { tray_->setRouterText(text); });
    tray_->setRouterText(session.routerText());
}

TrayFeature::~TrayFeature() = default;
