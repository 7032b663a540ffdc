#pragma once
// Desktop notifications of the line: takes the session's events and readings, lets LineNotices
// decide, and hands what it decides to the desktop. Switched by its group's box.
#include "app/notify/LineNotices.h"

#include <QObject>
#include <QString>
#include <functional>

class MonitorSession;
class NotifyGroup;

class NotifyFeature : public QObject {
    Q_OBJECT
public:
    using Send = std::function<void(const Notice&)>;

    // An empty send tells nobody (tests of the window that do not look at notifications).
    NotifyFeature(const MonitorSession& session, NotifyGroup& group, Send send,
                  QObject* parent = nullptr);

private:
    void tell(const std::optional<Notice>& notice);

    LineNotices notices_;
    Send send_;
    QString routerText_;
};
