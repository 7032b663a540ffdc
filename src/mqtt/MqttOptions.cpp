#include "mqtt/MqttOptions.h"

#include <QStringList>

QString MqttOptions::problem() const {
    if (host.trimmed().isEmpty())
        return QStringLiteral("The MQTT broker's address is empty.");
    if (port < 1 || port > 65535)
        return QStringLiteral("The MQTT port must be from 1 to 65535.");
    if (!validTopicPrefix(topicPrefix))
        return QStringLiteral("The MQTT topic prefix \"%1\" cannot be published under: no '+', "
                              "'#' or empty level.")
            .arg(topicPrefix);
    if (!validTopicPrefix(discoveryPrefix))
        return QStringLiteral("The discovery prefix \"%1\" cannot be published under: no '+', "
                              "'#' or empty level.")
            .arg(discoveryPrefix);
    if (password.size() > 0 && user.isEmpty())
        return QStringLiteral("An MQTT password needs a user name.");
    return QString();
}

bool MqttOptions::validTopicPrefix(const QString& prefix) {
    if (prefix.isEmpty() || prefix.contains(QLatin1Char('+')) || prefix.contains(QLatin1Char('#')))
        return false;
    // A '/' at either end or twice in a row makes an empty level, which Home Assistant and most
    // subscribers do not expect; a NUL is not allowed in a topic at all.
    if (prefix.contains(QChar(0)))
        return false;
    for (const QString& level : prefix.split(QLatin1Char('/')))
        if (level.isEmpty())
            return false;
    return true;
}
