#include "drops/DropHistory.h"

#include "drops/LabelDates.h"
#include "storage/DataRestoreFile.h"

#include <QDate>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace {

// Milliseconds since the epoch of a local date and time of day. One Qt conversion per day: a
// day whose offset does not change keeps it, the rare day with a clock change converts exactly.
// In the hour that summer time's end repeats, `second` picks its second occurrence.
class LocalToEpoch {
public:
    qint64 ms(qint64 julianDay, int secondOfDay, bool second = false) {
        auto it = days_.find(julianDay);
        if (it == days_.end()) {
            const QDate date = QDate::fromJulianDay(julianDay);
            const QDateTime start = date.startOfDay();
            const QDateTime end = QDateTime(date, QTime(23, 59, 59));
            const bool steady =
                start.offsetFromUtc() == end.offsetFromUtc() && start.time() == QTime(0, 0);
            it = days_.emplace(julianDay, Day{steady, start.toMSecsSinceEpoch()}).first;
        }
        if (it->second.steady)
            return it->second.midnightMs + qint64(secondOfDay) * 1000;
        const QDate date = QDate::fromJulianDay(julianDay);
        const QTime time = QTime(0, 0).addSecs(secondOfDay);
        const qint64 given = QDateTime(date, time).toMSecsSinceEpoch();
        // The day's change of offset: a time of day in the hour it repeats stands for two
        // moments, one change apart; the conversion may give either.
        const qint64 change = qint64(std::abs(date.startOfDay().offsetFromUtc() -
                                              QDateTime(date, QTime(23, 59, 59)).offsetFromUtc())) *
                              1000;
        qint64 first = given, last = given;
        for (const qint64 candidate : {given - change, given + change}) {
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(candidate);
            if (change > 0 && t.date() == date && t.time() == time) {
                first = std::min(first, candidate);
                last = std::max(last, candidate);
            }
        }
        return second ? last : first;
    }

private:
    struct Day {
        bool steady;
        qint64 midnightMs;
    };
    std::unordered_map<qint64, Day> days_;
};

} // namespace

void DropHistory::add(const QString& label, const LineSample& s) {
    int second = 0, day = 0;
    if (!LabelDates::labelTime(label, second, day))
        return; // a line without a time cannot be placed; its neighbours still can
    lines_.push_back({second, day, s.hasSync(), s.NoiseMarginUp, s.NoiseMarginDown, s.DataRateUp,
                      s.DataRateDown});
}

DropHistory::Result DropHistory::finish(const QDateTime& lastWrite, int intervalSeconds,
                                        qint64 fromMs) const {
    Result result;
    const qsizetype n = qsizetype(lines_.size());
    if (n == 0)
        return result;

    // Dates, newest first: the last line was written at lastWrite.
    std::vector<qint64> julian(static_cast<size_t>(n));
    LabelDates dates(lastWrite);
    for (qsizetype i = n - 1; i >= 0; --i)
        julian[size_t(i)] = dates.olderDay(lines_[i].secondOfDay, lines_[i].dayOfMonth);

    LocalToEpoch epoch;
    // Where to begin: a detector that starts at a line with sync is where it would be there
    // after all the lines before, as far as events after that line go. From the start of that
    // line's day, so that the day's labels are read as a whole.
    qsizetype first = 0;
    if (fromMs != std::numeric_limits<qint64>::min()) {
        for (qsizetype i = n - 1; i >= 0; --i) {
            const Line& l = lines_[size_t(i)];
            if (l.sync && epoch.ms(julian[size_t(i)], l.secondOfDay) <= fromMs) {
                first = i;
                break;
            }
        }
        while (first > 0 && julian[size_t(first - 1)] == julian[size_t(first)])
            --first;
    }

    DropDetector detector(intervalSeconds);
    detector.setFromHistory(true);
    // Labels that go back within one stamped day: the clock was set back there (summer time
    // ending), and the times of the repeated hour after it are its second occurrence.
    bool wentBack = false;
    for (qsizetype i = first; i < n; ++i) {
        const Line& l = lines_[size_t(i)];
        if (i > first && julian[size_t(i)] != julian[size_t(i - 1)])
            wentBack = false;
        else if (i > first && l.dayOfMonth > 0 && l.secondOfDay < lines_[size_t(i - 1)].secondOfDay)
            wentBack = true;
        DropDetector::Point p;
        p.ms = epoch.ms(julian[size_t(i)], l.secondOfDay, wentBack);
        // The history has no steady clock; a clock set back gives no negative duration anyway.
        p.steadyMs = p.ms;
        // Its zeros cannot tell a line without sync from a router that was not read.
        p.state = l.sync ? LineReading::State::Synced : LineReading::State::NoSync;
        p.noiseMarginUp = l.noiseMarginUp;
        p.noiseMarginDown = l.noiseMarginDown;
        p.rateUp = l.rateUp;
        p.rateDown = l.rateDown;
        for (DropEvent& e : detector.feed(p))
            // The day before the moment is gone through for the detector's sake only.
            if (e.before.time.toMSecsSinceEpoch() >= fromMs)
                result.events.push_back(std::move(e));
    }
    result.state = detector.state();
    result.state.fromHistory = true;
    if (!lines_.empty())
        result.lastLineMs = result.state.last ? result.state.last->ms : 0;
    return result;
}

void DropHistory::watchedInto(DayCalendar& calendar, const QDateTime& lastWrite,
                              int intervalSeconds) const {
    calendar.clearWatched();
    const qsizetype n = qsizetype(lines_.size());
    if (n == 0)
        return;
    std::vector<qint64> julian(static_cast<size_t>(n));
    LabelDates dates(lastWrite);
    for (qsizetype i = n - 1; i >= 0; --i)
        julian[size_t(i)] = dates.olderDay(lines_[i].secondOfDay, lines_[i].dayOfMonth);
    LocalToEpoch epoch;
    const qint64 mostGapMs = qint64(intervalSeconds) * 1500;
    // Runs of lines close together, each given to the calendar whole: a handful of spans for
    // a month of lines.
    qint64 runStart = epoch.ms(julian[0], lines_[0].secondOfDay), previous = runStart;
    for (qsizetype i = 1; i < n; ++i) {
        const qint64 ms = epoch.ms(julian[size_t(i)], lines_[size_t(i)].secondOfDay);
        if (ms < previous || ms - previous > mostGapMs) {
            calendar.addWatched(runStart, previous);
            runStart = ms;
        }
        previous = ms;
    }
    calendar.addWatched(runStart, previous);
}

bool DropHistory::load(const QString& path, DropHistory& history, QString* error) {
    history = {};
    return DataRestoreFile::Restore(
        path, [&history](const QString& label, const LineSample& s) { history.add(label, s); },
        error);
}

bool DropHistory::read(const QString& path, int intervalSeconds, Result& result, QString* error) {
    DropHistory history;
    const bool whole = load(path, history, error);
    result = history.finish(QFileInfo(path).lastModified(), intervalSeconds);
    return whole;
}
