#pragma once
// The line day by day, for the month at a glance: how long each local day was watched, how long
// the line was without sync (a range, as the record knows it), how long the router was not read
// and how many drops began. Time nobody watched stays unknown: a day without readings and
// without events is unwatched, never synced or down.
#include "drops/DropFacts.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

class DayCalendar {
public:
    struct Day {
        enum class Look { Unwatched, Synced, Down, Future };

        QDate date;
        qint64 watchedSeconds = 0; // readings no further apart than the interval allows
        qint64 downMinSeconds = 0, downMaxSeconds = 0;
        qint64 unreadSeconds = 0; // the router was not read
        int drops = 0;            // events that count as drops, by their start
        bool future = false;      // after today

        Look look() const;
        // Time the router was not read is drawn hatched over the day's colour.
        bool hatched() const { return unreadSeconds > 0 && !future; }
        // The day's colour, "#rrggbb": grey unwatched, green synced, yellow to red by the time
        // the line may have been without sync; white for a day still to come.
        QString colourName() const;
        // "3 Dec 2026: 2 drops, between 4 min 0 s and 6 min 0 s without sync; not read for
        // 12 min 0 s; watched 23 h 10 min."
        QString text() const;
        // "synced", "down", "unwatched", "future": the names on the web.
        static const char* lookName(Look look);
        bool operator==(const Day&) const = default;
    };

    // A span the program watched, ms since the epoch: readings at both ends, close enough.
    // Split over the local days it covers.
    void addWatched(qint64 fromMs, qint64 toMs);
    // A recorded event: its time without sync (drops) or not read (no_reading) is spread over
    // the days between its readings either side, in proportion.
    void addEvent(const DropFacts& facts);
    // Forgets the events (the record is read again); the watched time stays.
    void clearEvents();
    // Forgets the watched time (the history is read again).
    void clearWatched();
    // Forgets the days before first.
    void trimBefore(const QDate& first);

    // The days first to last, each as it stands; the days after today are future.
    std::vector<Day> days(const QDate& first, const QDate& last, const QDate& today) const;

private:
    struct Tally {
        qint64 watchedMs = 0;
        double downMin = 0, downMax = 0, unread = 0; // seconds
        int drops = 0;
        bool touched = false; // an event covers some of the day
    };
    Tally& at(qint64 julianDay) { return byDay_[julianDay]; }

    std::map<qint64, Tally> byDay_; // by Julian day
    // The local day the last watched span fell in, so that a reading within it costs no
    // conversion: [dayStartMs, dayEndMs).
    qint64 dayJulian_ = 0, dayStartMs_ = 0, dayEndMs_ = 0;
};
