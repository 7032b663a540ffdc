#include "mqtt/MqttPayloads.h"

#include "drops/DropJson.h"
#include "drops/DropRecordFile.h"
#include "drops/DropStatistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject upDown(double up, double down) {
    return {{"up", up}, {"down", down}};
}

// A template that gives None (Home Assistant's unknown) where the state leaves the value out,
// never a 0 that was not measured.
QString nested(const char* group, const char* key) {
    return QStringLiteral("{{ value_json.%1.%2 if value_json.%1 is defined else None }}")
        .arg(QLatin1String(group), QLatin1String(key));
}

QString top(const char* key) {
    return QStringLiteral("{{ value_json.%1 if value_json.%1 is defined else None }}")
        .arg(QLatin1String(key));
}

struct Sensor {
    QString quantity;
    QString name;
    QString valueTemplate;
    QString unit;        // empty: none
    QString deviceClass; // empty: none fits
    QString stateClass;  // empty: not a number
};

} // namespace

MqttPayloads::MqttPayloads(const MqttOptions& options, const QString& id,
                           const MqttUserQuantity& user1, const MqttUserQuantity& user2,
                           const QString& version)
    : options_(options), id_(safeId(id)), user1_(user1), user2_(user2), version_(version) {}

QString MqttPayloads::safeId(const QString& id) {
    QString out;
    out.reserve(id.size());
    for (const QChar c : id) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                        c == QLatin1Char('-');
        out += ok ? c : QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("default") : out;
}

QString MqttPayloads::stateTopic() const {
    return options_.topicPrefix + QStringLiteral("/state");
}

QString MqttPayloads::eventTopic() const {
    return options_.topicPrefix + QStringLiteral("/event");
}

QString MqttPayloads::availabilityTopic() const {
    return options_.topicPrefix + QStringLiteral("/availability");
}

QByteArray MqttPayloads::state(const MqttReading& in) const {
    const LineReading& r = in.reading;
    QJsonObject o{{"time", DropRecordFile::TimeText(r.time)},
                  {"reading", QLatin1String(LineReading::stateName(r.state))},
                  {"router", QJsonObject{{"state", QLatin1String(routerStatusName(in.router))},
                                         {"text", in.routerText}}}};
    // Only a line with sync has margins, rates and the user graphs' values; without sync or
    // unread they are zeros that were never measured.
    if (r.state == LineReading::State::Synced) {
        const LineSample& x = r.sample;
        if (x.HasNoiseMargin)
            o.insert("noise_margin_db", upDown(x.NoiseMarginUp, x.NoiseMarginDown));
        if (x.HasDataRate)
            o.insert("sync_rate_kbps", upDown(x.DataRateUp, x.DataRateDown));
        const struct {
            const char* key;
            bool present;
            const MqttUserQuantity& quantity;
            double up, down;
        } users[] = {{"user1", x.HasUser1, user1_, x.User1Up, x.User1Down},
                     {"user2", x.HasUser2, user2_, x.User2Up, x.User2Down}};
        for (const auto& u : users)
            if (u.present)
                o.insert(QLatin1String(u.key),
                         QJsonObject{{"name", u.quantity.name}, {"up", u.up}, {"down", u.down}});
    }
    // The router's uptime stays true while the line is down.
    if (r.isRead() && r.uptimeSeconds >= 0)
        o.insert("uptime_s", double(r.uptimeSeconds));
    if (in.dropsToday)
        o.insert("drops_today", *in.dropsToday);
    if (!in.health.empty()) {
        QJsonObject h{
            {"overall", QLatin1String(LineHealth::levelName(LineHealth::overall(in.health)))}};
        for (const LineHealth::Verdict& v : in.health)
            h.insert(QLatin1String(LineHealth::quantityName(v.quantity)),
                     QLatin1String(LineHealth::levelName(v.level)));
        o.insert("line_health", h);
    }
    return compact(o);
}

QByteArray MqttPayloads::eventStarted(const DropEvent& opening) const {
    QJsonObject o{{"phase", "started"},
                  {"kind", QLatin1String(DropEvent::kindName(opening.kind))},
                  {"kindText", DropSummary::kindText(opening)},
                  {"start", DropRecordFile::TimeText(opening.before.time)}};
    o.insert("startLatest", opening.startLatest.isValid()
                                ? QJsonValue(DropRecordFile::TimeText(opening.startLatest))
                                : QJsonValue());
    return compact(o);
}

QByteArray MqttPayloads::eventEnded(const DropEvent& event) const {
    QJsonObject o = DropJson::event(event);
    o.insert("phase", "ended");
    return compact(o);
}

QStringList MqttPayloads::quantities() {
    return {QStringLiteral("noise_margin_up"), QStringLiteral("noise_margin_down"),
            QStringLiteral("sync_rate_up"),    QStringLiteral("sync_rate_down"),
            QStringLiteral("user1_up"),        QStringLiteral("user1_down"),
            QStringLiteral("user2_up"),        QStringLiteral("user2_down"),
            QStringLiteral("uptime"),          QStringLiteral("drops_today"),
            QStringLiteral("line_health"),     QStringLiteral("line_synced"),
            QStringLiteral("router_read")};
}

QString MqttPayloads::configTopic(const QString& component, const QString& quantity) const {
    return QStringLiteral("%1/%2/lintrove5a_%3/%4/config")
        .arg(options_.discoveryPrefix, component, id_, quantity);
}

std::vector<MqttMessage> MqttPayloads::discovery() const {
    const QString db = QStringLiteral("dB"), kbps = QStringLiteral("kbit/s");
    const QString rate = QStringLiteral("data_rate"), measurement = QStringLiteral("measurement");
    // A unit in kbit/s is a data rate to Home Assistant; a margin or attenuation in dB has no
    // device class (signal_strength means dB or dBm of a radio).
    const auto classOf = [&](const QString& unit) { return unit == kbps ? rate : QString(); };
    const std::vector<Sensor> sensors = {
        {"noise_margin_up",
         "Noise margin up",
         nested("noise_margin_db", "up"),
         db,
         {},
         measurement},
        {"noise_margin_down",
         "Noise margin down",
         nested("noise_margin_db", "down"),
         db,
         {},
         measurement},
        {"sync_rate_up", "Sync rate up", nested("sync_rate_kbps", "up"), kbps, rate, measurement},
        {"sync_rate_down", "Sync rate down", nested("sync_rate_kbps", "down"), kbps, rate,
         measurement},
        {"user1_up", user1_.name + QStringLiteral(" up"), nested("user1", "up"), user1_.unit,
         classOf(user1_.unit), measurement},
        {"user1_down", user1_.name + QStringLiteral(" down"), nested("user1", "down"), user1_.unit,
         classOf(user1_.unit), measurement},
        {"user2_up", user2_.name + QStringLiteral(" up"), nested("user2", "up"), user2_.unit,
         classOf(user2_.unit), measurement},
        {"user2_down", user2_.name + QStringLiteral(" down"), nested("user2", "down"), user2_.unit,
         classOf(user2_.unit), measurement},
        {"uptime", "Router uptime", top("uptime_s"), "s", "duration", measurement},
        // Counts up through the day and starts again at midnight.
        {"drops_today", "Drops today", top("drops_today"), {}, {}, "total_increasing"},
        {"line_health", "Line health", nested("line_health", "overall"), {}, {}, {}},
    };
    const QJsonObject device{{"identifiers", QJsonArray{QStringLiteral("lintrove5a_") + id_}},
                             {"name", "Lintrove 5A"},
                             {"model", "BT Home Hub 5A"},
                             {"manufacturer", "Lintrove 5A"},
                             {"sw_version", version_}};
    const auto common = [&](const QString& quantity, const QString& name,
                            const QString& valueTemplate) {
        return QJsonObject{{"name", name},
                           {"unique_id", QStringLiteral("lintrove5a_%1_%2").arg(id_, quantity)},
                           {"state_topic", stateTopic()},
                           {"value_template", valueTemplate},
                           {"availability_topic", availabilityTopic()},
                           {"device", device}};
    };

    std::vector<MqttMessage> out;
    for (const Sensor& s : sensors) {
        QJsonObject o = common(s.quantity, s.name, s.valueTemplate);
        if (!s.unit.isEmpty())
            o.insert("unit_of_measurement", s.unit);
        if (!s.deviceClass.isEmpty())
            o.insert("device_class", s.deviceClass);
        if (!s.stateClass.isEmpty())
            o.insert("state_class", s.stateClass);
        out.push_back({configTopic(QStringLiteral("sensor"), s.quantity), compact(o), true});
    }
    // Synced is known only when the router was read: unread is unknown, not "off".
    QJsonObject synced = common(QStringLiteral("line_synced"), QStringLiteral("Line synced"),
                                QStringLiteral("{{ 'ON' if value_json.reading == 'synced' else "
                                               "('OFF' if value_json.reading == 'no_sync' else "
                                               "None) }}"));
    synced.insert("device_class", "connectivity");
    out.push_back({configTopic(QStringLiteral("binary_sensor"), QStringLiteral("line_synced")),
                   compact(synced), true});
    QJsonObject read =
        common(QStringLiteral("router_read"), QStringLiteral("Router read"),
               QStringLiteral("{{ 'OFF' if value_json.reading == 'not_read' else 'ON' }}"));
    read.insert("device_class", "connectivity");
    out.push_back({configTopic(QStringLiteral("binary_sensor"), QStringLiteral("router_read")),
                   compact(read), true});
    return out;
}

std::vector<MqttMessage> MqttPayloads::discoveryRemoval() const {
    std::vector<MqttMessage> out = discovery();
    for (MqttMessage& m : out)
        m.payload.clear();
    return out;
}
