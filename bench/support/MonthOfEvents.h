#pragma once
// A drop record as a month makes it, written to a file: dense (an event at every 10 s sample,
// 259,000 retrains) or realistic (a drop of 3 samples every 4 hours, 180 of them), ending now.
#include "drops/DropRecordFile.h"

#include <QDateTime>
#include <vector>

namespace bench {

inline std::vector<DropEvent> monthOfEvents(bool dense, const QDateTime& now) {
    std::vector<DropEvent> events;
    const int count = dense ? 259'000 : 180;
    const int every = dense ? 10 : 4 * 3600;
    events.reserve(size_t(count));
    QDateTime t = localSecond(now.addSecs(-qint64(count) * every).toMSecsSinceEpoch());
    for (int i = 0; i < count; ++i) {
        const QDateTime next = t.addSecs(dense ? 10 : 40);
        const DropSide before{t, 6.1, 5.4, 1100.0, 17000.0 + i % 113};
        const DropSide after{next, 6.1, 5.4, 1100.0, 17000.0 + (i + 1) % 113};
        events.push_back(
            dense ? DropEvent::evenlySampled(DropEvent::Kind::Retrain, before, after, 0, 10)
                  : DropEvent::evenlySampled(DropEvent::Kind::Drop, before, after, 3, 10));
        t = t.addSecs(every);
    }
    return events;
}

// Writes the month's record at path; false when it could not be written.
inline bool writeMonthOfEvents(const QString& path, bool dense, const QDateTime& now) {
    return DropRecordFile::Create(path, monthOfEvents(dense, now));
}

} // namespace bench
