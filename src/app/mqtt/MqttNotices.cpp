#include "app/mqtt/MqttNotices.h"

std::optional<QString> MqttNotices::stateChanged(MqttLink::State state, const QString& reason,
                                                 const QString& hostPort) {
    switch (state) {
    case MqttLink::State::Connected:
        armed_ = true;
        return std::nullopt;
    case MqttLink::State::Refused:
    case MqttLink::State::Unreachable:
        break;
    case MqttLink::State::Off:
    case MqttLink::State::Connecting:
        return std::nullopt;
    }
    if (!armed_)
        return std::nullopt;
    armed_ = false;
    if (state == MqttLink::State::Refused)
        return QStringLiteral("The MQTT broker %1 refused the connection: %2.\n\n"
                              "Check the user name and password on the MQTT page of More "
                              "Advanced Settings. Lintrove keeps trying.")
            .arg(hostPort, reason);
    return QStringLiteral("The MQTT broker %1 cannot be reached: %2.\n\n"
                          "Lintrove keeps trying; the status bar says \"MQTT: connected\" once "
                          "it is.")
        .arg(hostPort, reason);
}
