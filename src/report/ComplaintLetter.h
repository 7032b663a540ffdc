#pragma once
// The letter to the provider, prefilled from the record: what the period's events add up to
// (drops, time without sync as a range, the longest drop, the times the router was not read)
// in plain sentences the user may edit before the report is written.
#include "drops/DropEvent.h"
#include "report/ReportDetails.h"
#include "report/ReportPeriod.h"

#include <QString>
#include <optional>
#include <vector>

class ComplaintLetter {
public:
    struct Facts {
        ReportPeriod period;
        int drops = 0, retrains = 0, restarts = 0; // by kind; drops count all three
        qint64 lostMinSeconds = 0, lostMaxSeconds = 0;
        std::optional<DropEvent> longest; // the drop (kind drop) that lost the longest
        int unreadPeriods = 0;            // times the router was not read
        int daysWithDrops = 0;
    };
    // The facts of the events of the period (events outside it are left out).
    static Facts factsOf(const std::vector<DropEvent>& events, const ReportPeriod& period);

    // "Between 1 and 30 November 2026 my line lost sync 14 times, for between 2 h 10 min and
    // 2 h 40 min in all; the longest drop, on 12 November at 03:10, lost between 40 min 0 s and
    // 41 min 0 s." and what else the facts say, or that the line did not drop.
    static QString summary(const Facts& facts);
    // The whole letter: the sender's details, the date, the greeting, the summary, the request
    // and the close.
    static QString text(const Facts& facts, const ReportDetails& details, const QDate& today);
};
