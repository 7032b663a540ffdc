// The MQTT feature: the status field's words and the notices, once per failure spell; the
// program's id; and the feature fed by the session's readings and events against a real broker
// on 127.0.0.1: the discovery configs, the state and the events arrive, unticking takes the
// configs back, a refused or unreachable broker is shown and told once, and a stopped broker
// holds up no sample; and the window applying the MQTT page of More Advanced Settings.
#include "app/housekeeping/AdvancedSettingsDialog.h"
#include "app/mqtt/MqttFeature.h"
#include "app/mqtt/MqttNotices.h"
#include "app/mqtt/MqttStatusText.h"
#include "app/window/MainWindow.h"
#include "monitor/RunControl.h"
#include "mqtt/MqttPayloads.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../mqtt/Broker.h"
#include "../mqtt/Subscriber.h"
#include "FeatureRig.h"
#include "FindNamed.h"
#include "TestFiles.h"

namespace {

using State = MqttLink::State;

TEST(MqttStatusText, TheFieldSaysTheStateAndTheReasonAlone) {
    const QString where = QStringLiteral("broker.lan:1883");
    const struct {
        State state;
        const char* linkText;
        const char* field;
    } cases[] = {
        {State::Off, "Off", ""},
        {State::Connecting, "Connecting to broker.lan:1883", "MQTT: connecting\u2026"},
        {State::Connected, "Connected to broker.lan:1883", "MQTT: connected"},
        {State::Refused, "Refused by broker.lan:1883: not authorised",
         "MQTT: refused (not authorised)"},
        {State::Unreachable, "Cannot reach broker.lan:1883: Connection refused",
         "MQTT: not reachable (Connection refused)"},
        // The reason's own colon stays; a sentence of another form is the reason whole.
        {State::Unreachable, "Cannot reach broker.lan:1883: OpenSSL Error[0]: certificate",
         "MQTT: not reachable (OpenSSL Error[0]: certificate)"},
        {State::Unreachable, "An MQTT password needs a user name.",
         "MQTT: not reachable (An MQTT password needs a user name)"},
        // Another broker's name is not taken for this one's.
        {State::Refused, "Refused by other:1883: not authorised",
         "MQTT: refused (Refused by other:1883: not authorised)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MqttStatusText::field(c.state, QString::fromUtf8(c.linkText), where),
                  QString::fromUtf8(c.field))
            << c.linkText;
    EXPECT_EQ(MqttStatusText::hostPort(QStringLiteral("10.0.0.2"), 8883),
              QStringLiteral("10.0.0.2:8883"));
}

// Each case: the steps in order (asked for, or a state of the link); which steps tell.
TEST(MqttNotices, OneNoticeAFailureSpell) {
    enum Step { Asked, Connecting, Connected, Refused, Unreachable, Off };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> told; // indexes of the steps that tell
    } cases[] = {
        {"failing from the start, retried", {Asked, Connecting, Unreachable, Unreachable}, {2}},
        {"refused, then unreachable in the same spell", {Asked, Refused, Unreachable}, {1}},
        {"worked, then lost, retried, back, lost again",
         {Asked, Connected, Unreachable, Unreachable, Connected, Unreachable},
         {2, 5}},
        {"asked again after a failure: the next failure is news",
         {Asked, Unreachable, Asked, Connecting, Refused},
         {1, 4}},
        {"never asked (start-up with MQTT off)", {Unreachable}, {}},
        {"connecting and off say nothing", {Asked, Connecting, Off, Connecting}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MqttNotices notices;
        std::vector<int> told;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step step = c.steps[i];
            if (step == Asked) {
                notices.asked();
                continue;
            }
            const State state = step == Connecting    ? State::Connecting
                                : step == Connected   ? State::Connected
                                : step == Refused     ? State::Refused
                                : step == Unreachable ? State::Unreachable
                                                      : State::Off;
            if (notices.stateChanged(state, QStringLiteral("why"), QStringLiteral("b:1")))
                told.push_back(int(i));
        }
        EXPECT_EQ(told, c.told);
    }
    MqttNotices notices;
    notices.asked();
    EXPECT_EQ(notices.stateChanged(State::Refused, "not authorised", "b:1883"),
              QStringLiteral("The MQTT broker b:1883 refused the connection: not authorised.\n\n"
                             "Check the user name and password on the MQTT page of More Advanced "
                             "Settings. Lintrove keeps trying."));
}

TEST(MqttFeatureId, EightHexDigitsOfTheFolderStableAndApart) {
    QTemporaryDir a, b;
    const QString id = MqttFeature::programId(a.path());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(MqttFeature::programId(a.path()), id) << "the same at every start";
    EXPECT_EQ(MqttFeature::programId(a.path() + QStringLiteral("/")), id);
    EXPECT_EQ(MqttFeature::programId(a.path() + QStringLiteral("/sub/..")), id);
    // The folder reached through a link is the same installation.
    const QString link = b.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(a.path(), link));
    EXPECT_EQ(MqttFeature::programId(link), id);
    EXPECT_NE(MqttFeature::programId(b.path()), id);
}

class MqttFeatureTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;

    void SetUp() override {
        if (!Broker::available())
            GTEST_SKIP() << Broker::skipReason().toStdString();
        settings.Capture = rig.home.filePath("Capture");
        QDir().mkpath(settings.Capture);
        session->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        feature = std::make_unique<MqttFeature>(*rig.services, field);
        connected = std::make_unique<QSignalSpy>(feature.get(), &MqttFeature::connectionChanged);
        id = MqttFeature::programId(rig.programFolder);
    }

    void enable(int port, const QString& user = {}, const QString& password = {}) {
        settings.MqttEnabled = true;
        settings.MqttHost = QStringLiteral("127.0.0.1");
        settings.MqttPort = port;
        settings.MqttUser = user;
        settings.MqttPassword = password;
        feature->apply();
    }

    bool fieldSays(const QString& text) {
        const bool said = QTest::qWaitFor([&] { return field.text() == text; }, kWaitMs);
        EXPECT_EQ(field.text().toStdString(), text.toStdString());
        return said;
    }

    // Waits, the event loop turning, until the subscriber's messages satisfy done.
    static bool received(Subscriber& sub,
                         const std::function<bool(const Subscriber::Messages&)>& done) {
        return QTest::qWaitFor([&] { return done(sub.messages()); }, kWaitMs);
    }

    // The newest state message, parsed; empty before any.
    static QJsonObject newestState(Subscriber& sub) {
        const std::vector<QByteArray> states = sub.on(QStringLiteral("lintrove5a/state"));
        return states.empty() ? QJsonObject() : QJsonDocument::fromJson(states.back()).object();
    }

    // Config topics and whether the last payload seen on each was empty.
    QMap<QString, bool> configs(Subscriber& sub) const {
        QMap<QString, bool> out;
        for (const Subscriber::Message& m : sub.messages())
            if (m.topic.startsWith(QStringLiteral("homeassistant/")))
                out[m.topic] = m.payload.isEmpty();
        return out;
    }

    // The router's uptime as the last reading read it off the page.
    qint64 lastUptime() const { return session->lastReading()->uptimeSeconds; }

    void sample(bool sync) {
        rig.clock.advanceSecs(30);
        uptime += 30;
        rig.browser.loadPage(statsPage(sync, uptime));
        session->run().Timer1Timer();
    }

    FeatureRig rig;
    Settings& settings = rig.settings;
    std::unique_ptr<MonitorSession>& session = rig.session;
    QLabel field;
    std::unique_ptr<MqttFeature> feature;
    std::unique_ptr<QSignalSpy> connected;
    QString id;
    qint64 uptime = 90061;
    Broker broker;
};

TEST_F(MqttFeatureTest, TurnedOnItAnnouncesAndPublishesTheLineAndTurnedOffTakesTheConfigsBack) {
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port());
    ASSERT_TRUE(sub.ok());
    EXPECT_TRUE(field.isHidden());
    session->run().btnRunClick();
    sample(true); // while off: nothing goes

    enable(broker.port());
    EXPECT_FALSE(field.isHidden());
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: connected")));
    ASSERT_FALSE(connected->isEmpty());
    EXPECT_EQ(connected->last(), (QList<QVariant>{true, true}));

    // Every quantity announced under the program's id, the state of the reading taken before.
    const qsizetype quantities = MqttPayloads::quantities().size();
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        return configs(sub).size() == quantities && !newestState(sub).isEmpty();
    }));
    for (const auto& [topic, empty] : configs(sub).asKeyValueRange()) {
        EXPECT_TRUE(topic.contains(QStringLiteral("/lintrove5a_") + id + QStringLiteral("/")))
            << topic.toStdString();
        EXPECT_FALSE(empty) << topic.toStdString();
    }
    EXPECT_EQ(sub.on(QStringLiteral("lintrove5a/availability")), std::vector<QByteArray>{"online"});
    QJsonObject state = newestState(sub);
    EXPECT_EQ(state["reading"].toString(), "synced");
    EXPECT_EQ(state["router"].toObject()["state"].toString(), "reading");
    EXPECT_EQ(state["noise_margin_db"].toObject()["down"].toDouble(), 6.1);
    EXPECT_EQ(state["drops_today"].toInt(), 0);

    // A drop: its start and its end on the event topic, then today's count in the state.
    for (bool sync : {false, false, true})
        sample(sync);
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        return sub.on(QStringLiteral("lintrove5a/event")).size() == 2 &&
               newestState(sub)["drops_today"].toInt() == 1;
    })) << QJsonDocument(newestState(sub)).toJson().toStdString();
    const std::vector<QByteArray> events = sub.on(QStringLiteral("lintrove5a/event"));
    const QJsonObject started = QJsonDocument::fromJson(events[0]).object();
    const QJsonObject ended = QJsonDocument::fromJson(events[1]).object();
    EXPECT_EQ(started["phase"].toString(), "started");
    EXPECT_EQ(started["kind"].toString(), "drop");
    EXPECT_EQ(ended["phase"].toString(), "ended");
    EXPECT_EQ(ended["kind"].toString(), "drop");
    state = newestState(sub);
    EXPECT_EQ(state["reading"].toString(), "synced");
    EXPECT_EQ(state["uptime_s"].toInteger(), lastUptime());

    // Unticked: every config emptied (retained), "offline", the field hidden, /metrics told.
    settings.MqttEnabled = false;
    feature->apply();
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        const QMap<QString, bool> now = configs(sub);
        return now.size() == quantities && now.keys(true).size() == quantities &&
               sub.on(QStringLiteral("lintrove5a/availability")).back() == "offline";
    }));
    EXPECT_TRUE(field.isHidden());
    EXPECT_EQ(connected->last(), (QList<QVariant>{false, false}));
    // Nothing of the device stays on the broker for Home Assistant to find.
    Subscriber late(broker.port(), QStringLiteral("homeassistant/#"));
    ASSERT_TRUE(late.ok());
    ASSERT_TRUE(late.barrier());
    for (const Subscriber::Message& m : late.messages())
        EXPECT_TRUE(m.topic.startsWith(QStringLiteral("barrier/"))) << m.topic.toStdString();
    // Samples while off publish nothing.
    const size_t states = sub.on(QStringLiteral("lintrove5a/state")).size();
    sample(true);
    ASSERT_TRUE(sub.barrier());
    EXPECT_EQ(sub.on(QStringLiteral("lintrove5a/state")).size(), states);
}

// No broker, a broker coming up, the broker gone: the field follows each, and the user is told
// when it fails after being asked for and after it worked, never at each retry.
TEST_F(MqttFeatureTest, ABrokerNotThereIsShownAndToldOncePerSpell) {
    const int port = Broker::freePort();
    ASSERT_GT(port, 0);
    enable(port);
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: not reachable (Connection refused)")));
    ASSERT_EQ(rig.messages.informed.size(), 1);
    EXPECT_EQ(rig.messages.informed[0],
              QStringLiteral("The MQTT broker 127.0.0.1:%1 cannot be reached: Connection "
                             "refused.\n\nLintrove keeps trying; the status bar says \"MQTT: "
                             "connected\" once it is.")
                  .arg(port));
    EXPECT_EQ(connected->last(), (QList<QVariant>{true, false}));

    ASSERT_TRUE(broker.start({}, port)) << broker.error().toStdString();
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: connected")));
    EXPECT_EQ(rig.messages.informed.size(), 1);

    broker.kill();
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: not reachable (the connection was lost)")));
    ASSERT_EQ(rig.messages.informed.size(), 2) << "told again: it had worked";
    EXPECT_TRUE(rig.messages.informed[1].contains(QStringLiteral("the connection was lost")));

    // Back on the same port: the link's own retries find it.
    ASSERT_TRUE(broker.start({}, port)) << broker.error().toStdString();
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: connected")));
    EXPECT_EQ(rig.messages.informed.size(), 2);
    EXPECT_EQ(connected->last(), (QList<QVariant>{true, true}));
}

TEST_F(MqttFeatureTest, AWrongPasswordIsRefusedAndToldOnceUntilCorrected) {
    Broker::Config withPassword;
    withPassword.user = QStringLiteral("ha");
    withPassword.password = QStringLiteral("right");
    ASSERT_TRUE(broker.start(withPassword)) << broker.error().toStdString();
    enable(broker.port(), QStringLiteral("ha"), QStringLiteral("wrong"));
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: refused (not authorised)")));
    ASSERT_EQ(rig.messages.informed.size(), 1);
    EXPECT_TRUE(rig.messages.informed[0].contains(
        QStringLiteral("refused the connection: not authorised.")))
        << rig.messages.informed[0].toStdString();

    settings.MqttPassword = QStringLiteral("right");
    feature->apply();
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: connected")));
    EXPECT_EQ(rig.messages.informed.size(), 1);
    // The same settings again (the dialog closed unchanged) ask for nothing.
    feature->apply();
    EXPECT_EQ(field.text(), QStringLiteral("MQTT: connected"));
}

// Samples go on while the broker answers nothing; once it is back, the newest state arrives. A
// pause is published too.
TEST_F(MqttFeatureTest, AStoppedBrokerHoldsUpNoSample) {
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port(), QStringLiteral("lintrove5a/state"));
    ASSERT_TRUE(sub.ok());
    enable(broker.port());
    ASSERT_TRUE(fieldSays(QStringLiteral("MQTT: connected")));
    session->run().btnRunClick();
    sample(true);
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        return newestState(sub)["uptime_s"].toInteger() == lastUptime();
    }));

    QSignalSpy taken(session.get(), &MonitorSession::readingTaken);
    broker.pause();
    for (int i = 0; i < 5; ++i) {
        sample(i % 2 == 0);
        EXPECT_EQ(taken.size(), i + 1) << "each sample handled as it came";
    }
    broker.resume();
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        return newestState(sub)["uptime_s"].toInteger() == lastUptime();
    })) << QJsonDocument(newestState(sub)).toJson().toStdString();
    EXPECT_EQ(newestState(sub)["reading"].toString(), "synced");

    // Paused, no reading comes to tell it: the last one goes again with the router's state.
    session->run().btnStopClick();
    ASSERT_TRUE(received(sub, [&](const Subscriber::Messages&) {
        return newestState(sub)["router"].toObject()["state"].toString() == "paused";
    })) << QJsonDocument(newestState(sub)).toJson().toStdString();
    EXPECT_EQ(newestState(sub)["uptime_s"].toInteger(), lastUptime());
}

// The window: the field beside the health light follows the MQTT page of More Advanced Settings
// when the dialog closes with Close, not with Cancel.
TEST(MqttWindowWiring, TheDialogsCloseAppliesTheMqttPage) {
    QTemporaryDir home;
    FakeBrowser browser;
    FakeClock clock;
    NoShell shell;
    ScriptedMessages messages;
    MainWindow window(
        MainWindow::Dependencies{home.path(), browser, clock, shell, messages,
                                 [](int ms, bool) { return std::make_unique<FakeTimer>(ms); },
                                 [] { return QStringList{"127.0.0.1"}; }});
    window.FormCreate();
    auto* field = findNamed<QLabel>(&window, "MqttStatus");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isHidden());

    const int port = Broker::freePort(); // nothing listens there
    const auto throughDialog = [&](bool tick, QPushButton* AdvancedSettingsDialog::*button) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<AdvancedSettingsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            dialog->cbMqtt->setChecked(tick);
            dialog->edMqttHost->setText(QStringLiteral("127.0.0.1"));
            dialog->edMqttPort->setText(QString::number(port));
            (dialog->*button)->click();
        });
        findNamed<QPushButton>(&window, "btnAdvanced")->click();
        EXPECT_TRUE(seen);
    };
    throughDialog(true, &AdvancedSettingsDialog::Button2); // Cancel
    EXPECT_TRUE(field->isHidden());
    EXPECT_FALSE(window.settings().MqttEnabled);

    throughDialog(true, &AdvancedSettingsDialog::Button1); // Close
    EXPECT_FALSE(field->isHidden());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return field->text() == QStringLiteral("MQTT: not reachable (Connection refused)"); },
        30000))
        << field->text().toStdString();
    EXPECT_EQ(messages.informed.size(), 1);

    throughDialog(false, &AdvancedSettingsDialog::Button1);
    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(messages.informed.size(), 1);
}

} // namespace
