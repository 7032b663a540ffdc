// The real program publishing to a real broker on 127.0.0.1 while it watches the simulated
// router: Home Assistant's discovery configs and the state arrive, a drop gives an event as it
// starts and as it ends, a broker that answers nothing for a while holds up no sample and gets
// the newest state once it answers, a broker restarted without its store gets everything again,
// and the program killed leaves "offline" behind through its last will.
#include "Promtool.h"
#include "e2e/ProgramScenario.h"
#include "mqtt/MqttPayloads.h"

#include <QJsonDocument>

#include "../mqtt/Broker.h"
#include "../mqtt/Subscriber.h"

namespace {

const QString kState = QStringLiteral("lintrove5a/state");
const QString kEvent = QStringLiteral("lintrove5a/event");
const QString kAvailability = QStringLiteral("lintrove5a/availability");

class MqttPublishing : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (!Broker::available())
            GTEST_SKIP() << Broker::skipReason().toStdString();
    }

    // Waits, the event loop turning, until done holds.
    static bool eventually(const std::function<bool()>& done) {
        return ProgramProcess::waitFor(done, kLongWaitMs);
    }

    static QJsonObject newest(Subscriber& sub, const QString& topic) {
        const std::vector<QByteArray> all = sub.on(topic);
        return all.empty() ? QJsonObject() : QJsonDocument::fromJson(all.back()).object();
    }

    // The discovery configs seen with a payload, by topic.
    static int configsAnnounced(Subscriber& sub) {
        QSet<QString> topics;
        for (const Subscriber::Message& m : sub.messages())
            if (m.topic.startsWith(QStringLiteral("homeassistant/")) && !m.payload.isEmpty())
                topics << m.topic;
        return int(topics.size());
    }

    // The time of the program's newest sample, as its web server tells it.
    QString newestSampleTime() const {
        const HttpReply reply = httpGet(webPort, "/status.json");
        return QJsonDocument::fromJson(reply.body).object()["sample"].toObject()["time"].toString();
    }

    qint64 pagesServed() const { return sim.state()["pagesServed"].toInteger(); }

    int webPort = 0;
    Broker broker;
};

TEST_F(MqttPublishing, StateDiscoveryEventsAStoppedAndARestartedBrokerAndTheLastWill) {
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port());
    ASSERT_TRUE(sub.ok());
    ASSERT_TRUE(sim.start(QStringLiteral("pw"))) << sim.error().toStdString();
    webPort = RouterSim::unusedPort();
    ASSERT_GT(webPort, 0);
    writeSettings(
        QStringLiteral("pw"), {},
        "[WebServer]\r\nWeb=1\r\nAddress=127.0.0.1\r\nPort=" + QByteArray::number(webPort) +
            "\r\n[MQTT]\r\nEnabled=1\r\nHost=127.0.0.1\r\nPort=" +
            QByteArray::number(broker.port()) + "\r\n");
    std::unique_ptr<ProgramProcess> program = launch();
    ASSERT_TRUE(program->running());

    // Announced to Home Assistant, online, and the line as read.
    const int quantities = int(MqttPayloads::quantities().size());
    ASSERT_TRUE(eventually([&] {
        return configsAnnounced(sub) == quantities &&
               newest(sub, kState)["reading"].toString() == "synced";
    })) << configsAnnounced(sub);
    EXPECT_EQ(sub.on(kAvailability).back(), "online");
    EXPECT_GT(newest(sub, kState)["noise_margin_db"].toObject()["down"].toDouble(), 0.0);
    const QJsonObject field = program->get(QStringLiteral("MqttStatus"));
    EXPECT_EQ(field["text"].toString(), "MQTT: connected");
    EXPECT_TRUE(field["visible"].toBool());
    const HttpReply metrics = httpGet(webPort, "/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metric(metrics.body, QStringLiteral("lintrove_mqtt_connected")), 1.0);
    EXPECT_EQ(promtoolFindings(metrics.body).toStdString(), "");

    // A drop: the event as it starts and as it ends, then today's count in the state.
    ASSERT_FALSE(sim.set(QStringLiteral("nosync=1")).isEmpty());
    ASSERT_TRUE(eventually([&] { return !sub.on(kEvent).empty(); }));
    EXPECT_EQ(newest(sub, kEvent)["phase"].toString(), "started");
    EXPECT_EQ(newest(sub, kEvent)["kind"].toString(), "drop");
    ASSERT_TRUE(eventually([&] { return newest(sub, kState)["reading"].toString() == "no_sync"; }));
    EXPECT_FALSE(newest(sub, kState).contains("noise_margin_db")) << "no values without sync";
    ASSERT_FALSE(sim.set(QStringLiteral("nosync=0")).isEmpty());
    ASSERT_TRUE(eventually([&] {
        return sub.on(kEvent).size() == 2 && newest(sub, kState)["drops_today"].toInt() == 1;
    }));
    EXPECT_EQ(newest(sub, kEvent)["phase"].toString(), "ended");
    EXPECT_EQ(newest(sub, kEvent)["kind"].toString(), "drop");

    // The broker stopped: the program keeps asking the router and plotting, and once the broker
    // answers again the state of the newest sample arrives.
    const qsizetype lines = dataLines().size();
    const qint64 pages = pagesServed();
    broker.pause();
    ASSERT_TRUE(
        eventually([&] { return dataLines().size() >= lines + 5 && pagesServed() >= pages + 5; }));
    broker.resume();
    ASSERT_TRUE(eventually([&] {
        const QString sampled = newestSampleTime();
        return !sampled.isEmpty() && newest(sub, kState)["time"].toString() == sampled;
    })) << newest(sub, kState)["time"].toString().toStdString();

    // Restarted without its store: the program connects again and announces itself anew.
    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    Subscriber afterRestart(broker.port());
    ASSERT_TRUE(afterRestart.ok());
    ASSERT_TRUE(eventually([&] {
        return configsAnnounced(afterRestart) == quantities &&
               newest(afterRestart, kState)["reading"].toString() == "synced" &&
               !afterRestart.on(kAvailability).empty() &&
               afterRestart.on(kAvailability).back() == "online";
    })) << configsAnnounced(afterRestart);
    EXPECT_TRUE(eventually([&] {
        return program->get(QStringLiteral("MqttStatus"))["text"].toString() == "MQTT: connected";
    }));

    // Killed: no clean stop, the broker gives its last will.
    program.reset();
    ASSERT_TRUE(eventually([&] { return afterRestart.on(kAvailability).back() == "offline"; }));
}

} // namespace
