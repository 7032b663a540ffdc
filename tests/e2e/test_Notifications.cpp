// The real program tells the desktop when the line drops, when it is back and when the router
// has gone unread for five minutes: a session bus of the test's own, with the test in the place
// of the desktop's notification service, takes the calls the program makes.
#include "e2e/ProgramScenario.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

// What a desktop's notification service would show.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString app, title, body, desktopEntry;
    };
    QList<Shown> shown;

    QStringList titles() const {
        QStringList t;
        for (const Shown& s : shown)
            t << s.title;
        return t;
    }

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString& app, uint, const QString&, const QString& title,
                             const QString& body, const QStringList&, const QVariantMap& hints,
                             int) {
        shown.append({app, title, body, hints.value(QStringLiteral("desktop-entry")).toString()});
        return uint(shown.size());
    }
};

class Notifications : public ProgramScenario {
protected:
    void TearDown() override {
        if (bus_.isConnected())
            QDBusConnection::disconnectFromBus(bus_.name());
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }

    // A session bus of the test's own, with the test as the notification service on it; the
    // bus's address, empty when there is none.
    QString startBus() {
        const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (dbusDaemon.isEmpty())
            return {};
        daemon_.start(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                   QStringLiteral("--print-address=1"),
                                   QStringLiteral("--address=unix:path=") + path("bus")});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000))
            return {};
        const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
        bus_ = QDBusConnection::connectToBus(address, QStringLiteral("lintrove-test-bus"));
        if (!bus_.isConnected() ||
            !bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                 QDBusConnection::ExportScriptableSlots) ||
            !bus_.registerService(QStringLiteral("org.freedesktop.Notifications")))
            return {};
        return address;
    }

    NotificationService service;

private:
    QProcess daemon_;
    QDBusConnection bus_{QStringLiteral("none")};
};

TEST_F(Notifications, ADropItsEndAndAnUnreadRouterAreToldOnceEach) {
    const QString address = startBus();
    ASSERT_FALSE(address.isEmpty()) << "no session bus of the test's own (dbus-daemon)";
    ASSERT_TRUE(sim.start(QStringLiteral("pw"))) << sim.error().toStdString();
    writeSettings(QStringLiteral("pw"));
    auto program = std::make_unique<ProgramProcess>(home.path());
    program->setTimeScale(kScale, origin);
    program->setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    ASSERT_TRUE(program->start()) << program->error().toStdString();
    ASSERT_TRUE(waitForDataLines(3));
    EXPECT_TRUE(program->get("cbNotify")["checked"].toBool()) << "on by default";
    EXPECT_TRUE(service.shown.isEmpty());

    // Three samples without sync, then sync again.
    ASSERT_FALSE(sim.set(QStringLiteral("nosync=1")).isEmpty());
    ASSERT_TRUE(ProgramProcess::waitFor([&] { return service.shown.size() >= 1; }, kLongWaitMs));
    const qsizetype downAt = dataLines().size();
    ASSERT_TRUE(waitForDataLines(downAt + 2));
    ASSERT_FALSE(sim.set(QStringLiteral("nosync=0")).isEmpty());
    ASSERT_TRUE(ProgramProcess::waitFor([&] { return service.shown.size() >= 2; }, kLongWaitMs));
    ASSERT_TRUE(waitForDataLines(dataLines().size() + 3));
    ASSERT_EQ(service.titles(), (QStringList{"Line dropped", "Line back"}));
    EXPECT_TRUE(service.shown[0].body.startsWith("No sync since 10:"))
        << service.shown[0].body.toStdString();
    EXPECT_TRUE(service.shown[1].body.startsWith("Sync again at 10:"))
        << service.shown[1].body.toStdString();
    EXPECT_TRUE(service.shown[1].body.contains("the line was down "))
        << service.shown[1].body.toStdString();
    for (const NotificationService::Shown& s : service.shown) {
        EXPECT_EQ(s.app, "Lintrove 5A");
        EXPECT_EQ(s.desktopEntry, "lintrove5a");
    }

    // The router stops answering: five program minutes later (20 s here) it is told, once.
    ASSERT_FALSE(sim.set(QStringLiteral("down=1")).isEmpty());
    ASSERT_TRUE(ProgramProcess::waitFor([&] { return service.shown.size() >= 3; }, kLongWaitMs));
    EXPECT_EQ(service.shown[2].title, "Router not read");
    EXPECT_TRUE(service.shown[2].body.startsWith("The router has not been read for 5 min"))
        << service.shown[2].body.toStdString();
    ASSERT_FALSE(sim.set(QStringLiteral("down=0")).isEmpty());
    ASSERT_TRUE(ProgramProcess::waitFor([&] { return service.shown.size() >= 4; }, kLongWaitMs));
    EXPECT_EQ(service.shown[3].title, "Router read again");
    ASSERT_TRUE(waitForDataLines(dataLines().size() + 3));
    EXPECT_EQ(service.shown.size(), 4) << service.titles().join('|').toStdString();
    EXPECT_TRUE(program->terminate()) << program->error().toStdString();
}

} // namespace

#include "test_Notifications.moc"
