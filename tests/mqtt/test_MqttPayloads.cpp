// The MQTT messages without a network: the state leaves out what was not read, the events, the
// Home Assistant discovery configs (rendered with Jinja, as Home Assistant renders them), their
// removal, and the options and ids that topics can take.
#include "drops/DropJson.h"
#include "mqtt/MqttPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime kTime(QDate(2026, 7, 1), QTime(10, 30, 5), QTimeZone(3600));

MqttPayloads payloads(const QString& id = QStringLiteral("folder1")) {
    return MqttPayloads(MqttOptions(), id,
                        MqttUserQuantity::ofGraphIndex(0, QStringLiteral("Max Data Rate")),
                        MqttUserQuantity::ofGraphIndex(1, QStringLiteral("Line Attenuation")),
                        QStringLiteral("1.2.3"));
}

LineSample fullSample() {
    LineSample s;
    s.NoiseMarginUp = 6.3;
    s.NoiseMarginDown = 5.5;
    s.HasNoiseMargin = true;
    s.DataRateUp = 1100;
    s.DataRateDown = 15623;
    s.HasDataRate = true;
    s.User1Up = 1200;
    s.User1Down = 18000;
    s.HasUser1 = true;
    s.User2Up = 12.5;
    s.User2Down = 24.1;
    s.HasUser2 = true;
    s.UptimeDisplay = QStringLiteral("1 day, 01:01:01");
    return s;
}

MqttReading readingOf(LineReading::State state) {
    MqttReading in;
    in.reading = LineReading::ofPage(kTime, fullSample());
    in.reading.state = state;
    if (state == LineReading::State::NoSync) {
        in.reading.sample.DataRateDown = 0;
        in.reading.sample.NoiseMarginDown = 0;
    } else if (state == LineReading::State::NotRead) {
        in.reading.why = LineReading::Why::NotResponding;
        in.reading.uptimeSeconds = -1;
        in.reading.sample.setZeroSample();
    }
    in.router =
        state == LineReading::State::NotRead ? RouterStatus::NotResponding : RouterStatus::Reading;
    in.routerText = state == LineReading::State::NotRead
                        ? QStringLiteral("Not responding since 10:29:05")
                        : QStringLiteral("Reading the line");
    in.dropsToday = 2;
    in.health = {{LineHealth::Quantity::NoiseMargin, LineHealth::Level::Good, 5.5, "ok"},
                 {LineHealth::Quantity::Attenuation, LineHealth::Level::Unknown, {}, "?"},
                 {LineHealth::Quantity::DropsPerDay, LineHealth::Level::Marginal, 2.0, "hm"}};
    return in;
}

QJsonObject json(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

QSet<QString> keys(const QJsonObject& o) {
    const QStringList k = o.keys();
    return QSet<QString>(k.begin(), k.end());
}

TEST(MqttPayloadsState, LeavesOutEveryValueThatWasNotRead) {
    using Keys = QSet<QString>;
    const Keys always = {"time", "reading", "router", "drops_today", "line_health"};
    const Keys line = {"noise_margin_db", "sync_rate_kbps", "user1", "user2"};
    const struct {
        const char* name;
        MqttReading in;
        QSet<QString> keys;
    } cases[] = {
        {"synced", readingOf(LineReading::State::Synced), always + line + Keys{"uptime_s"}},
        // Without sync the line has no margin, rate or user value; the router's uptime stays.
        {"no sync", readingOf(LineReading::State::NoSync), always + Keys{"uptime_s"}},
        {"not read", readingOf(LineReading::State::NotRead), always},
        {"user 2 missing, uptime unknown",
         [] {
             MqttReading in = readingOf(LineReading::State::Synced);
             in.reading.sample.HasUser2 = false;
             in.reading.uptimeSeconds = -1;
             return in;
         }(),
         always + line - Keys{"user2"}},
        {"no record, not judged",
         [] {
             MqttReading in = readingOf(LineReading::State::Synced);
             in.dropsToday.reset();
             in.health.clear();
             return in;
         }(),
         always + line + Keys{"uptime_s"} - Keys{"drops_today", "line_health"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject o = json(payloads().state(c.in));
        EXPECT_EQ(keys(o), c.keys) << QJsonDocument(o).toJson().toStdString();
        EXPECT_EQ(o["reading"].toString(), LineReading::stateName(c.in.reading.state));
        EXPECT_EQ(o["time"].toString(), QStringLiteral("2026-07-01T10:30:05+01:00"));
    }
}

TEST(MqttPayloadsState, NamesValuesAsTheLivePageDoesWithTheirUnits) {
    const QJsonObject o = json(payloads().state(readingOf(LineReading::State::Synced)));
    EXPECT_EQ(o["router"].toObject(),
              (QJsonObject{{"state", "reading"}, {"text", "Reading the line"}}));
    EXPECT_EQ(o["noise_margin_db"].toObject(), (QJsonObject{{"up", 6.3}, {"down", 5.5}}));
    EXPECT_EQ(o["sync_rate_kbps"].toObject(), (QJsonObject{{"up", 1100}, {"down", 15623}}));
    EXPECT_EQ(o["user1"].toObject(),
              (QJsonObject{{"name", "Max Data Rate"}, {"up", 1200}, {"down", 18000}}));
    EXPECT_EQ(o["user2"].toObject(),
              (QJsonObject{{"name", "Line Attenuation"}, {"up", 12.5}, {"down", 24.1}}));
    EXPECT_EQ(o["uptime_s"].toInteger(), 90061);
    EXPECT_EQ(o["drops_today"].toInt(), 2);
    EXPECT_EQ(o["line_health"].toObject(), (QJsonObject{{"overall", "marginal"},
                                                        {"noise_margin", "good"},
                                                        {"attenuation", "unknown"},
                                                        {"drops_per_day", "marginal"}}));

    const QJsonObject unread = json(payloads().state(readingOf(LineReading::State::NotRead)));
    EXPECT_EQ(
        unread["router"].toObject(),
        (QJsonObject{{"state", "not_responding"}, {"text", "Not responding since 10:29:05"}}));
}

TEST(MqttPayloadsEvent, StartedGivesItsStartBoundsAndEndedTheWholeEvent) {
    const DropSide before{kTime, 6, 5.5, 1100, 15623};
    const DropSide after{kTime.addSecs(300), 6, 5.8, 1100, 15000};
    const struct {
        DropEvent::Kind kind;
        int samplesDown;
        QString startLatest;
    } cases[] = {
        {DropEvent::Kind::Drop, 5, "2026-07-01T10:31:05+01:00"},
        // No reading saw a retrain: it can have begun as late as the reading after it.
        {DropEvent::Kind::Retrain, 0, "2026-07-01T10:35:05+01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DropEvent::kindName(c.kind));
        const DropEvent e = DropEvent::evenlySampled(c.kind, before, after, c.samplesDown, 60);
        const QJsonObject started = json(payloads().eventStarted(e));
        EXPECT_EQ(started["phase"].toString(), QStringLiteral("started"));
        EXPECT_EQ(started["kind"].toString(), DropEvent::kindName(c.kind));
        EXPECT_EQ(started["start"].toString(), QStringLiteral("2026-07-01T10:30:05+01:00"));
        EXPECT_EQ(started["startLatest"].toString(), c.startLatest);
        EXPECT_FALSE(started.contains("end"));

        QJsonObject ended = json(payloads().eventEnded(e));
        EXPECT_EQ(ended.take("phase").toString(), QStringLiteral("ended"));
        EXPECT_EQ(ended, DropJson::event(e));
    }
}

// The configs by the last level but one of their topics (the quantity).
std::map<QString, QJsonObject> configsOf(const std::vector<MqttMessage>& messages) {
    std::map<QString, QJsonObject> out;
    for (const MqttMessage& m : messages)
        out[m.topic.section(QLatin1Char('/'), -2, -2)] = json(m.payload);
    return out;
}

TEST(MqttPayloadsDiscovery, AnnouncesEachValueWithWhatHomeAssistantNeeds) {
    const std::vector<MqttMessage> configs = payloads().discovery();
    ASSERT_EQ(configs.size(), size_t(MqttPayloads::quantities().size()));
    QSet<QString> uniqueIds;
    for (const MqttMessage& m : configs) {
        SCOPED_TRACE(m.topic.toStdString());
        EXPECT_TRUE(m.retain);
        const QString quantity = m.topic.section(QLatin1Char('/'), -2, -2);
        const bool binary = quantity == "line_synced" || quantity == "router_read";
        EXPECT_EQ(m.topic, QStringLiteral("homeassistant/%1/lintrove5a_folder1/%2/config")
                               .arg(binary ? "binary_sensor" : "sensor", quantity));
        const QJsonObject o = json(m.payload);
        EXPECT_FALSE(o["name"].toString().isEmpty());
        EXPECT_EQ(o["unique_id"].toString(), "lintrove5a_folder1_" + quantity);
        uniqueIds.insert(o["unique_id"].toString());
        EXPECT_EQ(o["state_topic"].toString(), QStringLiteral("lintrove5a/state"));
        EXPECT_EQ(o["availability_topic"].toString(), QStringLiteral("lintrove5a/availability"));
        EXPECT_FALSE(o["value_template"].toString().isEmpty());
        EXPECT_EQ(o["device"].toObject(),
                  (QJsonObject{{"identifiers", QJsonArray{"lintrove5a_folder1"}},
                               {"name", "Lintrove 5A"},
                               {"model", "BT Home Hub 5A"},
                               {"manufacturer", "Lintrove 5A"},
                               {"sw_version", "1.2.3"}}));
    }
    EXPECT_EQ(uniqueIds.size(), qsizetype(configs.size()));
}

TEST(MqttPayloadsDiscovery, GivesUnitsAndClassesHomeAssistantKnows) {
    const auto configs = configsOf(payloads().discovery());
    // "": left out.
    const struct {
        const char* quantity;
        const char* name;
        const char* unit;
        const char* deviceClass;
        const char* stateClass;
    } cases[] = {
        // A margin in dB is no signal strength (that is a radio's dB or dBm).
        {"noise_margin_up", "Noise margin up", "dB", "", "measurement"},
        {"noise_margin_down", "Noise margin down", "dB", "", "measurement"},
        {"sync_rate_up", "Sync rate up", "kbit/s", "data_rate", "measurement"},
        {"sync_rate_down", "Sync rate down", "kbit/s", "data_rate", "measurement"},
        {"user1_up", "Max Data Rate up", "kbit/s", "data_rate", "measurement"},
        {"user1_down", "Max Data Rate down", "kbit/s", "data_rate", "measurement"},
        {"user2_up", "Line Attenuation up", "dB", "", "measurement"},
        {"user2_down", "Line Attenuation down", "dB", "", "measurement"},
        {"uptime", "Router uptime", "s", "duration", "measurement"},
        {"drops_today", "Drops today", "", "", "total_increasing"},
        {"line_health", "Line health", "", "", ""},
        {"line_synced", "Line synced", "", "connectivity", ""},
        {"router_read", "Router read", "", "connectivity", ""},
    };
    ASSERT_EQ(std::size(cases), configs.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        ASSERT_TRUE(configs.count(c.quantity));
        const QJsonObject& o = configs.at(c.quantity);
        EXPECT_EQ(o["name"].toString(), QString::fromUtf8(c.name));
        const auto optional = [&](const char* key, const char* value) {
            if (*value)
                EXPECT_EQ(o[key].toString(), QString::fromUtf8(value)) << key;
            else
                EXPECT_FALSE(o.contains(key)) << key;
        };
        optional("unit_of_measurement", c.unit);
        optional("device_class", c.deviceClass);
        optional("state_class", c.stateClass);
    }
}

// Renders each template against each state with Jinja, as Home Assistant does (value_json the
// parsed payload), strict about undefined values: the outputs by template, then state.
std::vector<std::vector<QString>> render(const QStringList& templates,
                                         const std::vector<QByteArray>& states, QString* error) {
    QJsonArray t, s;
    for (const QString& x : templates)
        t.append(x);
    for (const QByteArray& x : states)
        s.append(QString::fromUtf8(x));
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import json, sys, jinja2\n"
             "env = jinja2.Environment(undefined=jinja2.StrictUndefined)\n"
             "job = json.load(sys.stdin)\n"
             "print(json.dumps([[env.from_string(t).render(value_json=json.loads(s))\n"
             "                   for s in job['states']] for t in job['templates']]))\n")});
    python.write(QJsonDocument(QJsonObject{{"templates", t}, {"states", s}}).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QStringLiteral("python3 with jinja2 failed (scripts/install-deps.sh installs "
                                "python3-jinja2): ") +
                 python.errorString() + QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    std::vector<std::vector<QString>> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        out.emplace_back();
        for (const QJsonValue& cell : row.toArray())
            out.back().push_back(cell.toString());
    }
    return out;
}

TEST(MqttPayloadsDiscovery, TemplatesGiveUnknownNeverZeroForValuesNotRead) {
    const MqttPayloads p = payloads();
    const auto configs = configsOf(p.discovery());
    MqttReading unjudged = readingOf(LineReading::State::NotRead);
    unjudged.dropsToday.reset();
    unjudged.health.clear();
    const std::vector<QByteArray> states = {p.state(readingOf(LineReading::State::Synced)),
                                            p.state(readingOf(LineReading::State::NoSync)),
                                            p.state(readingOf(LineReading::State::NotRead)),
                                            p.state(unjudged)};
    // Home Assistant takes "None" as unknown.
    const struct {
        const char* quantity;
        std::vector<QString> rendered; // synced, no sync, not read, not read nor judged
    } cases[] = {
        {"noise_margin_up", {"6.3", "None", "None", "None"}},
        {"noise_margin_down", {"5.5", "None", "None", "None"}},
        {"sync_rate_up", {"1100", "None", "None", "None"}},
        {"sync_rate_down", {"15623", "None", "None", "None"}},
        {"user1_up", {"1200", "None", "None", "None"}},
        {"user1_down", {"18000", "None", "None", "None"}},
        {"user2_up", {"12.5", "None", "None", "None"}},
        {"user2_down", {"24.1", "None", "None", "None"}},
        {"uptime", {"90061", "90061", "None", "None"}},
        {"drops_today", {"2", "2", "2", "None"}},
        {"line_health", {"marginal", "marginal", "marginal", "None"}},
        {"line_synced", {"ON", "OFF", "None", "None"}},
        {"router_read", {"ON", "ON", "OFF", "OFF"}},
    };
    QStringList templates;
    for (const auto& c : cases)
        templates << configs.at(c.quantity)["value_template"].toString();
    QString error;
    const auto rendered = render(templates, states, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rendered.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].quantity);
        EXPECT_EQ(rendered[i], cases[i].rendered);
    }
}

TEST(MqttPayloadsDiscovery, RemovalEmptiesTheSameRetainedTopics) {
    const MqttPayloads p = payloads();
    const std::vector<MqttMessage> configs = p.discovery(), removal = p.discoveryRemoval();
    ASSERT_EQ(removal.size(), configs.size());
    for (size_t i = 0; i < configs.size(); ++i) {
        EXPECT_EQ(removal[i].topic, configs[i].topic);
        EXPECT_TRUE(removal[i].payload.isEmpty());
        EXPECT_TRUE(removal[i].retain);
    }
}

TEST(MqttPayloadsTopics, PrefixesAndIdsMakeTheTopics) {
    MqttOptions o;
    o.topicPrefix = QStringLiteral("home/dsl");
    o.discoveryPrefix = QStringLiteral("ha");
    const MqttPayloads p(o, QStringLiteral("My Folder/#1+é"), {}, {}, QStringLiteral("1"));
    EXPECT_EQ(p.id(), QStringLiteral("My_Folder__1__"));
    EXPECT_EQ(p.stateTopic(), QStringLiteral("home/dsl/state"));
    EXPECT_EQ(p.eventTopic(), QStringLiteral("home/dsl/event"));
    EXPECT_EQ(p.availabilityTopic(), QStringLiteral("home/dsl/availability"));
    const auto configs = p.discovery();
    EXPECT_EQ(configs.front().topic,
              QStringLiteral("ha/sensor/lintrove5a_My_Folder__1__/noise_margin_up/config"));
    EXPECT_EQ(json(configs.front().payload)["state_topic"].toString(),
              QStringLiteral("home/dsl/state"));
    EXPECT_EQ(MqttPayloads::safeId(QString()), QStringLiteral("default"));
}

TEST(MqttOptionsTest, TellsWhatCannotBeUsed) {
    const auto with = [](auto change) {
        MqttOptions o;
        change(o);
        return o.problem();
    };
    EXPECT_EQ(MqttOptions().problem(), QString());
    const struct {
        const char* name;
        QString problem;
        const char* contains;
    } cases[] = {
        {"empty host", with([](MqttOptions& o) { o.host = QStringLiteral(" "); }), "address"},
        {"port 0", with([](MqttOptions& o) { o.port = 0; }), "port"},
        {"port 65536", with([](MqttOptions& o) { o.port = 65536; }), "port"},
        {"wildcard prefix", with([](MqttOptions& o) { o.topicPrefix = QStringLiteral("a/+"); }),
         "topic prefix"},
        {"empty discovery prefix", with([](MqttOptions& o) { o.discoveryPrefix.clear(); }),
         "discovery prefix"},
        {"password without user", with([](MqttOptions& o) { o.password = QStringLiteral("x"); }),
         "user name"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.problem.contains(QLatin1String(c.contains)))
            << c.name << ": " << c.problem.toStdString();
}

TEST(MqttOptionsTest, TopicPrefixesTakeNoWildcardsOrEmptyLevels) {
    const struct {
        const char* prefix;
        bool valid;
    } cases[] = {
        {"lintrove5a", true}, {"home/dsl/hub", true}, {"", false},       {"a/#", false},
        {"+", false},         {"/lead", false},       {"trail/", false}, {"two//slashes", false},
        {"space ok", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MqttOptions::validTopicPrefix(QString::fromUtf8(c.prefix)), c.valid) << c.prefix;
}

} // namespace
