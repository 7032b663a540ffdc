#include "mqtt/MqttPublisher.h"

#include <algorithm>

MqttPublisher::MqttPublisher(const QString& version, QObject* parent)
    : QObject(parent), version_(version) {
    connect(&link_, &MqttLink::stateChanged, this, &MqttPublisher::stateChanged);
}

MqttPublisher::~MqttPublisher() {
    // The program ends: "offline" and a clean disconnect; the device stays known to Home
    // Assistant, shown unavailable.
    if (enabled())
        link_.stop(true);
}

void MqttPublisher::setEnabled(bool enabled, const MqttOptions& options, const QString& id,
                               const MqttUserQuantity& user1, const MqttUserQuantity& user2) {
    MqttOptions o = options;
    if (o.clientId.isEmpty())
        o.clientId = QStringLiteral("lintrove5a_") + MqttPayloads::safeId(id);
    std::optional<MqttPayloads> next;
    if (enabled)
        next.emplace(o, id, user1, user2, version_);
    const std::vector<MqttMessage> announced =
        next ? next->discovery() : std::vector<MqttMessage>();

    if (next && payloads_ && o == options_ && next->id() == payloads_->id()) {
        // The same broker and topics: new configs replace the old where the user graphs
        // changed; nothing goes when nothing did.
        if (announced != payloads_->discovery())
            for (const MqttMessage& m : announced)
                link_.publish(m);
        payloads_ = std::move(next);
        return;
    }
    if (payloads_) {
        // Off, or elsewhere now: Home Assistant forgets the configs that are not announced
        // again (the link connects anew only after these went).
        for (const MqttMessage& m : payloads_->discoveryRemoval())
            if (std::none_of(announced.begin(), announced.end(),
                             [&](const MqttMessage& n) { return n.topic == m.topic; }))
                link_.publish(m);
        link_.stop(true);
        payloads_.reset();
    }
    if (!next)
        return;
    options_ = o;
    payloads_ = std::move(next);
    link_.start(o, payloads_->availabilityTopic());
    for (const MqttMessage& m : announced)
        link_.publish(m);
}

void MqttPublisher::onReading(const MqttReading& reading) {
    if (payloads_)
        link_.publish(payloads_->stateTopic(), payloads_->state(reading), true);
}

void MqttPublisher::onEventStarted(const DropEvent& opening) {
    if (payloads_)
        link_.publish(payloads_->eventTopic(), payloads_->eventStarted(opening), false);
}

void MqttPublisher::onEventEnded(const DropEvent& event) {
    if (payloads_)
        link_.publish(payloads_->eventTopic(), payloads_->eventEnded(event), false);
}
