#pragma once
// One message for the broker: its topic, its payload and whether the broker keeps it for later
// subscribers. Every message goes out at QoS 1.
#include <QByteArray>
#include <QString>

struct MqttMessage {
    QString topic;
    QByteArray payload; // empty and retained: removes what the broker kept for the topic
    bool retain = false;
    bool operator==(const MqttMessage&) const = default;
};
