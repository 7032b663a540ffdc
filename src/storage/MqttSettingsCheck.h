#pragma once
// What the MQTT settings may hold: a port from 1 to 65535, a broker's host while publishing is
// on, a user name with a password, topic prefixes a broker takes as plain topic levels, and
// every value within a bounded length. The dialog checks its boxes with it before storing them;
// loading checks the file.
#include <QString>
#include <optional>

class MqttSettingsCheck {
public:
    static constexpr int kMaxHost = 253; // the longest DNS name
    static constexpr int kMaxUser = 128;
    static constexpr int kMaxPassword = 128;
    static constexpr int kMaxPrefix = 64;

    enum class Field { Host, Port, User, Password, TopicPrefix, DiscoveryPrefix };
    struct Values {
        bool enabled = false;
        QString host, port, user, password, topicPrefix, discoveryPrefix;
    };
    struct Problem {
        Field field;
        QString text;
    };

    // The first problem, in the order of the fields; none when everything may be stored. A host
    // is needed only while publishing is on; the rest is checked either way, since it is stored.
    static std::optional<Problem> check(const Values& values);
    // The port a text names: decimal digits, blanks around them allowed, from 1 to 65535.
    static std::optional<int> port(const QString& text);
    // Why a prefix cannot be used, naming it as `what`; empty when it can.
    static QString prefixProblem(const QString& prefix,
                                 const QString& what = QStringLiteral("The prefix"));
};
