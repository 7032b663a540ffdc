#pragma once
// A mosquitto broker of the test's own on 127.0.0.1, on a free port, with anonymous access, a
// password file or a TLS listener; stopped, paused (SIGSTOP) and restarted on the same port by
// the test, and always resumed and killed when it ends.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

class Broker {
public:
    static constexpr const char* kProgram = "/usr/sbin/mosquitto";

    struct Config {
        QString user, password;            // a user: only he may connect, with this password
        QString caFile, certFile, keyFile; // a certificate: the listener speaks TLS
    };

    static bool available() { return QFileInfo(QString::fromLatin1(kProgram)).isExecutable(); }
    static QString skipReason() {
        return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs the "
                              "mosquitto package)")
            .arg(QString::fromLatin1(kProgram));
    }

    ~Broker() { kill(); }

    // Starts the broker on a free port, or on port; false with error() when it would not run.
    bool start(const Config& config = {}, int port = 0) {
        config_ = config;
        if (port > 0) {
            port_ = port;
            return launch();
        }
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freePort();
            if (port_ > 0 && launch())
                return true;
        }
        return false;
    }
    // The same broker again on the same port, its retained messages gone (it keeps no store).
    bool restart() {
        kill();
        return launch();
    }
    // Ends the broker at once, as a crash would; a paused one too, without running again.
    void kill() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
        paused_ = false;
    }
    // Stops the broker's process (it answers nothing, the connections stay open) and resumes it.
    void pause() {
        if (process_.state() != QProcess::NotRunning && ::kill(pid(), SIGSTOP) == 0)
            paused_ = true;
    }
    void resume() {
        if (paused_ && process_.state() != QProcess::NotRunning)
            ::kill(pid(), SIGCONT);
        paused_ = false;
    }

    int port() const { return port_; }
    QString error() const { return error_; }
    QString dir() const { return dir_.path(); }

    // A port on 127.0.0.1 that nothing listens on now.
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

private:
    pid_t pid() const { return pid_t(process_.processId()); }

    bool writeConfig() {
        QByteArray conf = QStringLiteral("listener %1 127.0.0.1\n").arg(port_).toUtf8();
        // On stderr, which it does not buffer: "running" comes when it does. A few lines a
        // connection, far below what the pipe holds while the test reads nothing.
        conf += "log_dest stderr\nlog_type error\nlog_type warning\nlog_type notice\n"
                "log_type information\npersistence false\n";
        // Started as root, the broker would change to its own user, who cannot read our files.
        if (::geteuid() == 0)
            conf += "user root\n";
        if (config_.user.isEmpty()) {
            conf += "allow_anonymous true\n";
        } else {
            const QString passwords = dir_.filePath(QStringLiteral("passwords"));
            QFile::remove(passwords);
            QProcess tool;
            tool.start(QStringLiteral("mosquitto_passwd"),
                       {QStringLiteral("-c"), QStringLiteral("-b"), passwords, config_.user,
                        config_.password});
            if (!tool.waitForFinished(10000) || tool.exitCode() != 0) {
                error_ = QStringLiteral("mosquitto_passwd failed: ") +
                         QString::fromUtf8(tool.readAllStandardError()) + tool.errorString();
                return false;
            }
            conf += "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n";
        }
        if (!config_.certFile.isEmpty())
            conf += "cafile " + config_.caFile.toUtf8() + "\ncertfile " +
                    config_.certFile.toUtf8() + "\nkeyfile " + config_.keyFile.toUtf8() + "\n";
        QFile f(dir_.filePath(QStringLiteral("mosquitto.conf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size()) {
            error_ = QStringLiteral("cannot write the broker's configuration");
            return false;
        }
        return true;
    }

    // Runs the broker and waits (30 s at most) for it to say it is running; false when it ends
    // first (the port taken since we chose it) or says nothing.
    bool launch() {
        if (!dir_.isValid() || !writeConfig())
            return false;
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // A test that crashes takes its broker with it.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start(QString::fromLatin1(kProgram),
                       {QStringLiteral("-c"), dir_.filePath(QStringLiteral("mosquitto.conf"))});
        QByteArray said;
        const QDeadlineTimer deadline(30000);
        while (!said.contains(" running")) {
            if (process_.state() == QProcess::NotRunning ||
                !process_.waitForReadyRead(int(deadline.remainingTime()))) {
                said += process_.readAll();
                error_ = QStringLiteral("mosquitto did not start: ") + QString::fromUtf8(said);
                process_.kill();
                process_.waitForFinished(10000);
                return false;
            }
            said += process_.readAll();
        }
        return true;
    }

    Config config_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = -1;
    bool paused_ = false;
    QString error_;
};
