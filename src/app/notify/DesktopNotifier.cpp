#include "app/notify/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, Fallback fallback, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), fallback_(std::move(fallback)) {}

QList<QVariant> DesktopNotifier::notifyArguments(const Notice& notice) {
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("lintrove5a")},
                            {QStringLiteral("category"), QStringLiteral("network")}};
    return {QStringLiteral("Lintrove 5A"),
            uint(0),
            QStringLiteral("lintrove5a"),
            notice.title,
            notice.body.toHtmlEscaped(),
            QStringList(),
            hints,
            int(-1)};
}

void DesktopNotifier::send(const Notice& notice) {
    if (!bus_.isConnected()) {
        if (fallback_)
            fallback_(notice);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call.setArguments(notifyArguments(notice));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notice](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // No notification service on the bus, or one that refused: the tray says it.
                if (finished->isError() && fallback_)
                    fallback_(notice);
            });
}
