#pragma once
// Where the publisher finds the MQTT broker and under which topics it publishes: plain values,
// so that the library knows nothing of the settings file.
#include <QString>

struct MqttOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 1883;
    QString user;     // empty: connect without a user name
    QString password; // sent only with a user name
    QString topicPrefix = QStringLiteral("lintrove5a");
    QString discoveryPrefix = QStringLiteral("homeassistant");
    bool tls = false; // the broker's certificate checked against the system's CA store
    // A CA file to check the broker's certificate against instead of the system's store (a
    // private CA); empty: the system's store.
    QString tlsCaFile;
    QString clientId;          // empty: one made from the program's id
    int keepAliveSeconds = 30; // a broker silent for 1.5 times this is taken as gone

    // What is wrong with the options, as the user is told it ("The MQTT port must be from 1 to
    // 65535."); empty when they can be used.
    QString problem() const;
    // Whether a topic prefix can be published under: not empty, no wildcard ('+', '#'), no
    // leading or trailing '/', no empty level.
    static bool validTopicPrefix(const QString& prefix);

    bool operator==(const MqttOptions&) const = default;
};
