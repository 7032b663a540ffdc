#include "app/webserver/WebServerBinder.h"

#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"
#include "capture/CaptureFolder.h"
#include "core/ProgramPaths.h"
#include "core/Timer.h"
#include "drops/DropRecord.h"
#include "housekeeping/InstanceLock.h"
#include "monitor/PageDriver.h"
#include "monitor/RunControl.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"
#include "webserver/KeyFilter.h"
#include "webserver/MetricsSnapshot.h"
#include "webserver/WebServer.h"
#include "webserver/WebServerControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSystemTrayIcon>

WebServerBinder::WebServerBinder(WindowServices& services, Controls controls, AddressList addresses)
    : services_(services), c_(controls), addresses_(std::move(addresses)) {
    metrics_ = std::make_unique<MetricsSnapshot>();
    webServer_ = std::make_unique<WebServer>(metrics_.get());
    // The drop record's pages and counters; the session outlives this binder and its server.
    webServer_->setDropsBoard(&services_.session.drops().board());
    webControl_ = std::make_unique<WebServerControl>(*webServer_, services_.messages);
    bindBoxes();
    bindPipeline();
}

WebServerBinder::~WebServerBinder() = default;

// The boxes of the Advanced tab.
void WebServerBinder::bindBoxes() {
    c_.addressBox.addItems(webAddresses());
    for (QLineEdit* box : {&c_.portBox, &c_.widthBox, &c_.heightBox})
        KeyFilter::digits(box)->guard(box);
    KeyFilter::address(&c_.addressBox)->guard(&c_.addressBox);
    // Leaving it checks the address. The list box, not its line edit, holds the focus.
    c_.addressBox.installEventFilter(this);
    // The box's state is read here, not the setting: the tab writes that from the same signal.
    connect(&c_.webBox, &QCheckBox::toggled, this, [this] {
        if (webServerStarted_)
            applyWebServerBox();
    });
    connect(webControl_.get(), &WebServerControl::indicatorVisibleChanged, &c_.indicator,
            &QWidget::setVisible);
    // A box left ticked over a server that does not listen would make the next tick, after the
    // port is corrected, do nothing.
    connect(webControl_.get(), &WebServerControl::startFailed, &c_.webBox,
            [this] { c_.webBox.setChecked(false); });
    connect(webControl_.get(), &WebServerControl::boxesEnabledChanged, this, [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{&c_.addressLabel, &c_.addressBox,
                                                          &c_.portLabel, &c_.portBox})
            w->setEnabled(on);
    });
}

// The web image waits on the server's readers; /metrics takes every plotted reading (never an
// unread reading's zeros), the run state, the router's state and the line's health.
void WebServerBinder::bindPipeline() {
    MonitorSession& session = services_.session;
    session.viewSteps().WebImageBusy = webImageBusy();
    connect(&session, &MonitorSession::readingTaken, this,
            [this](const LineReading& reading, bool plotted) {
                const Settings& settings = services_.settings;
                if (plotted)
                    metrics_->recordReading(reading, settings.User1, settings.User2);
            });
    connect(&session, &MonitorSession::runStateChanged, this,
            [this](MonitorState state) { metrics_->setMonitorState(state); });
    connect(&session, &MonitorSession::routerStateChanged, this,
            [this](RouterStatus status, const QString& text) {
                metrics_->setRouterStatus(status);
                metrics_->setRouterText(text);
            });
    // The line's health reaches the request threads through the snapshot, like the reading.
    connect(&session, &MonitorSession::healthChanged, this,
            [this](const std::vector<LineHealth::Verdict>& verdicts) {
                metrics_->setHealth(verdicts);
            });
    metrics_->setRouterStatus(session.routerStatus());
    metrics_->setRouterText(session.routerText());
    metrics_->setHealth(session.health());
}

bool WebServerBinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &c_.addressBox && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control; not its own list, not another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            webControl_->boxWebAddressExit(c_.addressBox.currentText());
    }
    return QObject::eventFilter(watched, event);
}

QStringList WebServerBinder::webAddresses() const {
    return addresses_ ? addresses_() : WebServerControl::addressList();
}

std::function<bool()> WebServerBinder::webImageBusy() {
    return [this] { return webServer_->imageBusy(); };
}

void WebServerBinder::applyWebFolder() {
    const QString& programFolder = services_.programFolder;
    const QString folder = CaptureFolder::resolve(services_.settings.WebFolder, programFolder);
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure shows when the web image is written
    // The instance's socket is never a regular file, which is all the server sends.
    webControl_->setWebFolder(
        folder, programFolder,
        {ProgramPaths::settingsFile(programFolder), InstanceLock::fileIn(programFolder)});
}

void WebServerBinder::startWebServer() {
    Settings& settings = services_.settings;
    c_.addressBox.setCurrentText(
        WebServerControl::startupAddress(webAddresses(), settings.WebAddress));
    applyWebFolder();
    webServerStarted_ = true;
    const bool stored = settings.Web;
    applyWebServerBox();
    // A stored choice that fails now (the port still held by a program that has not ended) is
    // kept for the next start; only the user's own ticking or unticking changes it.
    settings.Web = stored;
}

void WebServerBinder::setMqttConnected(std::optional<bool> connected) {
    metrics_->setMqttConnected(connected);
}

void WebServerBinder::shutDown() {
    webControl_->shutDown();
}

void WebServerBinder::applyWebServerBox() {
    webControl_->cbWebClick(c_.webBox.isChecked(), c_.addressBox.currentText(), c_.portBox.text());
}
