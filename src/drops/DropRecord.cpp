#include "drops/DropRecord.h"

#include "core/UserMessages.h"
#include "drops/DropJson.h"
#include "drops/DropRecordFile.h"
#include "drops/DropStatistics.h"
#include "storage/DataRestoreFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <limits>

DropRecord::DropRecord(UserMessages& messages) : messages_(messages) {}

void DropRecord::setFolder(const QString& folder) {
    if (started_ && folder == folder_)
        return;
    folder_ = folder;
    if (started_)
        load(); // a new folder: its own record
}

QString DropRecord::path() const {
    return DropRecordFile::PathIn(folder_);
}

void DropRecord::setIntervalSeconds(int seconds) {
    intervalSeconds_ = seconds;
    detector_.setIntervalSeconds(seconds);
}

void DropRecord::load() {
    QString error;
    TrimBusy busy;
    bool upgraded = false;
    if (!DropRecordFile::UpgradeHeader(path(), busy, upgraded, &error))
        messages_.inform(QStringLiteral("The drop record %1 cannot be written: %2")
                             .arg(QDir::toNativeSeparators(path()), error));
    QStringList skippedLines;
    if (!store_.load(path(), skippedLines, &error))
        messages_.inform(QStringLiteral("The drop record %1 cannot be read: %2")
                             .arg(QDir::toNativeSeparators(path()), error));
    lastEventsJson_ = DropJson::lastEvents(store_.recent());
    const QString skipped = skippedLines.join(QLatin1Char('\n'));
    const QString digest =
        skipped.isEmpty() ? QString()
                          : QString::fromLatin1(
                                QCryptographicHash::hash(skipped.toUtf8(), QCryptographicHash::Sha1)
                                    .toHex()
                                    .left(16));
    if (!digest.isEmpty() && digest != toldSkipped_)
        messages_.inform(skipped);
    toldSkipped_ = digest;
    started_ = true;
}

void DropRecord::reconcile(const DropHistory::Result& history) {
    const qint64 newestMs = store_.newestEndMs();
    for (const DropEvent& e : history.events) {
        // An event the record lost (a kill between the data file's line and the record's): the
        // history saw it after everything the record holds.
        if (newestMs != 0 && e.before.time.toMSecsSinceEpoch() < newestMs)
            continue;
        if (!append(e))
            break;
    }
}

void DropRecord::startFrom(const DropHistory& lines, const QDateTime& lastWrite) {
    const bool existed = QFileInfo::exists(path());
    DropHistory::Result history;
    if (!existed) {
        history = lines.finish(lastWrite, intervalSeconds_);
        QString error;
        if (!DropRecordFile::Create(path(), history.events, &error))
            messages_.inform(QStringLiteral("The drop record %1 cannot be written: %2")
                                 .arg(QDir::toNativeSeparators(path()), error));
        // Held as the record reads them, not twice.
        history.events.clear();
        history.events.shrink_to_fit();
    }
    load();
    lines.watchedInto(store_.calendar(), lastWrite, intervalSeconds_);
    if (existed) {
        // Only what may be newer than the record's newest is gone through again.
        history = lines.finish(lastWrite, intervalSeconds_,
                               store_.count() ? store_.newestEndMs()
                                              : std::numeric_limits<qint64>::min());
        reconcile(history);
    }
    // A state older than the record's newest event is stale: the record saw the line after it
    // (Restore was off meanwhile), so resuming it would make a drop across recorded events.
    const DropDetector::State& state = history.state;
    const qint64 newestMs = store_.newestEndMs();
    if (state.lastGood && state.lastGood->ms / 1000 * 1000 >= newestMs)
        detector_.resume(state);
    else
        detector_.resume({});
}

void DropRecord::ensureStarted() {
    if (started_)
        return;
    const QString dataFile = DataRestoreFile::PathIn(folder_);
    if (!QFileInfo::exists(path()) && QFileInfo::exists(dataFile)) {
        DropHistory history;
        QString error;
        // A history that broke off still counts as far as it was read.
        if (!DropHistory::load(dataFile, history, &error))
            messages_.inform(error);
        startFrom(history, QFileInfo(dataFile).lastModified());
    } else {
        load();
    }
}

std::vector<DropEvent> DropRecord::feed(const LineReading& reading) {
    ensureStarted();
    lastState_ = reading.state;
    // Watched from the last reading to this one, unless they are further apart than the
    // interval allows (the computer slept): by the steady clock, placed at the last one's time.
    const qint64 mostGapMs = qint64(intervalSeconds_) * 1500;
    if (lastWatched_) {
        const qint64 gap = reading.steadyMs - lastWatched_->steadyMs;
        if (gap > 0 && gap <= mostGapMs)
            store_.calendar().addWatched(lastWatched_->wallMs, lastWatched_->wallMs + gap);
    }
    lastWatched_ = Watched{reading.time.toMSecsSinceEpoch(), reading.steadyMs};
    std::vector<DropEvent> ended = detector_.feed(reading);
    for (const DropEvent& e : ended) {
        ++sinceStart_[size_t(e.kind)];
        (void)append(e); // told to the user; the counters still count what was seen
    }
    publish(reading.time);
    return ended;
}

bool DropRecord::append(const DropEvent& event) {
    QString error;
    qint64 lineAt = 0;
    if (!DropRecordFile::Append(path(), event, &error, &lineAt)) {
        messages_.inform(QStringLiteral("The drop record %1 cannot be written: %2")
                             .arg(QDir::toNativeSeparators(path()), error));
        return false;
    }
    if (!store_.added(event, lineAt))
        load(); // a new record, or one someone else replaced: read as it is now
    else
        lastEventsJson_ = DropJson::lastEvents(store_.recent());
    return true;
}

void DropRecord::trim(int days, const QDateTime& now) {
    ensureStarted();
    TrimBusy busy;
    QString error;
    if (!DropRecordFile::Trim(path(), now.addDays(-qMax(0, days)), busy, &error)) {
        messages_.inform(error);
        return;
    }
    load();
    store_.calendar().trimBefore(now.date().addDays(-qMax(0, days)));
    publish(now);
}

const DayCalendar& DropRecord::calendar() const {
    return store_.calendar();
}

QDateTime DropRecord::downSince() const {
    const DropDetector::State& state = detector_.state();
    if (lastState_ != LineReading::State::NoSync || !state.inDrop())
        return {};
    return localSecond(state.lastGood->ms);
}

void DropRecord::publish(const QDateTime& now) {
    auto c = std::make_shared<DropsBoard::Content>();
    c->eventsSinceStart = sinceStart_;
    c->sampleSeconds = intervalSeconds_;
    // Only what this run saw without sync: never the hours before a start, never going down.
    c->downSecondsSinceStart = double(detector_.seenDownMs()) / 1000.0;
    if (const QDateTime since = downSince(); since.isValid()) {
        c->lineDown = true;
        c->downSinceMs = since.toMSecsSinceEpoch();
    }
    c->summaryJson = DropJson::summary(store_.summary(now));
    c->lastDropsJson = lastEventsJson_;
    const QDate today = now.date();
    c->calendarJson = DropJson::calendar(store_.calendar().days(today.addDays(-29), today, today));
    // The file as it is, damaged lines too; without one yet, the header alone.
    c->csvFile = store_.file();
    if (!c->csvFile)
        c->csv = DropRecordFile::Csv({}).toStdString();
    board_.publish(std::move(c));
}
