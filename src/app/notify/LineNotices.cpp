#include "app/notify/LineNotices.h"

#include "drops/DropStatistics.h"

namespace {

QString clockTime(const QDateTime& t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

std::optional<Notice> LineNotices::dropStarted(const DropEvent& opening) const {
    if (!enabled_)
        return std::nullopt;
    return Notice{QStringLiteral("Line dropped"),
                  QStringLiteral("No sync since %1 (last seen with sync at %2).")
                      .arg(clockTime(opening.startLatest), clockTime(opening.before.time))};
}

std::optional<Notice> LineNotices::eventEnded(const DropEvent& event) const {
    if (!enabled_ || event.kind != DropEvent::Kind::Drop)
        return std::nullopt;
    return Notice{QStringLiteral("Line back"),
                  QStringLiteral("Sync again at %1; the line was down %2.")
                      .arg(clockTime(event.after.time), DropSummary::lengthText(event))};
}

std::optional<Notice> LineNotices::readingTaken(const LineReading& reading,
                                                const QString& routerText) {
    if (reading.isRead()) {
        const std::optional<qint64> since = unreadSinceMs_;
        const bool shown = unreadShown_;
        unreadSinceMs_.reset();
        unreadTold_ = unreadShown_ = false;
        lastReadMs_ = reading.steadyMs;
        // Only a silence the user was told of is told to be over.
        if (!shown || !enabled_ || !since)
            return std::nullopt;
        return Notice{QStringLiteral("Router read again"),
                      QStringLiteral("Read again at %1, after %2 without a reading.")
                          .arg(clockTime(reading.time),
                               DropSummary::durationText((reading.steadyMs - *since) / 1000))};
    }
    if (!running_)
        return std::nullopt;
    // The router has been silent since the last reading of this run, or since this one.
    if (!unreadSinceMs_)
        unreadSinceMs_ = lastReadMs_.value_or(reading.steadyMs);
    const qint64 unreadMs = reading.steadyMs - *unreadSinceMs_;
    if (unreadTold_ || unreadMs < kUnreadNoticeMs)
        return std::nullopt;
    // Once a stretch, also when the box was off as the five minutes passed.
    unreadTold_ = true;
    if (!enabled_)
        return std::nullopt;
    unreadShown_ = true;
    return Notice{QStringLiteral("Router not read"),
                  QStringLiteral("The router has not been read for %1: %2.")
                      .arg(DropSummary::durationText(unreadMs / 1000), routerText)};
}

void LineNotices::runStateChanged(MonitorState state) {
    running_ = state == MonitorState::Running;
    // Time nobody watched is no unread router: the count starts again with the run.
    if (!running_) {
        unreadSinceMs_.reset();
        lastReadMs_.reset();
        unreadTold_ = unreadShown_ = false;
    }
}
