#pragma once
// Decides what the desktop is told of the line: that it dropped, that it came back and how long
// it was down (as bounds), and that the router has not been read for five minutes while the
// monitor runs, and read again after that. At most one notice per event; nothing while turned
// off. It only decides: NotifyFeature hands the notices to the desktop.
#include "app/notify/Notice.h"
#include "core/LineReading.h"
#include "drops/DropEvent.h"
#include "monitor/MonitorState.h"

#include <optional>

class LineNotices {
public:
    // How long the router goes unread before the user is told.
    static constexpr qint64 kUnreadNoticeMs = 5 * 60 * 1000;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // The first reading without sync of a drop.
    std::optional<Notice> dropStarted(const DropEvent& opening) const;
    // An event of the record ended: a drop tells that the line is back.
    std::optional<Notice> eventEnded(const DropEvent& event) const;
    // Every reading taken while the monitor runs or not; routerText is what the status bar says
    // of the router then ("Not responding since 10:31:05").
    std::optional<Notice> readingTaken(const LineReading& reading, const QString& routerText);
    // A pause or stop: time nobody watched is no unread router.
    void runStateChanged(MonitorState state);

private:
    bool enabled_ = true;
    bool running_ = false;
    // Steady times: the last reading of this run, and the start of the silence while the router
    // goes unread.
    std::optional<qint64> lastReadMs_, unreadSinceMs_;
    // The silence's notice was due (told: once a stretch), and was shown (the box was ticked).
    bool unreadTold_ = false, unreadShown_ = false;
};
