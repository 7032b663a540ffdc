#pragma once
// The days a report covers, first to last, local dates: the last 7 or 30 days up to today, or
// any from and to. An event belongs to the period by the local date of its last reading with
// sync before it, as the summary counts days.
#include "drops/DropEvent.h"

#include <QDate>
#include <QString>

struct ReportPeriod {
    QDate first, last;

    // The n days up to and including today.
    static ReportPeriod lastDays(int n, const QDate& today);
    bool isValid() const { return first.isValid() && last.isValid() && first <= last; }
    int dayCount() const { return int(first.daysTo(last)) + 1; }
    bool contains(const DropEvent& e) const;
    // "1 to 30 November 2026", "28 November to 3 December 2026", "30 December 2026 to 2 January
    // 2027", "3 December 2026" for a single day.
    QString text() const;
    // "Between 1 and 30 November 2026", "Between 28 November and 3 December 2026", "On
    // 3 December 2026": the period as a letter's sentence begins.
    QString sentenceStart() const;
    bool operator==(const ReportPeriod&) const = default;
};
