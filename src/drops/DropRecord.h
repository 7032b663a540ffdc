#pragma once
// The live drop record: detects the events in the plotted readings, appends each ended one to
// the record file beside the data-restore file, holds the events as a compact index of the file,
// fills a missing record from the data-restore file's history and adds the history's events that
// are newer than the record's, finishes a drop that was in progress when the program last ended
// (unless the record knows of something newer), trims the file, and publishes the board the web
// server reads.
#include "core/LineReading.h"
#include "core/LineSample.h"
#include "drops/DayCalendar.h"
#include "drops/DropDetector.h"
#include "drops/DropEvent.h"
#include "drops/DropHistory.h"
#include "drops/DropStore.h"
#include "drops/DropsBoard.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

class UserMessages;

class DropRecord {
public:
    explicit DropRecord(UserMessages& messages);

    // The data-restore file's folder; the record lives beside that file and follows it.
    void setFolder(const QString& folder);
    QString path() const;
    void setIntervalSeconds(int seconds);

    // The history read from the data-restore file at start, last written at lastWrite: a missing
    // record is filled from it, an existing one gains the history's events newer than its
    // newest, and a drop the history ends in goes on unless the record holds an event newer
    // than its start.
    void startFrom(const DropHistory& history, const QDateTime& lastWrite);

    // A plotted reading (with sync, without, or not read).
    // Returns the events the reading ended, oldest first.
    std::vector<DropEvent> feed(const LineReading& reading);
    // Nobody watches from now until the next reading (a pause, a stop): the line is not known to
    // be down meanwhile.
    void unwatched() {
        lastState_.reset();
        lastWatched_.reset();
    }
    // Graph images captured while the next sample is handled.
    void addImages(const QStringList& names) { detector_.addImages(names); }

    // Keeps the events that ended in the last days days.
    void trim(int days, const QDateTime& now);

    // The record's events, read back from its file as they are shown.
    const DropEvents& events() const { return store_; }
    qsizetype eventCount() const { return store_.count(); }
    bool inDrop() const { return detector_.inDrop(); }
    std::optional<DropEvent> openDrop() const { return detector_.openDrop(); }
    // The last reading with sync before the drop in progress, to the second; invalid unless the
    // last reading of this run, watched since, was without sync.
    QDateTime downSince() const;
    const DropsBoard& board() const { return board_; }
    // The line day by day: the days watched (this run's readings and the data file's history)
    // and the record's events.
    const DayCalendar& calendar() const;
    std::vector<DayCalendar::Day> calendarDays(const QDate& first, const QDate& last,
                                               const QDate& today) const {
        return calendar().days(first, last, today);
    }
    // The time the board's summary is counted from; the web page's "today".
    void publish(const QDateTime& now);

    // Loads the record of the current folder, or fills it from the data-restore file when it is
    // missing, the first time it is needed (a sample, a trim, the Line Drops window).
    void ensureStarted();

    // A digest of the damaged lines last told to the user (empty: none). Kept across starts by
    // the caller, so that the same damaged lines are told once, not at every start and trim.
    const QString& damageTold() const { return toldSkipped_; }
    void setDamageTold(const QString& digest) { toldSkipped_ = digest; }

private:
    void load();
    // False, told to the user, when the line could not be written.
    bool append(const DropEvent& event);
    // Adds the history's events newer than the record's newest, marked as filled from history.
    void reconcile(const DropHistory::Result& history);

    UserMessages& messages_;
    QString folder_;
    bool started_ = false;
    int intervalSeconds_ = 30;
    DropDetector detector_;
    DropStore store_;
    // The last events as the live page shows them, made again only when an event is added.
    std::string lastEventsJson_ = "[]";
    std::array<quint64, DropEvent::kKinds> sinceStart_{};
    std::optional<LineReading::State> lastState_; // of the last reading of this run, if watched
    // The last reading of this run, if watched since: its wall and steady times.
    struct Watched {
        qint64 wallMs, steadyMs;
    };
    std::optional<Watched> lastWatched_;
    // The damaged lines last told, as a digest, so that a record read again unchanged is not
    // told again.
    QString toldSkipped_;
    DropsBoard board_;
};
