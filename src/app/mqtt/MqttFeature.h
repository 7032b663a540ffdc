#pragma once
// The MQTT feature: while [MQTT] Enabled is on, publishes the line to a broker for Home
// Assistant from the session's readings and events, shows the connection in the status bar's
// field and tells the user once when it fails. Sampling never waits on the broker: the
// publisher only queues.
#include "app/mqtt/MqttNotices.h"
#include "core/LineReading.h"
#include "mqtt/MqttLink.h"
#include "mqtt/MqttOptions.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class MqttPublisher;
class QLabel;
struct WindowServices;

class MqttFeature : public QObject {
    Q_OBJECT
public:
    MqttFeature(WindowServices& services, QLabel& statusField, QObject* parent = nullptr);
    ~MqttFeature() override;

    // Start-up, and after the More Advanced Settings dialog: the settings in force go to the
    // publisher. Nothing happens when they did not change; turned off, the publisher takes the
    // Home Assistant configs back.
    void apply();

    // The id of this program in topics and Home Assistant's ids: the first 8 hexadecimal digits
    // of the SHA-1 of the program folder's path, so that two installations differ and one keeps
    // its id across restarts.
    static QString programId(const QString& programFolder);

    const MqttPublisher& publisher() const { return *publisher_; }

Q_SIGNALS:
    // Publishing turned on or off, or the broker connected or lost (for /metrics).
    void connectionChanged(bool enabled, bool connected);

private:
    struct Applied {
        bool enabled = false;
        MqttOptions options;
        int user1 = 0, user2 = 1;
        bool operator==(const Applied&) const = default;
    };

    void publishState();
    void showState(MqttLink::State state, const QString& text);
    int dropsToday() const;

    WindowServices& services_;
    QLabel& field_;
    QString id_;
    std::unique_ptr<MqttPublisher> publisher_;
    MqttNotices notices_;
    std::optional<Applied> applied_;
    std::optional<LineReading> lastPlotted_;
};
