#pragma once
// The MQTT messages of one program, without any network: the topics under the prefixes, the
// retained state after a reading, the event messages, the availability words and the Home
// Assistant discovery configs (and the empty ones that remove them).
#include "drops/DropEvent.h"
#include "mqtt/MqttMessage.h"
#include "mqtt/MqttOptions.h"
#include "mqtt/MqttReading.h"
#include "mqtt/MqttUserQuantity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class MqttPayloads {
public:
    // id: a stable id of this program (the caller derives it from the program folder); kept to
    // the characters topics and Home Assistant's ids allow. version: the sw_version of the
    // device.
    MqttPayloads(const MqttOptions& options, const QString& id, const MqttUserQuantity& user1,
                 const MqttUserQuantity& user2, const QString& version);

    // The id as used in topics and unique ids: letters, digits, '_' and '-' only.
    QString id() const { return id_; }
    // "<prefix>/state", "<prefix>/event", "<prefix>/availability".
    QString stateTopic() const;
    QString eventTopic() const;
    QString availabilityTopic() const;

    // The state after a reading (retained): "time", "reading", "router" {"state","text"},
    // "noise_margin_db" {"up","down"}, "sync_rate_kbps" {"up","down"}, "user1"/"user2"
    // {"name","up","down"}, "uptime_s", "drops_today", "line_health" {"overall",
    // "<quantity>": level}. A value that was not read is absent: a reading without sync has no
    // margins, rates or user values, one not read has only its time, state and router.
    QByteArray state(const MqttReading& reading) const;
    // An event as it starts: "phase":"started", "kind", "kindText", "start" (its earliest start,
    // the last reading with sync), "startLatest".
    QByteArray eventStarted(const DropEvent& opening) const;
    // An event as it ends: "phase":"ended" and the event as the drop record's JSON gives it.
    QByteArray eventEnded(const DropEvent& event) const;

    static QByteArray online() { return QByteArrayLiteral("online"); }
    static QByteArray offline() { return QByteArrayLiteral("offline"); }

    // The quantities published to Home Assistant, each a sensor (or binary sensor) of the
    // device: "noise_margin_up", "noise_margin_down", "sync_rate_up", "sync_rate_down",
    // "user1_up", "user1_down", "user2_up", "user2_down", "uptime", "drops_today",
    // "line_health"; binary: "line_synced", "router_read".
    static QStringList quantities();
    // The retained discovery configs, one a quantity, under
    // "<discovery>/sensor/lintrove5a_<id>/<quantity>/config" (binary_sensor for the two
    // binary ones).
    std::vector<MqttMessage> discovery() const;
    // The same topics with empty retained payloads: Home Assistant forgets the device.
    std::vector<MqttMessage> discoveryRemoval() const;

    // The id made safe for topics and unique ids: other characters become '_'; empty: "default".
    static QString safeId(const QString& id);

private:
    QString configTopic(const QString& component, const QString& quantity) const;

    MqttOptions options_;
    QString id_;
    MqttUserQuantity user1_, user2_;
    QString version_;
};
