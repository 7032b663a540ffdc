#pragma once
// The drop record's events as the window, the report and the live page read them, oldest first:
// counted, read back one at a time, summed up for a moment. The record reads them back from its
// file; a list in memory serves tools and tests.
#include "drops/DropEvent.h"
#include "drops/DropStatistics.h"

#include <QDateTime>
#include <optional>
#include <vector>

class DropEvents {
public:
    virtual ~DropEvents() = default;
    virtual qsizetype count() const = 0;
    // The event at i (0: the oldest); none when it cannot be read back.
    virtual std::optional<DropEvent> at(qsizetype i) const = 0;
    virtual DropSummary summary(const QDateTime& now) const = 0;

    // Every event that reads back, for an export.
    std::vector<DropEvent> all() const {
        std::vector<DropEvent> out;
        out.reserve(size_t(count()));
        for (qsizetype i = 0; i < count(); ++i)
            if (std::optional<DropEvent> e = at(i))
                out.push_back(std::move(*e));
        return out;
    }
};
