#pragma once
// Publishes the monitor to an MQTT broker: the state after every reading, the events as they
// start and end, the availability and the Home Assistant discovery configs; takes them back when
// turned off. Owns the link (the network side) and the payloads.
#include "drops/DropEvent.h"
#include "mqtt/MqttLink.h"
#include "mqtt/MqttOptions.h"
#include "mqtt/MqttPayloads.h"
#include "mqtt/MqttReading.h"
#include "mqtt/MqttUserQuantity.h"

#include <QObject>
#include <QString>
#include <optional>

class MqttPublisher : public QObject {
    Q_OBJECT
public:
    // version: the device's sw_version (BuildInfo::version() in the program).
    explicit MqttPublisher(const QString& version, QObject* parent = nullptr);
    // The program ends: "offline" and a clean disconnect, waited for a few seconds at most; the
    // configs stay, so Home Assistant shows the device unavailable.
    ~MqttPublisher() override;

    // Turns publishing on with these options, or off; returns at once. Off after on: the
    // discovery configs are published empty, then "offline", then a clean disconnect. On again
    // with other user graphs: new configs on the same connection. On again with another broker
    // or other prefixes: the old configs that are not announced again are emptied, then a new
    // connection (made once the old one has ended) announces the new ones. id: a stable id of
    // the program (see MqttPayloads); user1, user2: the user graphs' quantities.
    void setEnabled(bool enabled, const MqttOptions& options, const QString& id,
                    const MqttUserQuantity& user1, const MqttUserQuantity& user2);
    bool enabled() const { return payloads_.has_value(); }

    // The retained state, after every reading. Nothing while off.
    void onReading(const MqttReading& reading);
    // One event message as a drop (or other event) starts, and one as it ends.
    void onEventStarted(const DropEvent& opening);
    void onEventEnded(const DropEvent& event);

    bool connected() const { return link_.connected(); }
    MqttLink::State state() const { return link_.state(); }
    QString stateText() const { return link_.stateText(); }
    // The link, for its queue and counters.
    const MqttLink& link() const { return link_; }

Q_SIGNALS:
    // The connection's state, on this object's thread.
    void stateChanged(MqttLink::State state, const QString& text);

private:
    QString version_;
    MqttLink link_;
    std::optional<MqttPayloads> payloads_; // set while on
    MqttOptions options_;
};
