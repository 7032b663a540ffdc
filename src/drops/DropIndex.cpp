#include "drops/DropIndex.h"

#include <algorithm>

void DropIndex::clear() {
    // Given back, not kept: a trim that halves the record halves what it holds.
    std::vector<Entry>().swap(entries_);
    std::vector<qint32>().swap(longest_);
    dropsByStartDay_.clear();
    lastFromHistory_ = -1;
}

void DropIndex::add(const DropFacts& f, qint64 fileOffset) {
    const qsizetype i = size();
    Entry e;
    e.offset = fileOffset;
    e.beforeSecs = f.beforeSecs;
    e.afterSecs = i == 0 ? f.afterSecs : std::max(f.afterSecs, entries_.back().afterSecs);
    const bool counts = f.countsAsDrop();
    e.drops = qint32(dropsBefore(i) + (counts ? 1 : 0));
    e.lostMinSum = lostMinBefore(i) + (counts ? f.lostMinSeconds : 0);
    e.lostMaxSum = lostMaxBefore(i) + (counts ? f.lostMaxSeconds : 0);
    e.kind = quint8(f.kind);
    e.source = quint8(f.source);
    entries_.push_back(e);
    if (counts)
        ++dropsByStartDay_[f.startDay()];
    if (f.source == DropEvent::Source::History)
        lastFromHistory_ = i;
    if (f.kind == DropEvent::Kind::Drop) {
        // An earlier drop that lost less can no longer be the longest of any stretch that holds
        // this one; one that lost as much stays, the first of equals being the longest.
        while (!longest_.empty() && lostMaxOf(longest_.back()) < f.lostMaxSeconds)
            longest_.pop_back();
        longest_.push_back(qint32(i));
    }
}

qsizetype DropIndex::firstEndingFrom(qint64 fromMs) const {
    const auto it =
        std::partition_point(entries_.begin(), entries_.end(),
                             [fromMs](const Entry& e) { return e.afterSecs * 1000 < fromMs; });
    return qsizetype(it - entries_.begin());
}

DropSummary::Window DropIndex::window(qint64 fromMs) const {
    const qsizetype n = size();
    const qsizetype first = firstEndingFrom(fromMs);
    DropSummary::Window w;
    w.count = int(dropsBefore(n) - dropsBefore(first));
    w.lostMinSeconds = lostMinBefore(n) - lostMinBefore(first);
    w.lostMaxSeconds = lostMaxBefore(n) - lostMaxBefore(first);
    // An event that began before the window counts with the part of it inside. In a record that
    // runs forward that is the first one at most.
    for (qsizetype i = first; i < n && entries_[size_t(i)].beforeSecs * 1000 < fromMs; ++i) {
        if (!countsAt(i))
            continue;
        const Entry& e = entries_[size_t(i)];
        w.lostMinSeconds -= lostMinOf(i);
        w.lostMaxSeconds -= lostMaxOf(i);
        // As QDateTime::secsTo: whole seconds toward zero.
        const qint64 most =
            std::clamp<qint64>((e.afterSecs * 1000 - fromMs) / 1000, 0, lostMaxOf(i));
        const qint64 least =
            std::clamp<qint64>(lostMinOf(i) - (fromMs - e.beforeSecs * 1000) / 1000, 0, most);
        w.lostMinSeconds += least;
        w.lostMaxSeconds += most;
    }
    return w;
}

DropSummary DropIndex::summary(const QDateTime& now, qsizetype* longestAt) const {
    DropSummary s;
    const qsizetype n = size();
    const QDate today = now.date();
    const qint64 monthAgoMs = now.addDays(-30).toMSecsSinceEpoch();
    s.today = window(today.startOfDay().toMSecsSinceEpoch());
    s.week = window(now.addDays(-7).toMSecsSinceEpoch());
    s.month = window(monthAgoMs);

    const qsizetype first = firstEndingFrom(monthAgoMs);
    const qint64 dropsBeforeMonth = dropsBefore(first);
    const qint64 drops = dropsBefore(n) - dropsBeforeMonth;
    s.unreadPeriods = int((n - first) - drops);
    s.fromHistory = lastFromHistory_ >= first;
    if (drops >= 2) {
        // The first and the last event that count: where the running count first passes the
        // month's start and where it reaches its total.
        const auto firstDrop = std::partition_point(
            entries_.begin() + first, entries_.end(),
            [dropsBeforeMonth](const Entry& e) { return e.drops <= dropsBeforeMonth; });
        const qint64 total = dropsBefore(n);
        const auto lastDrop =
            std::partition_point(entries_.begin() + first, entries_.end(),
                                 [total](const Entry& e) { return e.drops < total; });
        s.meanSecondsBetween = (lastDrop->beforeSecs - firstDrop->beforeSecs) / (drops - 1);
    }
    const qint64 todayDay = today.toJulianDay();
    for (auto it = dropsByStartDay_.lower_bound(todayDay - 29);
         it != dropsByStartDay_.end() && it->first <= todayDay; ++it)
        s.perDay[size_t(29 - (todayDay - it->first))] = it->second;

    const auto longest = std::lower_bound(longest_.begin(), longest_.end(), qint32(first));
    if (longestAt)
        *longestAt = longest == longest_.end() ? -1 : *longest;
    return s;
}

qsizetype DropIndex::bytesHeld() const {
    return qsizetype(entries_.capacity() * sizeof(Entry) + longest_.capacity() * sizeof(qint32) +
                     dropsByStartDay_.size() * 48);
}
