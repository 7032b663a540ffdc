#include "mqtt/MqttLink.h"

#include <QMetaObject>
#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Messages handed to the library and not yet acknowledged, at most. The rest waits in our queue,
// where a newer state replaces an older one, instead of in the library's, which grows without
// bound while a broker is stalled. Below the library's own limit of 20 in flight.
constexpr size_t kWindow = 16;
constexpr unsigned kReconnectMinSeconds = 2, kReconnectMaxSeconds = 60;
// How long a clean stop may take to send what is queued, "offline" and the disconnect.
constexpr auto kCleanStopBudget = std::chrono::seconds(3);
// How long the destructor, or the next session, waits for clean stops still sending.
constexpr auto kDestructorWait = std::chrono::seconds(4);

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString hostPort(const MqttOptions& o) {
    return QStringLiteral("%1:%2").arg(o.host).arg(o.port);
}

// "Connection Refused: bad user name or password." -> "bad user name or password".
QString connackText(int code) {
    QString t = QString::fromUtf8(mosquitto_connack_string(code));
    t.remove(QStringLiteral("Connection Refused: "));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// The errors after which the library's thread ends instead of reconnecting (its loop returns on
// them): a TLS failure, a name that does not resolve, a protocol error.
bool endsLoop(int rc, int err) {
    switch (rc) {
    case MOSQ_ERR_NOMEM:
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_INVAL:
    case MOSQ_ERR_NOT_FOUND:
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_NOT_SUPPORTED:
    case MOSQ_ERR_AUTH:
    case MOSQ_ERR_ACL_DENIED:
    case MOSQ_ERR_UNKNOWN:
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_PROXY:
        return true;
    default:
        return err == EPROTO;
    }
}

// Keeps errno as the library left it: its loop reads errno after our callbacks return.
struct ErrnoKeeper {
    int saved = errno;
    ~ErrnoKeeper() { errno = saved; }
};

} // namespace

struct MqttLink::Core : std::enable_shared_from_this<MqttLink::Core> {
    enum class Stop { None, Clean, Unclean };
    struct Retained {
        QString topic;
        QByteArray payload;
        bool unsent = true;
    };

    // Guards everything below up to `wakeMutex`. Taken by the caller's thread (publish) and the
    // library's (callbacks), then the library's own locks inside it: never the other way round.
    std::mutex mutex;
    std::condition_variable changed;

    MqttOptions options;
    QString availabilityTopic;
    MqttLink* owner = nullptr; // cleared when stopped: told nothing after that
    std::thread thread;
    bool started = false;
    bool finished = false;
    // Sessions of this link still stopping: this one connects after them, so that their last
    // messages ("offline", removed configs) reach the broker before this one's first.
    std::vector<std::shared_ptr<Core>> predecessors;

    mosquitto* mosq = nullptr;
    bool connected = false; // the broker accepted the connection, no disconnect since
    bool flushing = false;  // "online" acknowledged since the connect: the queue may go
    int onlineMid = -1;     // the "online" of this connection, until acknowledged
    bool refused = false;   // the last answer was a refusal: a disconnect after it keeps that
    unsigned restartDelay = kReconnectMinSeconds;

    std::vector<Retained> retained; // the newest payload of each retained topic, in first order
    std::deque<MqttMessage> events;
    std::set<int> inFlight; // handed over since the connect, not yet acknowledged
    int dropped = 0;

    // What the session's thread waits for, under a lock of its own that is taken last, never
    // held while taking another: the log callback runs inside library calls made under
    // `mutex`, so it may take this one only.
    std::mutex wakeMutex;
    std::condition_variable wake;
    Stop stop = Stop::None;
    bool loopEnded = false; // the library's thread ended after an error it takes as final
    bool tlsFailed = false; // ... a TLS failure, which it may end on without a word
    QString lastError;      // its last error line: an OpenSSL error says more than "TLS error"

    void raise(bool Core::*flag) {
        std::lock_guard lock(wakeMutex);
        this->*flag = true;
        wake.notify_all();
    }

    bool pendingEmpty() const {
        for (const Retained& r : retained)
            if (r.unsent)
                return false;
        return events.empty();
    }

    // Tells the link its new state, on its thread. `mutex` held.
    void post(State state, const QString& text) {
        if (!owner)
            return;
        MqttLink* link = owner;
        std::weak_ptr<Core> self = weak_from_this();
        QMetaObject::invokeMethod(
            link,
            [link, self, state, text] {
                const std::shared_ptr<Core> core = self.lock();
                if (core && link->core_ == core)
                    link->setState(state, text);
            },
            Qt::QueuedConnection);
    }

    QString reason(int rc, int err) {
        switch (rc) {
        case MOSQ_ERR_ERRNO:
            return QString::fromLocal8Bit(std::strerror(err));
        case MOSQ_ERR_TLS: {
            // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed": the
            // words after the codes.
            std::lock_guard log(wakeMutex);
            const qsizetype words = lastError.lastIndexOf(QStringLiteral("::"));
            const QString said = words < 0 ? lastError : lastError.mid(words + 2);
            return said.trimmed().isEmpty() ? QStringLiteral("TLS failed") : said.trimmed();
        }
        case MOSQ_ERR_CONN_LOST:
            return QStringLiteral("the connection was lost");
        case MOSQ_ERR_KEEPALIVE:
            return QStringLiteral("the broker stopped answering");
        case MOSQ_ERR_EAI:
            return QStringLiteral("the name was not found");
        default:
            return QString::fromUtf8(mosquitto_strerror(rc));
        }
    }

    void unreachable(int rc, int err) {
        post(State::Unreachable,
             QStringLiteral("Cannot reach %1: %2").arg(hostPort(options), reason(rc, err)));
    }

    // Hands queued messages to the library while it is connected and has room. `mutex` held.
    void pump() {
        if (!mosq || !connected || !flushing)
            return;
        while (inFlight.size() < kWindow) {
            Retained* next = nullptr;
            for (Retained& r : retained)
                if (r.unsent) {
                    next = &r;
                    break;
                }
            if (!next && events.empty())
                return;
            const MqttMessage m =
                next ? MqttMessage{next->topic, next->payload, true} : events.front();
            const QByteArray topic = m.topic.toUtf8();
            int mid = 0;
            const int rc = mosquitto_publish(mosq, &mid, topic.constData(), int(m.payload.size()),
                                             m.payload.constData(), 1, m.retain);
            if (rc == MOSQ_ERR_NO_CONN)
                return; // kept for the next connection
            if (rc == MOSQ_ERR_SUCCESS)
                inFlight.insert(mid);
            // Any other error (a topic the broker cannot take, a payload too large) will not
            // change by trying again: the message goes.
            if (next)
                next->unsent = false;
            else
                events.pop_front();
        }
    }

    void enqueue(const QString& topic, const QByteArray& payload, bool retain) {
        std::lock_guard lock(mutex);
        if (retain) {
            auto it = std::find_if(retained.begin(), retained.end(),
                                   [&](const Retained& r) { return r.topic == topic; });
            if (it == retained.end())
                retained.push_back({topic, payload, true});
            else
                *it = {topic, payload, true};
        } else {
            events.push_back({topic, payload, false});
            while (events.size() > size_t(kMaxQueuedEvents)) {
                events.pop_front();
                ++dropped;
            }
        }
        pump();
    }

    static void onConnect(mosquitto*, void* obj, int rc) {
        const ErrnoKeeper keep;
        auto* c = static_cast<Core*>(obj);
        std::lock_guard lock(c->mutex);
        if (rc == 0) {
            c->connected = true;
            c->refused = false;
            c->restartDelay = kReconnectMinSeconds;
            c->inFlight.clear();
            for (Retained& r : c->retained)
                r.unsent = true;
            // The queue goes once "online" is acknowledged: by then the library has queued
            // again what it still held from the last connection, so that our newer retained
            // payloads reach the broker after its older ones.
            c->flushing = false;
            const QByteArray topic = c->availabilityTopic.toUtf8();
            const QByteArray online = QByteArrayLiteral("online");
            int mid = 0;
            if (mosquitto_publish(c->mosq, &mid, topic.constData(), int(online.size()),
                                  online.constData(), 1, true) == MOSQ_ERR_SUCCESS)
                c->onlineMid = mid;
            c->post(State::Connected, QStringLiteral("Connected to %1").arg(hostPort(c->options)));
        } else {
            c->connected = false;
            c->refused = true;
            c->post(State::Refused,
                    QStringLiteral("Refused by %1: %2").arg(hostPort(c->options), connackText(rc)));
        }
        c->changed.notify_all();
    }

    static void onPublish(mosquitto*, void* obj, int mid) {
        const ErrnoKeeper keep;
        auto* c = static_cast<Core*>(obj);
        std::lock_guard lock(c->mutex);
        if (mid == c->onlineMid) {
            c->onlineMid = -1;
            c->flushing = true;
        }
        c->inFlight.erase(mid);
        c->pump();
        c->changed.notify_all();
    }

    static void onDisconnect(mosquitto*, void* obj, int rc) {
        const ErrnoKeeper keep;
        auto* c = static_cast<Core*>(obj);
        std::lock_guard lock(c->mutex);
        c->connected = false;
        c->flushing = false;
        c->onlineMid = -1;
        if (endsLoop(rc, keep.saved))
            c->raise(&Core::loopEnded);
        // A refusal stays the news until a connection is accepted; a disconnect we asked for
        // (0) and the loop's "not connected" say nothing new.
        if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN && !c->refused)
            c->unreachable(rc, keep.saved);
        c->changed.notify_all();
    }

    static void onLog(mosquitto*, void* obj, int level, const char* text) {
        const ErrnoKeeper keep;
        if (!(level & MOSQ_LOG_ERR) || !text)
            return;
        auto* c = static_cast<Core*>(obj);
        std::lock_guard lock(c->wakeMutex);
        c->lastError = QString::fromUtf8(text);
        // A handshake that fails ends the library's thread without a callback: this line is
        // all that tells it.
        if (c->lastError.startsWith(QStringLiteral("OpenSSL Error"))) {
            c->tlsFailed = true;
            c->wake.notify_all();
        }
    }

    // The session, on a thread of its own so that neither the name lookup nor the joins of the
    // library's thread ever hold up the caller.
    void run() {
        initLibrary();
        const auto deadline = SteadyClock::now() + kDestructorWait;
        for (const std::shared_ptr<Core>& before : predecessors) {
            std::unique_lock lock(before->mutex);
            before->changed.wait_until(lock, deadline, [&] { return before->finished; });
        }
        predecessors.clear();
        std::unique_lock wakeLock(wakeMutex);
        const bool stopped = stop != Stop::None;
        wakeLock.unlock();
        std::unique_lock lock(mutex);
        if (stopped) {
            // Stopped while it waited: nothing to connect.
            finished = true;
            changed.notify_all();
            return;
        }
        const MqttOptions o = options;
        const QByteArray clientId = o.clientId.toUtf8(), host = o.host.toUtf8(),
                         user = o.user.toUtf8(), password = o.password.toUtf8(),
                         will = availabilityTopic.toUtf8(), caFile = o.tlsCaFile.toUtf8();
        lock.unlock();

        mosquitto* m =
            mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), true, this);
        if (!m) {
            lock.lock();
            post(State::Unreachable, QStringLiteral("Cannot start the MQTT client"));
            lock.unlock();
            waitForStop();
            lock.lock();
            finished = true;
            changed.notify_all();
            return;
        }
        mosquitto_connect_callback_set(m, &Core::onConnect);
        mosquitto_disconnect_callback_set(m, &Core::onDisconnect);
        mosquitto_publish_callback_set(m, &Core::onPublish);
        mosquitto_log_callback_set(m, &Core::onLog);
        mosquitto_reconnect_delay_set(m, kReconnectMinSeconds, kReconnectMaxSeconds, true);
        const QByteArray offline = QByteArrayLiteral("offline");
        mosquitto_will_set(m, will.constData(), int(offline.size()), offline.constData(), 1, true);
        if (!user.isEmpty())
            mosquitto_username_pw_set(m, user.constData(),
                                      password.isEmpty() ? nullptr : password.constData());
        int rc = MOSQ_ERR_SUCCESS;
        if (o.tls)
            rc = mosquitto_tls_set(m, caFile.isEmpty() ? nullptr : caFile.constData(),
                                   caFile.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                                   nullptr);
        lock.lock();
        mosq = m;
        lock.unlock();
        if (rc == MOSQ_ERR_SUCCESS) {
            const int keepAlive = qMax(5, o.keepAliveSeconds);
            rc = mosquitto_connect_async(m, host.constData(), o.port, keepAlive);
        }
        const int err = errno;
        lock.lock();
        if (rc != MOSQ_ERR_SUCCESS)
            unreachable(rc, err);
        lock.unlock();
        // The library's thread connects (or keeps trying, with its back-off) from here on. A
        // connection refused at once (nothing listens yet) would leave that thread waiting for
        // a connection it never tries again: the try is made again below instead, until one
        // is under way.
        bool looping = rc == MOSQ_ERR_SUCCESS;
        if (looping)
            mosquitto_loop_start(m);

        wakeLock.lock();
        for (;;) {
            if (looping)
                wake.wait(wakeLock, [&] { return stop != Stop::None || loopEnded || tlsFailed; });
            if (stop != Stop::None)
                break;
            const bool tls = tlsFailed;
            loopEnded = tlsFailed = false;
            wakeLock.unlock();
            if (tls) {
                lock.lock();
                unreachable(MOSQ_ERR_TLS, 0);
                lock.unlock();
            }
            // The library's thread gave up (TLS, a protocol error): start it again after a
            // pause that doubles each time, as it would itself for a lost connection. It has
            // ended already; forcing only spares us a wait if it had not.
            mosquitto_loop_stop(m, true);
            wakeLock.lock();
            if (wake.wait_for(wakeLock, std::chrono::seconds(restartDelay),
                              [&] { return stop != Stop::None; }))
                break;
            restartDelay = qMin(restartDelay * 2, kReconnectMaxSeconds);
            loopEnded = tlsFailed = false;
            wakeLock.unlock();
            rc = mosquitto_reconnect_async(m);
            const int again = errno;
            looping = rc == MOSQ_ERR_SUCCESS;
            if (looping)
                mosquitto_loop_start(m);
            lock.lock();
            if (rc != MOSQ_ERR_SUCCESS)
                unreachable(rc, again);
            lock.unlock();
            wakeLock.lock();
        }
        const bool clean = stop == Stop::Clean;
        wakeLock.unlock();
        if (clean)
            cleanStop(m);
        else
            mosquitto_loop_stop(m,
                                true); // the socket closes unannounced: the broker sends the will
        lock.lock();
        mosq = nullptr;
        lock.unlock();
        mosquitto_destroy(m);
        lock.lock();
        finished = true;
        changed.notify_all();
    }

    void waitForStop() {
        std::unique_lock wakeLock(wakeMutex);
        wake.wait(wakeLock, [&] { return stop != Stop::None; });
    }

    // What is queued goes, then "offline" (retained), then a disconnect the broker takes as
    // clean (no will); all within the budget, after which the connection is simply dropped.
    void cleanStop(mosquitto* m) {
        const auto deadline = SteadyClock::now() + kCleanStopBudget;
        std::unique_lock lock(mutex);
        changed.wait_until(lock, deadline, [&] {
            return !connected || (flushing && pendingEmpty() && inFlight.empty());
        });
        bool gone = false;
        if (connected) {
            const QByteArray topic = availabilityTopic.toUtf8();
            const QByteArray offline = QByteArrayLiteral("offline");
            int mid = 0;
            if (mosquitto_publish(m, &mid, topic.constData(), int(offline.size()),
                                  offline.constData(), 1, true) == MOSQ_ERR_SUCCESS) {
                inFlight.insert(mid);
                changed.wait_until(lock, deadline,
                                   [&] { return !connected || !inFlight.count(mid); });
            }
            lock.unlock();
            mosquitto_disconnect(m);
            lock.lock();
            gone = changed.wait_until(lock, deadline, [&] { return !connected; });
        }
        lock.unlock();
        if (!gone)
            mosquitto_disconnect(m); // stops the library's reconnecting
        mosquitto_loop_stop(m, !gone);
    }
};

MqttLink::MqttLink(QObject* parent) : QObject(parent), core_(std::make_shared<Core>()) {}

MqttLink::~MqttLink() {
    // Told to nobody: whoever listens may be gone already.
    if (core_->started)
        retire(false);
    const auto deadline = SteadyClock::now() + kDestructorWait;
    for (const std::shared_ptr<Core>& c : retiring_) {
        std::unique_lock lock(c->mutex);
        const bool done = c->changed.wait_until(lock, deadline, [&] { return c->finished; });
        lock.unlock();
        // One that could not finish in time keeps itself alive through its thread.
        if (done)
            c->thread.join();
        else
            c->thread.detach();
    }
}

QString MqttLink::stateName(State state) {
    switch (state) {
    case State::Off:
        return QStringLiteral("Off");
    case State::Connecting:
        return QStringLiteral("Connecting");
    case State::Connected:
        return QStringLiteral("Connected");
    case State::Refused:
        return QStringLiteral("Refused");
    case State::Unreachable:
        return QStringLiteral("Unreachable");
    }
    return QStringLiteral("Off");
}

void MqttLink::setState(State state, const QString& text) {
    if (state == state_ && text == stateText_)
        return;
    state_ = state;
    stateText_ = text;
    Q_EMIT stateChanged(state, text);
}

void MqttLink::start(const MqttOptions& options, const QString& availabilityTopic) {
    if (core_->started)
        stop(false);
    const QString problem = options.problem();
    {
        std::lock_guard lock(core_->mutex);
        core_->options = options;
        core_->availabilityTopic = availabilityTopic;
        core_->owner = this;
        core_->started = true;
        core_->predecessors = retiring_;
    }
    if (!problem.isEmpty()) {
        // Nothing to connect to: the messages wait, bounded, until options that can be used.
        setState(State::Unreachable, problem);
        return;
    }
    core_->thread = std::thread([core = core_] { core->run(); });
    setState(State::Connecting, QStringLiteral("Connecting to %1").arg(hostPort(options)));
}

void MqttLink::stop(bool clean) {
    retire(clean);
    setState(State::Off, stateName(State::Off));
}

void MqttLink::retire(bool clean) {
    // Stops that finished are joined here, without waiting.
    for (auto it = retiring_.begin(); it != retiring_.end();) {
        std::unique_lock lock((*it)->mutex);
        const bool done = (*it)->finished;
        lock.unlock();
        if (done) {
            (*it)->thread.join();
            it = retiring_.erase(it);
        } else {
            ++it;
        }
    }
    const std::shared_ptr<Core> old = std::exchange(core_, std::make_shared<Core>());
    if (old->thread.joinable()) {
        {
            std::lock_guard lock(old->mutex);
            old->owner = nullptr;
        }
        std::lock_guard lock(old->wakeMutex);
        old->stop = clean ? Core::Stop::Clean : Core::Stop::Unclean;
        old->wake.notify_all();
        retiring_.push_back(old);
    }
}

void MqttLink::publish(const QString& topic, const QByteArray& payload, bool retain) {
    core_->enqueue(topic, payload, retain);
}

std::vector<MqttMessage> MqttLink::pending() const {
    std::lock_guard lock(core_->mutex);
    std::vector<MqttMessage> out;
    for (const Core::Retained& r : core_->retained)
        if (r.unsent)
            out.push_back({r.topic, r.payload, true});
    out.insert(out.end(), core_->events.begin(), core_->events.end());
    return out;
}

int MqttLink::inFlight() const {
    std::lock_guard lock(core_->mutex);
    return int(core_->inFlight.size());
}

int MqttLink::droppedEvents() const {
    std::lock_guard lock(core_->mutex);
    return core_->dropped;
}
