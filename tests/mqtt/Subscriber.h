#pragma once
// A subscriber to the test's broker (libmosquitto on its own thread): collects every message with
// its retain flag, and waits with a deadline for what the test expects. A barrier() tells when
// the retained messages that came with the subscription are all in.
#include <QByteArray>
#include <QString>
#include <QUuid>
#include <mosquitto.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class Subscriber {
public:
    struct Message {
        QString topic;
        QByteArray payload;
        bool retained = false; // the broker kept it: it came with the subscription
    };
    using Messages = std::vector<Message>;

    // Connects to 127.0.0.1:port and subscribes to filter; ok() once the broker confirmed it.
    explicit Subscriber(int port, const QString& filter = QStringLiteral("#"),
                        const QString& caFile = QString()) {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(nullptr, true, this);
        mosquitto_message_callback_set(mosq_, &Subscriber::onMessage);
        mosquitto_subscribe_callback_set(mosq_, &Subscriber::onSubscribe);
        if (!caFile.isEmpty())
            mosquitto_tls_set(mosq_, caFile.toUtf8().constData(), nullptr, nullptr, nullptr,
                              nullptr);
        if (mosquitto_connect(mosq_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS)
            return;
        mosquitto_loop_start(mosq_);
        int subscriptions = 1;
        if (filter != QStringLiteral("#")) {
            mosquitto_subscribe(mosq_, nullptr, "barrier/#", 1);
            ++subscriptions;
        }
        mosquitto_subscribe(mosq_, nullptr, filter.toUtf8().constData(), 1);
        std::unique_lock lock(mutex_);
        ok_ = changed_.wait_for(lock, std::chrono::seconds(10),
                                [&] { return subscribed_ == subscriptions; });
    }
    ~Subscriber() {
        if (mosquitto_socket(mosq_) >= 0)
            mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, true);
        mosquitto_destroy(mosq_);
    }
    Subscriber(const Subscriber&) = delete;
    Subscriber& operator=(const Subscriber&) = delete;

    bool ok() const { return ok_; }

    Messages messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    // Waits until done(messages) holds, 20 s at most; the messages then.
    bool waitFor(const std::function<bool(const Messages&)>& done, int seconds = 20) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds),
                                 [&] { return done(messages_); });
    }
    // The messages on topic, in the order they came.
    std::vector<QByteArray> on(const QString& topic) {
        std::vector<QByteArray> out;
        for (const Message& m : messages())
            if (m.topic == topic)
                out.push_back(m.payload);
        return out;
    }
    // Waits for a message on topic whose payload is payload; true when it came.
    bool waitForPayload(const QString& topic, const QByteArray& payload, int seconds = 20) {
        return waitFor(
            [&](const Messages& ms) {
                for (const Message& m : ms)
                    if (m.topic == topic && m.payload == payload)
                        return true;
                return false;
            },
            seconds);
    }
    // Publishes a marker of our own and waits for it: the broker sends the retained messages of
    // a subscription before anything published after it, so all of them are in by then.
    bool barrier() {
        const QByteArray topic =
            "barrier/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        mosquitto_publish(mosq_, nullptr, topic.constData(), 1, "x", 1, false);
        return waitForPayload(QString::fromUtf8(topic), "x");
    }

    // The retained messages a new subscriber gets, the last of each topic.
    static std::map<QString, QByteArray> retainedOn(int port, const QString& caFile = QString()) {
        Subscriber late(port, QStringLiteral("#"), caFile);
        std::map<QString, QByteArray> out;
        if (!late.ok() || !late.barrier())
            out[QStringLiteral("(no subscription)")] = QByteArray();
        for (const Message& m : late.messages())
            if (m.retained)
                out[m.topic] = m.payload;
        return out;
    }

private:
    static void onMessage(mosquitto*, void* obj, const mosquitto_message* m) {
        auto* self = static_cast<Subscriber*>(obj);
        std::lock_guard lock(self->mutex_);
        self->messages_.push_back({QString::fromUtf8(m->topic),
                                   QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                                   m->retain});
        self->changed_.notify_all();
    }
    static void onSubscribe(mosquitto*, void* obj, int, int, const int*) {
        auto* self = static_cast<Subscriber*>(obj);
        std::lock_guard lock(self->mutex_);
        ++self->subscribed_;
        self->changed_.notify_all();
    }

    mosquitto* mosq_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    Messages messages_;
    int subscribed_ = 0; // confirmed subscriptions
    bool ok_ = false;
};
