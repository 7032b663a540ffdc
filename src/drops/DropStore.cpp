#include "drops/DropStore.h"

#include "drops/DropRecordFile.h"

#include <QFileInfo>

void DropStore::clear() {
    index_.clear();
    file_.reset();
    recent_.clear();
    readBack_.clear();
    calendar_.clearEvents();
}

bool DropStore::load(const QString& path, QStringList& skipped, QString* error) {
    clear();
    path_ = path;
    if (!QFileInfo::exists(path))
        return true;
    // Opened before it is read: the lines indexed are those of the file kept open, whatever
    // replaces it by its name meanwhile.
    file_ = FileSnapshot::open(path, error);
    if (!file_)
        return false;
    const bool read = DropRecordFile::Scan(
        path,
        [this](qint64 offset, QByteArrayView line) {
            DropFacts facts;
            if (!DropRecordFile::ParseFacts(line, facts))
                return false;
            index_.add(facts, offset);
            calendar_.addEvent(facts);
            return true;
        },
        skipped, error);
    for (qsizetype i = count() - 1; i >= 0 && qsizetype(recent_.size()) < kRecent; --i)
        if (std::optional<DropEvent> e = at(i))
            recent_.push_back(std::move(*e));
    return read;
}

bool DropStore::added(const DropEvent& event, qint64 offset) {
    // The file read here is the one appended to, unless the record was new or someone else
    // replaced or removed it meanwhile.
    if (!file_ || !file_->isFileAt(path_))
        return false;
    file_ = file_->grownTo(offset + DropRecordFile::Line(event).size() + 2);
    const DropFacts facts = DropFacts::of(event);
    index_.add(facts, offset);
    calendar_.addEvent(facts);
    // As the file reads it back, as every other event shown.
    if (std::optional<DropEvent> back = at(count() - 1))
        recent_.push_front(std::move(*back));
    if (qsizetype(recent_.size()) > kRecent)
        recent_.pop_back();
    return true;
}

std::optional<DropEvent> DropStore::at(qsizetype i) const {
    if (i < 0 || i >= count() || !file_)
        return std::nullopt;
    if (const DropEvent* kept = readBack_.object(i))
        return *kept;
    // The line runs to the next event's, or to the end of the file as it was last taken.
    const qint64 from = index_.offsetOf(i);
    const qint64 to = i + 1 < count() ? index_.offsetOf(i + 1) : file_->size();
    QByteArray bytes;
    if (!file_->read(from, to - from, bytes))
        return std::nullopt;
    const qsizetype lineEnd = bytes.indexOf('\n');
    QByteArrayView line(bytes);
    if (lineEnd >= 0)
        line = line.first(lineEnd);
    if (line.endsWith('\r'))
        line.chop(1);
    DropEvent e;
    if (!DropRecordFile::ParseLine(line, e))
        return std::nullopt;
    readBack_.insert(i, new DropEvent(e));
    return e;
}

DropSummary DropStore::summary(const QDateTime& now) const {
    qsizetype longestAt = -1;
    DropSummary s = index_.summary(now, &longestAt);
    if (longestAt >= 0)
        s.longest = at(longestAt);
    return s;
}
