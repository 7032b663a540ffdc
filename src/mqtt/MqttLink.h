#pragma once
// The connection to the MQTT broker: connects and reconnects on the library's own network
// thread, and publishes from a bounded queue so that the caller never waits on the network.
#include "mqtt/MqttMessage.h"
#include "mqtt/MqttOptions.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class MqttLink : public QObject {
    Q_OBJECT
public:
    enum class State {
        Off,         // not started, or stopped
        Connecting,  // started, no answer from the broker yet
        Connected,   // the broker accepted the connection
        Refused,     // the broker refused it (bad user name or password, ...): its answer
        Unreachable, // no connection (refused, no route, TLS failed, lost): the reason
    };
    Q_ENUM(State)

    // Events kept while they cannot be sent; the oldest go first (counted in droppedEvents).
    static constexpr int kMaxQueuedEvents = 100;

    explicit MqttLink(QObject* parent = nullptr);
    // Stops uncleanly if still started; waits a short, bounded time for a clean stop asked
    // before to send its last messages.
    ~MqttLink() override;

    // Connects to the broker of options on the library's thread and keeps reconnecting (from
    // 2 s, doubling, up to 60 s). availabilityTopic gets "online" (retained) at every connect
    // and "offline" as the last will. Returns at once; a link already started is stopped
    // (uncleanly) first, and a clean stop still sending finishes before this connects.
    // Messages published before are kept and sent once connected.
    void start(const MqttOptions& options, const QString& availabilityTopic);
    // clean: what is queued is sent (bounded by a few seconds), then "offline" (retained) and
    // a clean disconnect; otherwise the connection is just dropped. Returns at once; the
    // messages still queued are discarded, and the next start begins with an empty queue.
    void stop(bool clean);
    // Queues a message (QoS 1) and hands it to the library as soon as it is connected and has
    // room; never waits. A retained topic keeps only its newest payload, and every retained
    // topic is sent again after a reconnect (a broker restarted without its store has them
    // again); at most kMaxQueuedEvents messages that are not retained wait.
    void publish(const QString& topic, const QByteArray& payload, bool retain);
    void publish(const MqttMessage& message) {
        publish(message.topic, message.payload, message.retain);
    }

    State state() const { return state_; }
    // For the user: "Connected to broker.lan:1883", "Refused by broker.lan:1883: not
    // authorised", "Cannot reach broker.lan:1883: Connection refused", "Off".
    QString stateText() const { return stateText_; }
    bool connected() const { return state_ == State::Connected; }

    // What waits to be handed to the library, in the order it will go: the retained topics
    // not yet sent with their newest payloads, then the events.
    std::vector<MqttMessage> pending() const;
    // Messages handed to the library and not yet acknowledged by the broker.
    int inFlight() const;
    // Events dropped because the queue was full, since the start.
    int droppedEvents() const;

    // "Connected", "Refused", ...: the state's word.
    static QString stateName(State state);

Q_SIGNALS:
    // Emitted on this object's thread, whatever thread the library told it on.
    void stateChanged(MqttLink::State state, const QString& text);

private:
    struct Core;
    void setState(State state, const QString& text);
    // Hands the session to its thread to end, and begins an empty one.
    void retire(bool clean);

    std::shared_ptr<Core> core_;
    std::vector<std::shared_ptr<Core>> retiring_; // stopped cleanly, still sending
    State state_ = State::Off;
    QString stateText_ = stateName(State::Off);
};
