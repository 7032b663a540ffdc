#pragma once
// Events held in memory elsewhere, read as a record's: for tools, benchmarks and tests.
#include "drops/DropEvents.h"

class DropEventList : public DropEvents {
public:
    explicit DropEventList(const std::vector<DropEvent>& events) : events_(events) {}
    qsizetype count() const override { return qsizetype(events_.size()); }
    std::optional<DropEvent> at(qsizetype i) const override {
        if (i < 0 || i >= count())
            return std::nullopt;
        return events_[size_t(i)];
    }
    DropSummary summary(const QDateTime& now) const override {
        return DropSummary::of(events_, now);
    }

private:
    const std::vector<DropEvent>& events_;
};
