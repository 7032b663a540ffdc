#include "app/mqtt/MqttFeature.h"

#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"
#include "app/mqtt/MqttStatusText.h"
#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "core/LineReading.h"
#include "drops/DropRecord.h"
#include "graphs/UserGraphNames.h"
#include "mqtt/MqttPublisher.h"
#include "mqtt/MqttReading.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// The user graph's quantity under its proper name: graph 2's list keeps an old misspelling its
// users know from the window, which Home Assistant need not show.
MqttUserQuantity userQuantity(int index) {
    return MqttUserQuantity::ofGraphIndex(index, UserGraphNames::name(1, index));
}

} // namespace

MqttFeature::MqttFeature(WindowServices& services, QLabel& statusField, QObject* parent)
    : QObject(parent), services_(services), field_(statusField),
      id_(programId(services.programFolder)),
      publisher_(std::make_unique<MqttPublisher>(BuildInfo::version())) {
    field_.setTextFormat(Qt::PlainText); // the reason quotes the broker and the system
    field_.hide();
    connect(publisher_.get(), &MqttPublisher::stateChanged, this, &MqttFeature::showState);

    MonitorSession& session = services_.session;
    connect(&session, &MonitorSession::readingTaken, this,
            [this](const LineReading& reading, bool plotted) {
                if (!plotted)
                    return;
                lastPlotted_ = reading;
                // The user graphs' quantities are chosen on the Advanced tab: their configs
                // follow at the next reading.
                const Settings& s = services_.settings;
                if (applied_ && (applied_->user1 != s.User1 || applied_->user2 != s.User2))
                    apply(); // publishes the state too
                else
                    publishState();
            });
    // A pause or a stop shows in Home Assistant too, with the last reading's values: no reading
    // follows to tell it. Any other state comes with the reading that found it.
    connect(&session, &MonitorSession::routerStateChanged, this,
            [this](RouterStatus status, const QString&) {
                if (status == RouterStatus::Paused || status == RouterStatus::Stopped)
                    publishState();
            });
    connect(&session, &MonitorSession::eventStarted, this,
            [this](const DropEvent& opening) { publisher_->onEventStarted(opening); });
    connect(&session, &MonitorSession::eventEnded, this,
            [this](const DropEvent& event) { publisher_->onEventEnded(event); });
}

// The publisher goes first: its clean stop sends "offline" while it can.
MqttFeature::~MqttFeature() = default;

QString MqttFeature::programId(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    QString path = folder.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(folder.absoluteFilePath());
    return QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

void MqttFeature::apply() {
    const Settings& s = services_.settings;
    Applied next;
    next.enabled = s.MqttEnabled;
    next.options.host = s.MqttHost;
    next.options.port = s.MqttPort;
    next.options.user = s.MqttUser;
    next.options.password = s.MqttPassword;
    next.options.topicPrefix = s.MqttTopicPrefix;
    next.options.discoveryPrefix = s.MqttDiscoveryPrefix;
    next.options.tls = s.MqttTls;
    next.user1 = s.User1;
    next.user2 = s.User2;
    if (applied_ == next)
        return;
    // Only a new broker or a switch turned on is asked for anew; new user graphs are not.
    const bool asked =
        next.enabled && (!applied_ || !applied_->enabled || applied_->options != next.options);
    applied_ = next;
    // Options the link refuses fail at once, inside setEnabled: that failure is news too.
    if (asked)
        notices_.asked();
    publisher_->setEnabled(next.enabled, next.options, id_, userQuantity(next.user1),
                           userQuantity(next.user2));
    // Off from the start no state comes: the field and /metrics are told here.
    showState(publisher_->state(), publisher_->stateText());
    // Turned on while paused, Home Assistant still gets the last reading.
    publishState();
}

int MqttFeature::dropsToday() const {
    // A few searches in the record's index, however long the record.
    return services_.session.drops().events().summary(services_.clock.now()).today.count;
}

void MqttFeature::publishState() {
    if (!publisher_->enabled() || !lastPlotted_)
        return;
    const MonitorSession& session = services_.session;
    publisher_->onReading(MqttReading{*lastPlotted_, session.routerStatus(), session.routerText(),
                                      dropsToday(), session.health()});
}

void MqttFeature::showState(MqttLink::State state, const QString& text) {
    const bool on = publisher_->enabled();
    const QString where =
        applied_ ? MqttStatusText::hostPort(applied_->options.host, applied_->options.port)
                 : QString();
    field_.setText(on ? MqttStatusText::field(state, text, where) : QString());
    field_.setVisible(on);
    if (on) {
        if (const std::optional<QString> notice =
                notices_.stateChanged(state, MqttStatusText::reason(text, where), where))
            services_.messages.inform(*notice);
    }
    Q_EMIT connectionChanged(on, on && state == MqttLink::State::Connected);
}
