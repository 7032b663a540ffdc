#include "app/notify/NotifyFeature.h"

#include "app/notify/NotifyGroup.h"
#include "session/MonitorSession.h"

#include <QCheckBox>

NotifyFeature::NotifyFeature(const MonitorSession& session, NotifyGroup& group, Send send,
                             QObject* parent)
    : QObject(parent), send_(std::move(send)) {
    connect(&group, &NotifyGroup::notifyChanged, this,
            [this](bool on) { notices_.setEnabled(on); });
    notices_.setEnabled(group.notifyBox().isChecked());
    connect(&session, &MonitorSession::runStateChanged, this,
            [this](MonitorState state) { notices_.runStateChanged(state); });
    connect(&session, &MonitorSession::routerStateChanged, this,
            [this](RouterStatus, const QString& text) { routerText_ = text; });
    connect(&session, &MonitorSession::eventStarted, this,
            [this](const DropEvent& opening) { tell(notices_.dropStarted(opening)); });
    connect(&session, &MonitorSession::eventEnded, this,
            [this](const DropEvent& event) { tell(notices_.eventEnded(event)); });
    connect(&session, &MonitorSession::readingTaken, this,
            [this](const LineReading& reading, bool) {
                tell(notices_.readingTaken(reading, routerText_));
            });
}

void NotifyFeature::tell(const std::optional<Notice>& notice) {
    if (notice && send_)
        send_(*notice);
}
