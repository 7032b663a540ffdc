#pragma once
// What the user is told of the MQTT connection: one notice when it fails after publishing was
// asked for or after it worked, and nothing more until it has connected again, however often
// the link retries meanwhile.
#include "mqtt/MqttLink.h"

#include <QString>
#include <optional>

class MqttNotices {
public:
    // Publishing was turned on, or its broker or settings changed: a failure from now is news.
    void asked() { armed_ = true; }
    // The link's new state; the notice to show, if any. reason: why it failed (see
    // MqttStatusText::reason); hostPort: the broker as the user gave it.
    std::optional<QString> stateChanged(MqttLink::State state, const QString& reason,
                                        const QString& hostPort);

private:
    bool armed_ = false;
};
