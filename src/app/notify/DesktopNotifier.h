#pragma once
// Hands a notice to the desktop's notification service (org.freedesktop.Notifications on the
// session bus) without waiting for it. Where there is no such service, or it refuses, the
// notice goes to the fallback instead (the tray icon's balloon), so it is not lost silently.
#include "app/notify/Notice.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using Fallback = std::function<void(const Notice&)>;

    DesktopNotifier(QDBusConnection bus, Fallback fallback, QObject* parent = nullptr);

    void send(const Notice& notice);

    // The Notify call for a notice: the application's name, its icon and desktop entry, the
    // title, and the body escaped, since servers may read a body as markup.
    static QList<QVariant> notifyArguments(const Notice& notice);

private:
    QDBusConnection bus_;
    Fallback fallback_;
};
