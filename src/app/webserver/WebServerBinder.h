#pragma once
// The web server feature: the server and its "Web server" box, address and port boxes on the
// Advanced tab, its toolbar indicator, the served image's busy check, and /metrics and
// /status.json fed from every plotted reading, state change and change of the line's health.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MetricsSnapshot;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class WebServer;
class WebServerControl;
struct WindowServices;

class WebServerBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox& webBox; // "Web server"
        QComboBox& addressBox;
        QLabel& addressLabel; // greyed with its box while the server runs
        QLineEdit& portBox;
        QLabel& portLabel;
        QLineEdit& widthBox; // the web image's size
        QLineEdit& heightBox;
        QLabel& indicator; // the toolbar's "Web server is on"
    };
    // The machine's IPv4 addresses for the address box; empty: asked of the network interfaces.
    using AddressList = std::function<QStringList()>;

    WebServerBinder(WindowServices& services, Controls controls, AddressList addresses);
    ~WebServerBinder() override;

    // Start-up, once the settings are in the controls: the address box offers this machine's
    // address, and a ticked box starts the server.
    void startWebServer();
    // The server serves the folder the WebFolder setting names (created when missing); run at
    // start-up and after the Advanced dialog, where the folder is changed.
    void applyWebFolder();
    // True while a web client is measuring noise.jpg: the web image is not rewritten then.
    std::function<bool()> webImageBusy();
    // /metrics: whether the MQTT broker is connected; none while MQTT is off.
    void setMqttConnected(std::optional<bool> connected);
    // The close sequence: requests end before anything they read goes.
    void shutDown();
    WebServerControl& control() { return *webControl_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindBoxes();
    void bindPipeline();
    QStringList webAddresses() const;
    void applyWebServerBox();

    WindowServices& services_;
    Controls c_;
    AddressList addresses_;
    // Destroyed in reverse: the control, the server (its threads end), the snapshot.
    std::unique_ptr<MetricsSnapshot> metrics_;
    std::unique_ptr<WebServer> webServer_;
    std::unique_ptr<WebServerControl> webControl_;
    bool webServerStarted_ = false; // the box follows clicks once start-up has set it
};
