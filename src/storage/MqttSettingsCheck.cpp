#include "storage/MqttSettingsCheck.h"

namespace {

QString tooLong(const QString& what, int limit) {
    return QStringLiteral("%1 may be at most %2 characters long.").arg(what).arg(limit);
}

} // namespace

std::optional<int> MqttSettingsCheck::port(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int value = digits.toInt();
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

QString MqttSettingsCheck::prefixProblem(const QString& prefix, const QString& what) {
    if (prefix.isEmpty())
        return QStringLiteral("%1 may not be empty.").arg(what);
    if (prefix.size() > kMaxPrefix)
        return tooLong(what, kMaxPrefix);
    // Wildcards would make a subscription out of a topic, and a slash at either end an empty
    // level that Home Assistant's discovery does not match.
    if (prefix.contains(QLatin1Char('#')) || prefix.contains(QLatin1Char('+')))
        return QStringLiteral("%1 may not contain # or +.").arg(what);
    if (prefix.startsWith(QLatin1Char('/')) || prefix.endsWith(QLatin1Char('/')))
        return QStringLiteral("%1 may not begin or end with /.").arg(what);
    if (prefix.contains(QStringLiteral("//")))
        return QStringLiteral("%1 may not hold // (an empty level).").arg(what);
    // Brokers keep the topics starting with $ for themselves.
    if (prefix.startsWith(QLatin1Char('$')))
        return QStringLiteral("%1 may not begin with $.").arg(what);
    for (const QChar c : prefix)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1 may not contain control characters.").arg(what);
    return {};
}

std::optional<MqttSettingsCheck::Problem> MqttSettingsCheck::check(const Values& v) {
    const QString host = v.host.trimmed();
    if (v.enabled && host.isEmpty())
        return Problem{Field::Host,
                       QStringLiteral("Enter the MQTT broker's host name or address.")};
    if (host.size() > kMaxHost)
        return Problem{Field::Host, tooLong(QStringLiteral("The MQTT host"), kMaxHost)};
    for (const QChar c : host)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return Problem{Field::Host, QStringLiteral("The MQTT host may not contain blanks.")};
    if (!port(v.port))
        return Problem{Field::Port,
                       QStringLiteral("The MQTT port must be a number from 1 to 65535.")};
    if (v.user.size() > kMaxUser)
        return Problem{Field::User, tooLong(QStringLiteral("The MQTT user name"), kMaxUser)};
    if (v.password.size() > kMaxPassword)
        return Problem{Field::Password, tooLong(QStringLiteral("The MQTT password"), kMaxPassword)};
    // The protocol sends a password only with a user name.
    if (!v.password.isEmpty() && v.user.isEmpty())
        return Problem{Field::User, QStringLiteral("An MQTT password needs a user name.")};
    const QString topic = prefixProblem(v.topicPrefix, QStringLiteral("The topic prefix"));
    if (!topic.isEmpty())
        return Problem{Field::TopicPrefix, topic};
    const QString discovery =
        prefixProblem(v.discoveryPrefix, QStringLiteral("The discovery prefix"));
    if (!discovery.isEmpty())
        return Problem{Field::DiscoveryPrefix, discovery};
    return std::nullopt;
}
