#include "drops/DayCalendar.h"

#include "drops/DropStatistics.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kUnixJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : (a - b + 1) / b;
}

} // namespace

void DayCalendar::addWatched(qint64 fromMs, qint64 toMs) {
    while (fromMs < toMs) {
        if (fromMs < dayStartMs_ || fromMs >= dayEndMs_) {
            const QDate date = QDateTime::fromMSecsSinceEpoch(fromMs).date();
            dayJulian_ = date.toJulianDay();
            dayStartMs_ = date.startOfDay().toMSecsSinceEpoch();
            dayEndMs_ = date.addDays(1).startOfDay().toMSecsSinceEpoch();
            if (dayEndMs_ <= fromMs || dayStartMs_ > fromMs) {
                // A local day the time zone cannot place: count the moment on its own.
                dayStartMs_ = fromMs;
                dayEndMs_ = fromMs + 1;
            }
        }
        const qint64 end = std::min(toMs, dayEndMs_);
        at(dayJulian_).watchedMs += end - fromMs;
        fromMs = end;
    }
}

void DayCalendar::addEvent(const DropFacts& f) {
    // Local days by the offset the event was recorded with: a day that changes its offset moves
    // at most an hour of the event to its neighbour.
    const qint64 from = f.beforeSecs + f.beforeOffsetSecs;
    const qint64 to = std::max(from, f.afterSecs + f.beforeOffsetSecs);
    const qint64 span = to - from;
    const bool drop = f.countsAsDrop();
    if (drop)
        ++at(f.startDay()).drops;
    const auto spread = [&](qint64 day, double share) {
        Tally& t = at(day);
        t.touched = true;
        if (drop) {
            t.downMin += double(f.lostMinSeconds) * share;
            t.downMax += double(f.lostMaxSeconds) * share;
        } else {
            t.unread += double(span) * share;
        }
    };
    const qint64 firstDay = floorDiv(from, kDaySeconds), lastDay = floorDiv(to, kDaySeconds);
    if (span == 0) {
        spread(firstDay + kUnixJulianDay, 1.0);
        return;
    }
    for (qint64 d = firstDay; d <= lastDay; ++d) {
        const qint64 overlap =
            std::min(to, (d + 1) * kDaySeconds) - std::max(from, d * kDaySeconds);
        if (overlap > 0)
            spread(d + kUnixJulianDay, double(overlap) / double(span));
    }
}

void DayCalendar::clearEvents() {
    for (auto it = byDay_.begin(); it != byDay_.end();) {
        Tally& t = it->second;
        t.downMin = t.downMax = t.unread = 0;
        t.drops = 0;
        t.touched = false;
        it = t.watchedMs == 0 ? byDay_.erase(it) : std::next(it);
    }
}

void DayCalendar::clearWatched() {
    for (auto it = byDay_.begin(); it != byDay_.end();) {
        it->second.watchedMs = 0;
        it = it->second.touched ? std::next(it) : byDay_.erase(it);
    }
    dayStartMs_ = dayEndMs_ = 0;
}

void DayCalendar::trimBefore(const QDate& first) {
    byDay_.erase(byDay_.begin(), byDay_.lower_bound(first.toJulianDay()));
}

std::vector<DayCalendar::Day> DayCalendar::days(const QDate& first, const QDate& last,
                                                const QDate& today) const {
    std::vector<Day> out;
    if (!first.isValid() || !last.isValid() || first > last)
        return out;
    out.reserve(size_t(first.daysTo(last) + 1));
    auto it = byDay_.lower_bound(first.toJulianDay());
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        Day day;
        day.date = d;
        day.future = d > today;
        const qint64 jd = d.toJulianDay();
        if (it != byDay_.end() && it->first == jd && !day.future) {
            const Tally& t = it->second;
            day.watchedSeconds = std::min<qint64>(t.watchedMs / 1000, kDaySeconds);
            day.downMinSeconds = std::llround(t.downMin);
            day.downMaxSeconds = std::max(day.downMinSeconds, std::llround(t.downMax));
            day.unreadSeconds = std::min<qint64>(std::llround(t.unread), kDaySeconds);
            day.drops = t.drops;
        }
        if (it != byDay_.end() && it->first == jd)
            ++it;
        out.push_back(day);
    }
    return out;
}

DayCalendar::Day::Look DayCalendar::Day::look() const {
    if (future)
        return Look::Future;
    if (downMaxSeconds > 0)
        return Look::Down;
    // A retrain or restart was seen with sync either side.
    if (watchedSeconds > 0 || drops > 0)
        return Look::Synced;
    return Look::Unwatched;
}

QString DayCalendar::Day::colourName() const {
    switch (look()) {
    case Look::Future:
        return QStringLiteral("#ffffff");
    case Look::Unwatched:
        return QStringLiteral("#cfd8dc");
    case Look::Synced:
        return QStringLiteral("#66bb6a");
    case Look::Down:
        break;
    }
    // Darker as the time that may have been lost grows.
    if (downMaxSeconds < 5 * 60)
        return QStringLiteral("#ffe082");
    if (downMaxSeconds < 30 * 60)
        return QStringLiteral("#ffb74d");
    if (downMaxSeconds < 2 * 3600)
        return QStringLiteral("#f4511e");
    return QStringLiteral("#b71c1c");
}

QString DayCalendar::Day::text() const {
    const QString head =
        QLocale::c().toString(date, QStringLiteral("d MMM yyyy")) + QStringLiteral(": ");
    if (future)
        return head + QStringLiteral("still to come.");
    QStringList parts;
    if (drops > 0 || downMaxSeconds > 0) {
        QString p = drops == 1 ? QStringLiteral("1 drop") : QStringLiteral("%1 drops").arg(drops);
        if (downMaxSeconds > 0)
            p += QStringLiteral(", ") + DropSummary::rangeText(downMinSeconds, downMaxSeconds) +
                 QStringLiteral(" without sync");
        parts << p;
    } else if (watchedSeconds > 0) {
        parts << QStringLiteral("no drops");
    }
    if (unreadSeconds > 0)
        parts << QStringLiteral("not read for ") + DropSummary::durationText(unreadSeconds);
    if (watchedSeconds > 0)
        parts << QStringLiteral("watched ") + DropSummary::durationText(watchedSeconds);
    else
        parts << QStringLiteral("not watched");
    return head + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

const char* DayCalendar::Day::lookName(Look look) {
    switch (look) {
    case Look::Unwatched:
        return "unwatched";
    case Look::Synced:
        return "synced";
    case Look::Down:
        return "down";
    case Look::Future:
        return "future";
    }
    return "unwatched";
}
