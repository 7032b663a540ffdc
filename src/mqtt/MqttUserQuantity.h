#pragma once
// The quantity a user graph shows, as the MQTT messages name it: its name ("Line Attenuation")
// and its unit ("dB", or "kbit/s" for the maximum data rate).
#include <QString>

struct MqttUserQuantity {
    QString name;
    QString unit;

    // The quantity at the user graph's index as the settings keep it (0 maximum data rate in
    // kbit/s, any other an attenuation in dB), under the name the graph shows.
    static MqttUserQuantity ofGraphIndex(int index, const QString& name) {
        return {name, index == 0 ? QStringLiteral("kbit/s") : QStringLiteral("dB")};
    }
    bool operator==(const MqttUserQuantity&) const = default;
};
