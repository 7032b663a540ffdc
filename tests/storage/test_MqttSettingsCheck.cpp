// The MQTT settings' check: the dialog stores nothing a broker could not take, and names the
// field that is wrong.
#include "storage/MqttSettingsCheck.h"

#include <gtest/gtest.h>

namespace {

using Field = MqttSettingsCheck::Field;

MqttSettingsCheck::Values good() {
    MqttSettingsCheck::Values v;
    v.enabled = true;
    v.host = QStringLiteral("broker.lan");
    v.port = QStringLiteral("1883");
    v.user = QStringLiteral("me");
    v.password = QStringLiteral("secret");
    v.topicPrefix = QStringLiteral("lintrove5a");
    v.discoveryPrefix = QStringLiteral("homeassistant");
    return v;
}

TEST(MqttSettingsCheck, PortsFromOneTo65535) {
    const struct {
        const char* text;
        std::optional<int> port;
    } cases[] = {{"1", 1},
                 {"1883", 1883},
                 {" 8883 ", 8883},
                 {"65535", 65535},
                 {"0", std::nullopt},
                 {"65536", std::nullopt},
                 {"", std::nullopt},
                 {"-1", std::nullopt},
                 {"+80", std::nullopt},
                 {"18 83", std::nullopt},
                 {"0x50", std::nullopt},
                 {"000080", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"١٢", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(MqttSettingsCheck::port(QString::fromUtf8(c.text)), c.port) << c.text;
}

TEST(MqttSettingsCheck, EachFieldNamedWithItsProblem) {
    using V = MqttSettingsCheck::Values;
    const struct {
        const char* name;
        void (*change)(V&);
        std::optional<Field> field; // none: accepted
        const char* text;
    } cases[] = {
        {"all good", [](V&) {}, std::nullopt, ""},
        {"no host while on", [](V& v) { v.host = QStringLiteral("  "); }, Field::Host,
         "Enter the MQTT broker's host name or address."},
        {"no host while off is stored",
         [](V& v) {
             v.enabled = false;
             v.host.clear();
         },
         std::nullopt, ""},
        {"a blank inside the host", [](V& v) { v.host = QStringLiteral("my broker"); }, Field::Host,
         "The MQTT host may not contain blanks."},
        {"an overlong host", [](V& v) { v.host = QString(254, QLatin1Char('h')); }, Field::Host,
         "The MQTT host may be at most 253 characters long."},
        {"port 0", [](V& v) { v.port = QStringLiteral("0"); }, Field::Port,
         "The MQTT port must be a number from 1 to 65535."},
        {"port checked while off too",
         [](V& v) {
             v.enabled = false;
             v.port = QStringLiteral("70000");
         },
         Field::Port, "The MQTT port must be a number from 1 to 65535."},
        {"an overlong user", [](V& v) { v.user = QString(129, QLatin1Char('u')); }, Field::User,
         "The MQTT user name may be at most 128 characters long."},
        {"an overlong password", [](V& v) { v.password = QString(129, QLatin1Char('p')); },
         Field::Password, "The MQTT password may be at most 128 characters long."},
        {"no password is fine", [](V& v) { v.password.clear(); }, std::nullopt, ""},
        {"neither user nor password is fine",
         [](V& v) {
             v.user.clear();
             v.password.clear();
         },
         std::nullopt, ""},
        {"a password without a user name", [](V& v) { v.user.clear(); }, Field::User,
         "An MQTT password needs a user name."},
        {"a multi-level wildcard", [](V& v) { v.topicPrefix = QStringLiteral("line/#"); },
         Field::TopicPrefix, "The topic prefix may not contain # or +."},
        {"a single-level wildcard", [](V& v) { v.topicPrefix = QStringLiteral("a+b"); },
         Field::TopicPrefix, "The topic prefix may not contain # or +."},
        {"a leading slash", [](V& v) { v.topicPrefix = QStringLiteral("/line"); },
         Field::TopicPrefix, "The topic prefix may not begin or end with /."},
        {"a trailing slash", [](V& v) { v.discoveryPrefix = QStringLiteral("homeassistant/"); },
         Field::DiscoveryPrefix, "The discovery prefix may not begin or end with /."},
        {"an empty level inside", [](V& v) { v.topicPrefix = QStringLiteral("home//line"); },
         Field::TopicPrefix, "The topic prefix may not hold // (an empty level)."},
        {"the broker's own topics", [](V& v) { v.topicPrefix = QStringLiteral("$SYS"); },
         Field::TopicPrefix, "The topic prefix may not begin with $."},
        {"an empty discovery prefix", [](V& v) { v.discoveryPrefix.clear(); },
         Field::DiscoveryPrefix, "The discovery prefix may not be empty."},
        {"a control character", [](V& v) { v.topicPrefix = QStringLiteral("a\nb"); },
         Field::TopicPrefix, "The topic prefix may not contain control characters."},
        {"an overlong prefix", [](V& v) { v.discoveryPrefix = QString(65, QLatin1Char('d')); },
         Field::DiscoveryPrefix, "The discovery prefix may be at most 64 characters long."},
        {"levels inside a prefix are fine",
         [](V& v) { v.topicPrefix = QStringLiteral("home/line/5a"); }, std::nullopt, ""},
        {"the first problem in field order",
         [](V& v) {
             v.port = QStringLiteral("x");
             v.topicPrefix = QStringLiteral("#");
         },
         Field::Port, "The MQTT port must be a number from 1 to 65535."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        V v = good();
        c.change(v);
        const std::optional<MqttSettingsCheck::Problem> problem = MqttSettingsCheck::check(v);
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (problem) {
            EXPECT_EQ(problem->field, *c.field);
            EXPECT_EQ(problem->text, QString::fromUtf8(c.text));
        }
    }
}

} // namespace
