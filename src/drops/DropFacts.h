#pragma once
// The few numbers of a recorded event that the summary needs, read from its line without
// building the whole event: kind, source, the two times (seconds since the epoch, and the
// start's UTC offset for its local date) and the time lost.
#include "drops/DropEvent.h"

struct DropFacts {
    DropEvent::Kind kind = DropEvent::Kind::Drop;
    DropEvent::Source source = DropEvent::Source::Live;
    qint64 beforeSecs = 0, afterSecs = 0;
    int beforeOffsetSecs = 0;
    qint64 lostMinSeconds = 0, lostMaxSeconds = 0;

    bool countsAsDrop() const { return kind != DropEvent::Kind::NoReading; }
    // The local date of the start, in the offset it was recorded with, as a Julian day.
    qint64 startDay() const {
        const qint64 local = beforeSecs + beforeOffsetSecs;
        return 2440588 + (local >= 0 ? local / 86400 : (local - 86399) / 86400);
    }

    static DropFacts of(const DropEvent& e) {
        DropFacts f;
        f.kind = e.kind;
        f.source = e.source;
        f.beforeSecs = e.before.time.toSecsSinceEpoch();
        f.afterSecs = e.after.time.toSecsSinceEpoch();
        f.beforeOffsetSecs = e.before.time.offsetFromUtc();
        f.lostMinSeconds = e.lostMinSeconds;
        f.lostMaxSeconds = e.lostMaxSeconds;
        return f;
    }
};
