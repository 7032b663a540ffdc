// MqttLink against a real mosquitto of the test's own: retained and live messages, the last
// will, clean stops, a broker restarted or stalled, refused credentials, TLS, and the bounded
// queue that keeps the newest state.
#include "Broker.h"
#include "Subscriber.h"
#include "mqtt/MqttLink.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kAvailability = QStringLiteral("t/availability");
const QString kState = QStringLiteral("t/state");
const QString kConfig = QStringLiteral("t/config");
const QString kEvent = QStringLiteral("t/event");

MqttOptions optionsFor(int port, const QString& clientId = QStringLiteral("link-test")) {
    MqttOptions o;
    o.port = port;
    o.clientId = clientId;
    return o;
}

bool waitForState(const MqttLink& link, MqttLink::State state) {
    return QTest::qWaitFor([&] { return link.state() == state; }, 30000);
}

// Everything handed over and acknowledged.
bool waitUntilIdle(const MqttLink& link) {
    return QTest::qWaitFor([&] { return link.pending().empty() && link.inFlight() == 0; }, 30000);
}

std::vector<QByteArray> payloads(const std::vector<MqttMessage>& messages, const QString& topic) {
    std::vector<QByteArray> out;
    for (const MqttMessage& m : messages)
        if (m.topic == topic)
            out.push_back(m.payload);
    return out;
}

class MqttLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Broker::available())
            GTEST_SKIP() << Broker::skipReason().toStdString();
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    }
    Broker broker;
};

TEST_F(MqttLinkTest, SendsQueuedRetainedFirstNewestOnlyAndKeepsEventsLive) {
    Subscriber live(broker.port());
    ASSERT_TRUE(live.ok());
    MqttLink link;
    // Published before the start: kept and sent once connected, the state's newest only.
    link.publish(kConfig, "config", true);
    link.publish(kState, "s1", true);
    link.publish(kEvent, "e1", false);
    link.publish(kState, "s2", true);
    link.publish(kEvent, "e2", false);
    link.start(optionsFor(broker.port()), kAvailability);
    ASSERT_TRUE(waitForState(link, MqttLink::State::Connected)) << link.stateText().toStdString();
    EXPECT_EQ(link.stateText(), QStringLiteral("Connected to 127.0.0.1:%1").arg(broker.port()));
    ASSERT_TRUE(live.waitForPayload(kEvent, "e2"));

    std::vector<QString> order;
    for (const Subscriber::Message& m : live.messages())
        order.push_back(m.topic + QLatin1Char('=') + QString::fromUtf8(m.payload));
    const std::vector<QString> expected = {"t/availability=online", "t/config=config", "t/state=s2",
                                           "t/event=e1", "t/event=e2"};
    EXPECT_EQ(order, expected);

    // A subscriber that comes later gets the retained ones, and no event.
    const auto kept = Subscriber::retainedOn(broker.port());
    EXPECT_EQ(kept, (std::map<QString, QByteArray>{
                        {kAvailability, "online"}, {kConfig, "config"}, {kState, "s2"}}));
}

TEST_F(MqttLinkTest, LastWillSaysOfflineWhenTheClientDies) {
    Subscriber live(broker.port(), QStringLiteral("w/#"));
    ASSERT_TRUE(live.ok());
    QProcess client;
    client.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    client.start(QStringLiteral(LINTROVE_MQTT_WILL_CLIENT),
                 {QString::number(broker.port()), QStringLiteral("w/availability")});
    QByteArray said;
    const QDeadlineTimer deadline(30000);
    while (!said.contains("connected") && client.waitForReadyRead(int(deadline.remainingTime())))
        said += client.readAllStandardOutput();
    ASSERT_TRUE(said.contains("connected")) << client.readAllStandardError().toStdString();
    ASSERT_TRUE(live.waitForPayload(QStringLiteral("w/availability"), "online"));

    client.kill(); // SIGKILL: no DISCONNECT, the socket just closes
    client.waitForFinished(10000);
    ASSERT_TRUE(live.waitForPayload(QStringLiteral("w/availability"), "offline"));
    EXPECT_EQ(Subscriber::retainedOn(broker.port())[QStringLiteral("w/availability")], "offline");
}

TEST_F(MqttLinkTest, StopsCleanlyAfterSendingOrUncleanlyThroughTheWill) {
    const struct { bool clean; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.clean ? "clean" : "unclean");
        SCOPED_TRACE(name.toStdString());
        const QString availability = QStringLiteral("t/%1/availability").arg(name);
        const QString events = QStringLiteral("t/%1/event").arg(name);
        Subscriber live(broker.port());
        ASSERT_TRUE(live.ok());
        MqttLink link;
        link.start(optionsFor(broker.port()), availability);
        ASSERT_TRUE(waitForState(link, MqttLink::State::Connected));
        ASSERT_TRUE(live.waitForPayload(availability, "online"));
        for (int i = 0; i < 40; ++i)
            link.publish(events, "last" + QByteArray::number(i), false);
        link.stop(c.clean);
        EXPECT_EQ(link.state(), MqttLink::State::Off); // at once: the stop goes on its own
        ASSERT_TRUE(live.waitForPayload(availability, "offline"));
        if (c.clean) {
            // Everything queued went before "offline".
            std::vector<QByteArray> expected;
            for (int i = 0; i < 40; ++i)
                expected.push_back("last" + QByteArray::number(i));
            EXPECT_EQ(live.on(events), expected);
        }
        EXPECT_EQ(live.on(availability), (std::vector<QByteArray>{"online", "offline"}));
        EXPECT_EQ(Subscriber::retainedOn(broker.port())[availability], "offline");
    }
}

TEST_F(MqttLinkTest, ReconnectsToARestartedBrokerWithTheNewestRetainedState) {
    MqttLink link;
    link.publish(kConfig, "config", true);
    link.publish(kState, "s1", true);
    link.start(optionsFor(broker.port()), kAvailability);
    ASSERT_TRUE(waitForState(link, MqttLink::State::Connected));
    ASSERT_TRUE(waitUntilIdle(link));

    // s2 is handed over but never acknowledged: the library sends it again after the
    // reconnect, and the newer s3 must still be what the broker keeps.
    broker.pause();
    link.publish(kState, "s2", true);
    EXPECT_EQ(link.inFlight(), 1);
    broker.kill();
    ASSERT_TRUE(waitForState(link, MqttLink::State::Unreachable));
    EXPECT_TRUE(link.stateText().startsWith(
        QStringLiteral("Cannot reach 127.0.0.1:%1: ").arg(broker.port())))
        << link.stateText().toStdString();
    link.publish(kState, "s3", true);
    EXPECT_EQ(payloads(link.pending(), kState), std::vector<QByteArray>{"s3"});

    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    ASSERT_TRUE(waitForState(link, MqttLink::State::Connected));
    ASSERT_TRUE(waitUntilIdle(link));
    // The restarted broker kept nothing: all of it came from the link again.
    const auto kept = Subscriber::retainedOn(broker.port());
    EXPECT_EQ(kept, (std::map<QString, QByteArray>{
                        {kAvailability, "online"}, {kConfig, "config"}, {kState, "s3"}}));
}

TEST_F(MqttLinkTest, PasswordBrokerRefusesWrongCredentialsAndAcceptsRightOnes) {
    Broker secured;
    Broker::Config passwords;
    passwords.user = QStringLiteral("hub");
    passwords.password = QStringLiteral("s3cret");
    ASSERT_TRUE(secured.start(passwords)) << secured.error().toStdString();
    const struct {
        const char* user;
        const char* password;
        MqttLink::State state;
    } cases[] = {
        {"hub", "wrong", MqttLink::State::Refused},
        {"", "", MqttLink::State::Refused},
        {"other", "s3cret", MqttLink::State::Refused},
        {"hub", "s3cret", MqttLink::State::Connected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        MqttLink link;
        std::vector<MqttLink::State> told;
        QObject::connect(&link, &MqttLink::stateChanged,
                         [&](MqttLink::State state, const QString&) {
                             // Told on the link's own thread, whatever thread learnt it.
                             EXPECT_EQ(QThread::currentThread(), link.thread());
                             told.push_back(state);
                         });
        MqttOptions o = optionsFor(secured.port());
        o.user = QString::fromUtf8(c.user);
        o.password = QString::fromUtf8(c.password);
        link.start(o, kAvailability);
        ASSERT_TRUE(waitForState(link, c.state)) << link.stateText().toStdString();
        EXPECT_EQ(told, (std::vector<MqttLink::State>{MqttLink::State::Connecting, c.state}));
        if (c.state == MqttLink::State::Refused) {
            EXPECT_TRUE(link.stateText().startsWith(
                QStringLiteral("Refused by 127.0.0.1:%1: ").arg(secured.port())))
                << link.stateText().toStdString();
        }
        EXPECT_EQ(link.connected(), c.state == MqttLink::State::Connected);
    }
}

TEST_F(MqttLinkTest, StalledBrokerNeverHoldsUpPublishAndTheQueueKeepsTheNewestState) {
    Subscriber live(broker.port());
    ASSERT_TRUE(live.ok());
    MqttLink link;
    link.start(optionsFor(broker.port()), kAvailability);
    ASSERT_TRUE(waitForState(link, MqttLink::State::Connected));
    ASSERT_TRUE(waitUntilIdle(link));

    broker.pause();
    // Every call returns while the broker answers nothing: reaching the checks below is the
    // proof. What the library holds unacknowledged is bounded; the rest waits in the queue.
    for (int i = 1; i <= 40; ++i)
        link.publish(kState, "s" + QByteArray::number(i), true);
    for (int i = 0; i < 150; ++i)
        link.publish(kEvent, "e" + QByteArray::number(i), false);
    const std::vector<MqttMessage> pending = link.pending();
    EXPECT_EQ(payloads(pending, kState), std::vector<QByteArray>{"s40"});
    const std::vector<QByteArray> queuedEvents = payloads(pending, kEvent);
    ASSERT_EQ(queuedEvents.size(), size_t(MqttLink::kMaxQueuedEvents));
    EXPECT_EQ(queuedEvents.front(), "e50"); // the oldest went first
    EXPECT_EQ(queuedEvents.back(), "e149");
    EXPECT_EQ(link.droppedEvents(), 50);
    EXPECT_TRUE(link.connected()); // a stall is no disconnect

    broker.resume();
    ASSERT_TRUE(live.waitForPayload(kEvent, "e149"));
    EXPECT_EQ(live.on(kState).back(), "s40");
    const std::vector<QByteArray> events = live.on(kEvent);
    EXPECT_EQ(events, queuedEvents);
    ASSERT_TRUE(waitUntilIdle(link));
    EXPECT_EQ(Subscriber::retainedOn(broker.port())[kState], "s40");
}

TEST_F(MqttLinkTest, UnreachableBrokerQueuesBoundedAndSaysWhy) {
    const int closed = Broker::freePort();
    MqttLink link;
    link.start(optionsFor(closed), kAvailability);
    ASSERT_TRUE(waitForState(link, MqttLink::State::Unreachable));
    EXPECT_EQ(link.stateText(),
              QStringLiteral("Cannot reach 127.0.0.1:%1: Connection refused").arg(closed));
    link.publish(kConfig, "config", true);
    for (int i = 1; i <= 3; ++i)
        link.publish(kState, "s" + QByteArray::number(i), true);
    for (int i = 0; i < 130; ++i)
        link.publish(kEvent, "e" + QByteArray::number(i), false);
    const std::vector<MqttMessage> pending = link.pending();
    ASSERT_EQ(pending.size(), size_t(2 + MqttLink::kMaxQueuedEvents));
    EXPECT_EQ(pending[0], (MqttMessage{kConfig, "config", true}));
    EXPECT_EQ(pending[1], (MqttMessage{kState, "s3", true}));
    EXPECT_EQ(pending[2], (MqttMessage{kEvent, "e30", false}));
    EXPECT_EQ(link.droppedEvents(), 30);

    // A broker coming up there later is found by the retries, and gets what waited.
    Broker later;
    ASSERT_TRUE(later.start({}, closed)) << later.error().toStdString();
    ASSERT_TRUE(waitForState(link, MqttLink::State::Connected)) << link.stateText().toStdString();
    ASSERT_TRUE(waitUntilIdle(link));
    EXPECT_EQ(Subscriber::retainedOn(closed)[kState], "s3");

    // Stopping forgets the queue: the next start begins empty.
    link.stop(true);
    EXPECT_TRUE(link.pending().empty());
    EXPECT_EQ(link.droppedEvents(), 0);
}

TEST_F(MqttLinkTest, OptionsThatCannotBeUsedAreToldNotTried) {
    MqttOptions o = optionsFor(broker.port());
    o.topicPrefix = QStringLiteral("home/#");
    MqttLink link;
    link.start(o, kAvailability);
    EXPECT_EQ(link.state(), MqttLink::State::Unreachable);
    EXPECT_EQ(link.stateText(), o.problem());
    link.publish(kState, "s1", true);
    EXPECT_EQ(link.pending().size(), 1u);
}

// A CA and a certificate for 127.0.0.1 signed by it, made with openssl; empty when it fails.
QString makeCertificates(const QString& dir) {
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                            QStringLiteral("-nodes")};
    QFile ext(dir + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return QString();
    ext.close();
    if (!run(QStringList{"req", "-x509"} + ec +
             QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                         "/CN=Lintrove test CA"}) ||
        !run(
            QStringList{"req"} + ec +
            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) ||
        !run({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
              "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "ext.cnf"}))
        return QString();
    return dir + QStringLiteral("/ca.crt");
}

TEST_F(MqttLinkTest, TlsChecksTheBrokersCertificate) {
    QTemporaryDir dir;
    const QString ca = makeCertificates(dir.path());
    if (ca.isEmpty())
        GTEST_SKIP() << "openssl could not make the test certificates";
    Broker secure;
    Broker::Config tls;
    tls.caFile = ca;
    tls.certFile = dir.filePath(QStringLiteral("server.crt"));
    tls.keyFile = dir.filePath(QStringLiteral("server.key"));
    ASSERT_TRUE(secure.start(tls)) << secure.error().toStdString();
    Subscriber live(secure.port(), QStringLiteral("#"), ca);
    ASSERT_TRUE(live.ok());

    const struct {
        const char* name;
        QString caFile; // empty: the system's store, which does not know our CA
        MqttLink::State state;
    } cases[] = {{"own CA", ca, MqttLink::State::Connected},
                 {"system store", QString(), MqttLink::State::Unreachable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MqttOptions o = optionsFor(secure.port(), QString::fromLatin1(c.name).replace(' ', '-'));
        o.tls = true;
        o.tlsCaFile = c.caFile;
        MqttLink link;
        link.publish(kState, QByteArray("over ") + c.name, true);
        link.start(o, kAvailability);
        ASSERT_TRUE(waitForState(link, c.state)) << link.stateText().toStdString();
        if (c.state == MqttLink::State::Connected) {
            EXPECT_TRUE(live.waitForPayload(kState, "over own CA"));
        } else {
            EXPECT_TRUE(link.stateText().contains(QStringLiteral("certificate verify failed")))
                << link.stateText().toStdString();
            EXPECT_EQ(link.pending().size(), 1u);
        }
    }
}

} // namespace
