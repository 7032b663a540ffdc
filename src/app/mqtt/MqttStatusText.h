#pragma once
// The words the status bar's MQTT field shows for the link's state ("MQTT: connected", "MQTT:
// refused (not authorised)"), the reason taken out of the link's own sentence.
#include "mqtt/MqttLink.h"

#include <QString>

class MqttStatusText {
public:
    // The field's text; empty while publishing is off (the field is hidden then).
    static QString field(MqttLink::State state, const QString& linkText, const QString& hostPort);
    // Why the link is not connected, without the broker's name the link's sentence begins with:
    // "Refused by broker.lan:1883: not authorised" gives "not authorised". A sentence of another
    // form is the reason as it is.
    static QString reason(const QString& linkText, const QString& hostPort);
    // "broker.lan:1883", as the link names the broker.
    static QString hostPort(const QString& host, int port);
};
