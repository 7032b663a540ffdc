// MqttPublisher against a real mosquitto: what Home Assistant finds after it is turned on, the
// state and events as the session feeds them, what it takes back when turned off, and where the
// device moves when the options change.
#include "Broker.h"
#include "Subscriber.h"
#include "mqtt/MqttPublisher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const MqttUserQuantity kMaxRate =
    MqttUserQuantity::ofGraphIndex(0, QStringLiteral("Max Data Rate"));
const MqttUserQuantity kAttenuation =
    MqttUserQuantity::ofGraphIndex(1, QStringLiteral("Line Attenuation"));

MqttReading syncedReading() {
    LineSample s;
    s.NoiseMarginUp = 6.3;
    s.NoiseMarginDown = 5.5;
    s.HasNoiseMargin = true;
    s.DataRateUp = 1100;
    s.DataRateDown = 15623;
    s.HasDataRate = true;
    s.UptimeDisplay = QStringLiteral("1 day, 01:01:01");
    MqttReading in;
    in.reading = LineReading::ofPage(QDateTime::currentDateTime(), s);
    in.router = RouterStatus::Reading;
    in.routerText = QStringLiteral("Reading the line");
    in.dropsToday = 1;
    return in;
}

QJsonObject json(const QByteArray& bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

// The retained configs under a discovery prefix.
std::map<QString, QByteArray> configsUnder(const std::map<QString, QByteArray>& kept,
                                           const QString& prefix) {
    std::map<QString, QByteArray> out;
    for (const auto& [topic, payload] : kept)
        if (topic.startsWith(prefix + QLatin1Char('/')))
            out[topic] = payload;
    return out;
}

bool waitUntilSent(const MqttPublisher& p) {
    return QTest::qWaitFor(
        [&] { return p.connected() && p.link().pending().empty() && p.link().inFlight() == 0; },
        30000);
}

class MqttPublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Broker::available())
            GTEST_SKIP() << Broker::skipReason().toStdString();
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    }
    MqttOptions options() const {
        MqttOptions o;
        o.port = broker.port();
        return o;
    }
    Broker broker;
};

TEST_F(MqttPublisherTest, AnnouncesPublishesAndTakesTheDeviceBackWhenTurnedOff) {
    Subscriber live(broker.port());
    ASSERT_TRUE(live.ok());
    MqttPublisher publisher(QStringLiteral("9.9.9"));
    publisher.onReading(syncedReading()); // off: nothing goes
    publisher.setEnabled(true, options(), QStringLiteral("folder1"), kMaxRate, kAttenuation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return publisher.connected(); }, 30000))
        << publisher.stateText().toStdString();

    const DropEvent drop = DropEvent::evenlySampled(
        DropEvent::Kind::Drop, {QDateTime::currentDateTime().addSecs(-300), 6, 5.5, 1100, 15623},
        {QDateTime::currentDateTime(), 6, 5.6, 1100, 15000}, 4, 60);
    publisher.onEventStarted(drop);
    publisher.onReading(syncedReading());
    publisher.onEventEnded(drop);
    ASSERT_TRUE(waitUntilSent(publisher));

    const auto kept = Subscriber::retainedOn(broker.port());
    const auto configs = configsUnder(kept, QStringLiteral("homeassistant"));
    EXPECT_EQ(configs.size(), size_t(MqttPayloads::quantities().size()));
    for (const auto& [topic, payload] : configs)
        EXPECT_EQ(json(payload)["device"].toObject()["sw_version"].toString(),
                  QStringLiteral("9.9.9"))
            << topic.toStdString();
    EXPECT_EQ(kept.at(QStringLiteral("lintrove5a/availability")), "online");
    const QJsonObject state = json(kept.at(QStringLiteral("lintrove5a/state")));
    EXPECT_EQ(state["reading"].toString(), QStringLiteral("synced"));
    EXPECT_EQ(state["sync_rate_kbps"].toObject()["down"].toDouble(), 15623);
    EXPECT_FALSE(kept.count(QStringLiteral("lintrove5a/event"))); // events are not kept

    std::vector<QString> phases;
    for (const QByteArray& e : live.on(QStringLiteral("lintrove5a/event")))
        phases.push_back(json(e)["phase"].toString() + QLatin1Char(' ') +
                         json(e)["kind"].toString());
    EXPECT_EQ(phases, (std::vector<QString>{"started drop", "ended drop"}));

    publisher.setEnabled(false, options(), QStringLiteral("folder1"), kMaxRate, kAttenuation);
    EXPECT_FALSE(publisher.enabled());
    EXPECT_EQ(publisher.state(), MqttLink::State::Off); // at once
    ASSERT_TRUE(live.waitForPayload(QStringLiteral("lintrove5a/availability"), "offline"));
    // Every config was emptied before "offline".
    int emptied = 0;
    for (const Subscriber::Message& m : live.messages()) {
        if (m.topic == QStringLiteral("lintrove5a/availability") && m.payload == "offline")
            break;
        if (m.topic.startsWith(QStringLiteral("homeassistant/")) && m.payload.isEmpty())
            ++emptied;
    }
    EXPECT_EQ(emptied, MqttPayloads::quantities().size());
    const auto after = Subscriber::retainedOn(broker.port());
    EXPECT_TRUE(configsUnder(after, QStringLiteral("homeassistant")).empty());
    EXPECT_EQ(after.at(QStringLiteral("lintrove5a/availability")), "offline");
}

TEST_F(MqttPublisherTest, ChangedOptionsMoveTheDeviceAndLeaveNothingBehind) {
    const struct {
        const char* name;
        MqttOptions (*change)(MqttOptions);
        MqttUserQuantity user1;
        const char* discovery;    // where the configs are now
        const char* availability; // the topic prefix now
        int connections;          // "online" told: 1 when no new connection was needed
    } cases[] = {
        {"user graph", [](MqttOptions o) { return o; },
         MqttUserQuantity::ofGraphIndex(2, QStringLiteral("Signal Attenuation")), "homeassistant",
         "lintrove5a", 1},
        {"topic prefix",
         [](MqttOptions o) {
             o.topicPrefix = QStringLiteral("dsl/hub");
             return o;
         },
         kMaxRate, "homeassistant", "dsl/hub", 2},
        {"discovery prefix",
         [](MqttOptions o) {
             o.discoveryPrefix = QStringLiteral("ha2");
             return o;
         },
         kMaxRate, "ha2", "lintrove5a", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Broker own;
        ASSERT_TRUE(own.start()) << own.error().toStdString();
        Subscriber live(own.port());
        ASSERT_TRUE(live.ok());
        MqttOptions before;
        before.port = own.port();
        MqttPublisher publisher(QStringLiteral("1"));
        publisher.setEnabled(true, before, QStringLiteral("f"), kMaxRate, kAttenuation);
        ASSERT_TRUE(waitUntilSent(publisher));

        const MqttOptions now = c.change(before);
        publisher.setEnabled(true, now, QStringLiteral("f"), c.user1, kAttenuation);
        const QString availability = QString::fromUtf8(c.availability) + "/availability";
        ASSERT_TRUE(live.waitForPayload(availability, "online"));
        ASSERT_TRUE(waitUntilSent(publisher));

        const auto kept = Subscriber::retainedOn(own.port());
        const auto configs = configsUnder(kept, QString::fromUtf8(c.discovery));
        ASSERT_EQ(configs.size(), size_t(MqttPayloads::quantities().size()));
        // Nothing left under the other discovery prefix.
        EXPECT_EQ(configsUnder(kept, QStringLiteral("homeassistant")).size() +
                      configsUnder(kept, QStringLiteral("ha2")).size(),
                  configs.size());
        const QJsonObject user1 = json(
            configs.at(QStringLiteral("%1/sensor/lintrove5a_f/user1_up/config").arg(c.discovery)));
        EXPECT_EQ(user1["name"].toString(), c.user1.name + QStringLiteral(" up"));
        EXPECT_EQ(user1["unit_of_measurement"].toString(), c.user1.unit);
        EXPECT_EQ(user1["state_topic"].toString(), QString::fromUtf8(c.availability) + "/state");
        EXPECT_EQ(kept.at(availability), "online");
        if (availability != QStringLiteral("lintrove5a/availability")) {
            EXPECT_EQ(kept.at(QStringLiteral("lintrove5a/availability")), "offline");
        }
        int online = 0;
        for (const Subscriber::Message& m : live.messages())
            online += m.topic.endsWith(QStringLiteral("/availability")) && m.payload == "online";
        EXPECT_EQ(online, c.connections);
    }
}

} // namespace
