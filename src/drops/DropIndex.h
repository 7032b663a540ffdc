#pragma once
// The record's events as a few integers each, oldest first, with running sums: the summary for
// any moment costs a few binary searches however long the record is, and an event's whole line
// is found again where it starts in the file. Appending is the one change besides starting over.
#include "drops/DropFacts.h"
#include "drops/DropStatistics.h"

#include <QDateTime>
#include <map>
#include <vector>

class DropIndex {
public:
    void clear();
    void reserve(qsizetype events) { entries_.reserve(size_t(events)); }
    // The next event, whose line starts at fileOffset.
    void add(const DropFacts& facts, qint64 fileOffset);

    qsizetype size() const { return qsizetype(entries_.size()); }
    qint64 offsetOf(qsizetype i) const { return entries_[size_t(i)].offset; }
    qint64 endSecsOf(qsizetype i) const { return entries_[size_t(i)].afterSecs; }

    // The summary at now, as DropSummary::of gives it for the same events, but for its longest
    // drop: *longestAt is where it is (-1: none), for the caller to read back. Windows are
    // judged by the end times as they run forward: after the clock was set back, an event that
    // ends before an earlier one is taken to end with that one.
    DropSummary summary(const QDateTime& now, qsizetype* longestAt) const;

    // The bytes held, for the benchmarks.
    qsizetype bytesHeld() const;

private:
    struct Entry {
        qint64 offset;
        qint64 beforeSecs;
        qint64 afterSecs; // its end, or an earlier event's later end: never goes back
        // Of the events up to this one that count as drops: their number and time lost.
        qint64 lostMinSum, lostMaxSum;
        qint32 drops;
        quint8 kind, source;
    };

    // The sums of the events before i.
    qint64 dropsBefore(qsizetype i) const { return i == 0 ? 0 : entries_[size_t(i - 1)].drops; }
    qint64 lostMinBefore(qsizetype i) const {
        return i == 0 ? 0 : entries_[size_t(i - 1)].lostMinSum;
    }
    qint64 lostMaxBefore(qsizetype i) const {
        return i == 0 ? 0 : entries_[size_t(i - 1)].lostMaxSum;
    }
    qint64 lostMinOf(qsizetype i) const {
        return entries_[size_t(i)].lostMinSum - lostMinBefore(i);
    }
    qint64 lostMaxOf(qsizetype i) const {
        return entries_[size_t(i)].lostMaxSum - lostMaxBefore(i);
    }
    bool countsAt(qsizetype i) const {
        return entries_[size_t(i)].kind != quint8(DropEvent::Kind::NoReading);
    }
    // The first event that ends at or after the moment.
    qsizetype firstEndingFrom(qint64 fromMs) const;
    DropSummary::Window window(qint64 fromMs) const;

    std::vector<Entry> entries_;
    // The drops (kind drop) that no later one lost more than: their time lost falls along it, so
    // the longest drop since any event is the first of them at or after it.
    std::vector<qint32> longest_;
    std::map<qint64, int> dropsByStartDay_; // Julian day of the start: events that count as drops
    qsizetype lastFromHistory_ = -1;
};
