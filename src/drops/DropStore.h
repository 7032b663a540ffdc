#pragma once
// The record's events as the program holds them while it runs: an index of a few dozen bytes an
// event, the newest events whole, and the record file kept open to read any other back from
// where its line starts. What costs more than the index is made only when something is shown.
#include "drops/DayCalendar.h"
#include "drops/DropEvents.h"
#include "drops/DropIndex.h"
#include "storage/FileSnapshot.h"

#include <QCache>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class DropStore : public DropEvents {
public:
    // How many of the newest events are kept whole (the live page's last ones).
    static constexpr int kRecent = 10;

    // Reads the record at path afresh. A missing file is an empty record. Damaged lines get one
    // message each in skipped; false with the reason in *error when the file cannot be read.
    [[nodiscard]] bool load(const QString& path, QStringList& skipped, QString* error = nullptr);
    // The event whose line was just appended at offset to the record. False when the file read
    // here is no longer the record (it was new, or replaced or removed by someone else): the
    // record is to be loaded again.
    [[nodiscard]] bool added(const DropEvent& event, qint64 offset);

    qsizetype count() const override { return index_.size(); }
    std::optional<DropEvent> at(qsizetype i) const override;
    DropSummary summary(const QDateTime& now) const override;

    // The end of the newest event, ms since the epoch; 0 without one.
    qint64 newestEndMs() const { return count() ? index_.endSecsOf(count() - 1) * 1000 : 0; }
    // The newest events, newest first.
    const std::deque<DropEvent>& recent() const { return recent_; }
    // The record file as the events read here stand in it; null while there is none.
    std::shared_ptr<const FileSnapshot> file() const { return file_; }
    // The line day by day: the record's events as they are read and added; the caller adds the
    // time watched.
    const DayCalendar& calendar() const { return calendar_; }
    DayCalendar& calendar() { return calendar_; }
    // The bytes held for the events, for the benchmarks.
    qsizetype bytesHeld() const { return index_.bytesHeld(); }

private:
    void clear();

    QString path_;
    DropIndex index_;
    DayCalendar calendar_;
    std::shared_ptr<const FileSnapshot> file_;
    std::deque<DropEvent> recent_;
    // The rows a window shows are read back again as it scrolls and repaints.
    mutable QCache<qsizetype, DropEvent> readBack_{512};
};
