#include "app/mqtt/MqttStatusText.h"

QString MqttStatusText::hostPort(const QString& host, int port) {
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString MqttStatusText::reason(const QString& linkText, const QString& hostPort) {
    QString text = linkText.trimmed();
    for (const QString& opening :
         {QStringLiteral("Refused by "), QStringLiteral("Cannot reach ")}) {
        const QString prefix = opening + hostPort + QStringLiteral(": ");
        if (text.startsWith(prefix)) {
            text = text.mid(prefix.size());
            break;
        }
    }
    // It goes inside brackets and into sentences of their own.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString MqttStatusText::field(MqttLink::State state, const QString& linkText,
                              const QString& hostPort) {
    switch (state) {
    case MqttLink::State::Off:
        return {};
    case MqttLink::State::Connecting:
        return QStringLiteral("MQTT: connecting\u2026");
    case MqttLink::State::Connected:
        return QStringLiteral("MQTT: connected");
    case MqttLink::State::Refused:
        return QStringLiteral("MQTT: refused (%1)").arg(reason(linkText, hostPort));
    case MqttLink::State::Unreachable:
        return QStringLiteral("MQTT: not reachable (%1)").arg(reason(linkText, hostPort));
    }
    return {};
}
