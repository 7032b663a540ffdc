#include "drops/DropRecordFile.h"

#include "core/NumberText.h"
#include "storage/DataRestoreFile.h"
#include "storage/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace DropRecordFile {

namespace {

// The earlier version's lines end after the images; this one's add the bounds after them, so
// that a reader taking columns by name still finds the old ones where they were.
constexpr int kEarlierFields = 15;
constexpr int kFields = 24;

// Image names are joined by "/", which no file name contains.
constexpr QLatin1Char kImageSeparator('/');

// A field that holds a separator, a quote or a line end goes in quotes, its quotes doubled.
void appendCsvField(QByteArray& line, const QByteArray& field) {
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        QByteArray quoted = field;
        quoted.replace("\"", "\"\"");
        line += '"' + quoted + '"';
    } else {
        line += field;
    }
}

// The fields of a line, as views into it; a quoted field is unquoted into held, which keeps it
// for as long as the views are used. False when a quoted field is not closed.
bool splitCsv(QByteArrayView line, QVarLengthArray<QByteArrayView, 32>& fields,
              std::vector<QByteArray>& held) {
    fields.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        if (i < n && line[i] == '"') {
            ++i;
            QByteArray field;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed || (i < n && line[i] != ','))
                return false;
            // A QByteArray keeps its bytes where they are when the vector moves it.
            held.push_back(std::move(field));
            fields.push_back(QByteArrayView(held.back()));
        } else {
            const char* start = line.data() + i;
            const void* comma = std::memchr(start, ',', size_t(n - i));
            const qsizetype end =
                comma ? qsizetype(static_cast<const char*>(comma) - line.data()) : n;
            fields.push_back(QByteArrayView(start, end - i));
            i = end;
        }
        if (i >= n)
            return true;
        ++i; // the comma
    }
}

// What a line may hold is bounded as the program writes it: a margin or rate the router could
// give (NumberText), and no time longer than some centuries, so that the sums and the whole
// numbers the summary, the table and the report make of a record cannot overflow.
constexpr qint64 kLongestSeconds = 10'000'000'000;

bool parseNumber(QByteArrayView field, double& value) {
    const char* b = field.data();
    const char* e = b + field.size();
    const auto [ptr, ec] = std::from_chars(b, e, value, std::chars_format::general);
    return b != e && ec == std::errc() && ptr == e && std::isfinite(value) &&
           std::fabs(value) <= kRouterNumberLimit;
}

// Seconds and counts.
bool parseInt(QByteArrayView field, qint64& value) {
    const char* b = field.data();
    const char* e = b + field.size();
    const auto [ptr, ec] = std::from_chars(b, e, value);
    return b != e && ec == std::errc() && ptr == e && value >= -kLongestSeconds &&
           value <= kLongestSeconds;
}

// A moment as the record keeps it: seconds since the epoch and the offset it was written with.
// Kept with its offset: in the hour that summer time's end repeats, the local time alone would
// not say which occurrence it was.
struct Stamp {
    qint64 secs = 0;
    int offset = 0;
    QDateTime time() const {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, offset);
    }
};

int digits(const char* p, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, int m, int d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool parseTime(QByteArrayView field, Stamp& stamp) {
    // The form the program writes, "2026-12-08T14:23:05+01:00", is read here, the record's
    // hundreds of thousands of lines in a moment; any other ISO form goes to Qt.
    const char* p = field.data();
    if (field.size() == 25 && p[4] == '-' && p[7] == '-' && p[10] == 'T' && p[13] == ':' &&
        p[16] == ':' && (p[19] == '+' || p[19] == '-') && p[22] == ':') {
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2),
                  h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2),
                  oh = digits(p + 20, 2), om = digits(p + 23, 2);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && s >= 0 && oh >= 0 && om >= 0 &&
            QDate::isValid(y, mo, d) && h < 24 && mi < 60 && s < 60 && om < 60 &&
            oh * 60 + om <= 14 * 60) {
            stamp.offset = (p[19] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
            stamp.secs = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - stamp.offset;
            return true;
        }
    }
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(field), Qt::ISODate);
    if (!time.isValid())
        return false;
    stamp.secs = time.toSecsSinceEpoch();
    stamp.offset = time.offsetFromUtc();
    return true;
}

// A line's values, checked, before any of them becomes an event.
struct Parsed {
    DropEvent::Kind kind = DropEvent::Kind::Drop;
    Stamp before, after, startLatest, endEarliest;
    double sides[8] = {};
    qint64 duration = 0, down = 0, unread = 0, lostMin = 0, lostMax = 0, unknown = 0, step = 0;
    LineReading::Why why = LineReading::Why::None;
    DropEvent::Source source = DropEvent::Source::Live;
    QByteArrayView images;
};

bool parseName(QByteArrayView field, auto fromName, auto& out) {
    const auto value = fromName(QString::fromLatin1(field));
    if (!value)
        return false;
    out = *value;
    return true;
}

// A line of the earlier version: its duration counted every zero and every gap as lost, give or
// take the uncertainty at each edge. Read as it is, its time lost becomes the range that claim
// allows, and the event is marked as the earlier version's.
bool parseEarlier(const QVarLengthArray<QByteArrayView, 32>& f, Parsed& out) {
    qint64 uncertainty = 0;
    if (!parseInt(f[3], out.duration) || !parseInt(f[4], uncertainty) || !parseInt(f[5], out.down))
        return false;
    // The duration was written from the two times; a line where they disagree was damaged.
    if (out.duration != out.after.secs - out.before.secs || uncertainty < 0 || out.down < 0 ||
        out.down > INT_MAX)
        return false;
    if (out.down > 0) {
        out.lostMax = out.duration;
        out.lostMin = qMax<qint64>(0, out.duration - 2 * uncertainty);
        out.startLatest = {out.before.secs + uncertainty, out.before.offset};
        out.endEarliest = {out.after.secs - uncertainty, out.after.offset};
    } else {
        out.startLatest = out.after;
        out.endEarliest = out.before;
    }
    out.source = DropEvent::Source::EarlierVersion;
    return true;
}

bool parseBounds(const QVarLengthArray<QByteArrayView, 32>& f, Parsed& out) {
    qint64 uncertainty = 0;
    if (!parseInt(f[3], out.duration) || !parseInt(f[4], uncertainty) ||
        !parseInt(f[5], out.down) || !parseInt(f[15], out.unread) ||
        !parseInt(f[16], out.lostMin) || !parseInt(f[17], out.lostMax) ||
        !parseInt(f[18], out.unknown) || !parseTime(f[19], out.startLatest) ||
        !parseTime(f[20], out.endEarliest) || !parseInt(f[22], out.step) ||
        !parseName(f[21], LineReading::whyFromName, out.why) ||
        !parseName(f[23], DropEvent::sourceFromName, out.source))
        return false;
    // The numbers hang together as they were written; a line where they do not was damaged.
    return out.duration >= 0 && out.down >= 0 && out.unread >= 0 && out.lostMin >= 0 &&
           out.lostMax >= out.lostMin && out.lostMax <= out.duration && out.unknown >= 0 &&
           out.unknown <= out.duration && uncertainty == out.lostMax - out.lostMin &&
           out.down <= INT_MAX && out.unread <= INT_MAX;
}

// A name is joined to the image folder when the report or the viewer reads it: it must be a
// file's name there, never a way out of it.
bool imageNamesAreSafe(QByteArrayView images) {
    if (images.isEmpty())
        return true;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = images.indexOf('/', start);
        const QByteArrayView name =
            images.sliced(start, (slash < 0 ? images.size() : slash) - start);
        if (name.isEmpty() || name == "." || name == ".." ||
            std::any_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x20; }))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

// The whole line checked, as every reader of the record takes it: the same lines are events for
// the summary, the table, the report and the trim.
bool parse(QByteArrayView line, Parsed& out, std::vector<QByteArray>& held) {
    QVarLengthArray<QByteArrayView, 32> f;
    // A later version may add columns after these.
    if (!splitCsv(line, f, held) || (f.size() != kEarlierFields && f.size() < kFields))
        return false;
    if (!parseName(f[0], DropEvent::kindFromName, out.kind) || !parseTime(f[1], out.before) ||
        !parseTime(f[2], out.after))
        return false;
    for (int i = 0; i < 8; ++i)
        if (!parseNumber(f[6 + i], out.sides[i]))
            return false;
    if (!(f.size() == kEarlierFields ? parseEarlier(f, out) : parseBounds(f, out)))
        return false;
    out.images = f[14];
    return imageNamesAreSafe(out.images);
}

// Ends the file's last line when it has no line end, so an appended line does not join it.
bool endPartialLine(QFile& file, QString* error) {
    const qint64 size = file.size();
    if (size == 0)
        return true;
    char last = 0;
    if (!file.seek(size - 1) || file.read(&last, 1) != 1) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!file.seek(size)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return last == '\n' || TextLines::writeAll(file, "\r\n", error);
}

} // namespace

QString PathIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Lintrove5A-drops.csv"));
}

QByteArray Header() {
    return EarlierHeader() + QByteArrayLiteral(",samples_unread,lost_min_s,lost_max_s,unknown_s,"
                                               "start_latest,end_earliest,reason,clock_step_s,"
                                               "source");
}

QByteArray EarlierHeader() {
    return QByteArrayLiteral("kind,start,end,duration_s,uncertainty_s,samples_down,"
                             "noise_margin_up_before_db,noise_margin_down_before_db,"
                             "sync_rate_up_before_kbps,sync_rate_down_before_kbps,"
                             "noise_margin_up_after_db,noise_margin_down_after_db,"
                             "sync_rate_up_after_kbps,sync_rate_down_after_kbps,images");
}

QString TimeText(const QDateTime& time) {
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray Line(const DropEvent& e) {
    QByteArray line = DropEvent::kindName(e.kind);
    const auto add = [&line](const QByteArray& field) {
        line += ',';
        line += field;
    };
    add(TimeText(e.before.time).toLatin1());
    add(TimeText(e.after.time).toLatin1());
    add(QByteArray::number(e.durationSeconds));
    add(QByteArray::number(e.uncertaintySeconds()));
    add(QByteArray::number(e.samplesDown));
    for (const DropSide* side : {&e.before, &e.after})
        for (double v : {side->noiseMarginUp, side->noiseMarginDown, side->rateUp, side->rateDown})
            add(DataRestoreFile::FormatValue(v));
    line += ',';
    appendCsvField(line, e.images.join(kImageSeparator).toUtf8());
    add(QByteArray::number(e.samplesUnread));
    add(QByteArray::number(e.lostMinSeconds));
    add(QByteArray::number(e.lostMaxSeconds));
    add(QByteArray::number(e.unknownSeconds));
    // An event that no reading saw lies anywhere between its two readings with sync.
    add(TimeText(e.startLatest.isValid() ? e.startLatest : e.after.time).toLatin1());
    add(TimeText(e.endEarliest.isValid() ? e.endEarliest : e.before.time).toLatin1());
    add(LineReading::whyName(e.why));
    add(QByteArray::number(e.clockStepSeconds));
    add(DropEvent::sourceName(e.source));
    return line;
}

bool ParseLine(QByteArrayView line, DropEvent& e) {
    Parsed p;
    std::vector<QByteArray> held;
    if (!parse(line, p, held))
        return false;
    DropEvent out;
    out.kind = p.kind;
    out.before = {p.before.time(), p.sides[0], p.sides[1], p.sides[2], p.sides[3]};
    out.after = {p.after.time(), p.sides[4], p.sides[5], p.sides[6], p.sides[7]};
    out.samplesDown = int(p.down);
    out.samplesUnread = int(p.unread);
    out.durationSeconds = p.duration;
    out.startLatest = p.startLatest.time();
    out.endEarliest = p.endEarliest.time();
    out.lostMinSeconds = p.lostMin;
    out.lostMaxSeconds = p.lostMax;
    out.unknownSeconds = p.unknown;
    out.why = p.why;
    out.clockStepSeconds = p.step;
    out.source = p.source;
    if (!p.images.isEmpty())
        out.images = QString::fromUtf8(p.images).split(kImageSeparator);
    e = std::move(out);
    return true;
}

bool ParseFacts(QByteArrayView line, DropFacts& facts) {
    Parsed p;
    std::vector<QByteArray> held;
    if (!parse(line, p, held))
        return false;
    facts.kind = p.kind;
    facts.source = p.source;
    facts.beforeSecs = p.before.secs;
    facts.afterSecs = p.after.secs;
    facts.beforeOffsetSecs = p.before.offset;
    facts.lostMinSeconds = p.lostMin;
    facts.lostMaxSeconds = p.lostMax;
    return true;
}

QByteArray Csv(const std::vector<DropEvent>& events) {
    QByteArray out = Header() + "\r\n";
    for (const DropEvent& e : events)
        out += Line(e) + "\r\n";
    return out;
}

bool Scan(const QString& path, const LineVisitor& visit, QStringList& skipped, QString* error) {
    skipped.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size == 0)
        return true;
    // Mapped, not read: a record of a few hundred thousand lines is not copied to be looked at
    // once.
    QByteArray copy;
    const uchar* mapped = file.map(0, size);
    QByteArrayView data;
    if (mapped) {
        data = QByteArrayView(reinterpret_cast<const char*>(mapped), size);
    } else {
        if (!TextLines::readFile(path, copy, error))
            return false;
        data = copy;
    }
    qsizetype number = 0;
    static const QByteArray header = Header(), earlier = EarlierHeader();
    TextLines::forEachLine(data, [&](QByteArrayView line) {
        ++number;
        if (number == 1 && (line == header || line == earlier))
            return;
        if (line.isEmpty())
            return;
        if (!visit(line.data() - data.data(), line))
            skipped.append(
                QStringLiteral("Line %1 of the drop record %2 cannot be read and was skipped: %3")
                    .arg(number)
                    .arg(QDir::toNativeSeparators(path),
                         QString::fromUtf8(line.first(qMin<qsizetype>(line.size(), 200)))));
    });
    return true;
}

bool Read(const QString& path, Contents& contents, QString* error) {
    contents = {};
    return Scan(
        path,
        [&contents](qint64, QByteArrayView line) {
            DropEvent e;
            if (!ParseLine(line, e))
                return false;
            contents.events.push_back(std::move(e));
            return true;
        },
        contents.skipped, error);
}

bool Append(const QString& path, const DropEvent& event, QString* error, qint64* lineAt) {
    QFile file(path);
    const bool created = !file.exists();
    // Appended whatever else writes the file meanwhile: no line overwrites another.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes;
    if (file.size() == 0)
        bytes = Header() + "\r\n";
    else if (!endPartialLine(file, error))
        return false;
    const QByteArray line = Line(event) + "\r\n";
    bytes += line;
    if (!TextLines::writeAll(file, bytes, error))
        return false;
    if (lineAt)
        *lineAt = file.size() - line.size();
    // The line outlives a power cut: it is the evidence. So does a new record's name.
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return !created || TextLines::syncFolderOf(path, error);
}

bool Create(const QString& path, const std::vector<DropEvent>& events, QString* error) {
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The drop record already exists.");
        return false;
    }
    std::vector<QByteArray> lines;
    lines.reserve(events.size() + 1);
    lines.push_back(Header());
    for (const DropEvent& e : events)
        lines.push_back(Line(e));
    std::vector<QByteArrayView> views(lines.begin(), lines.end());
    return TextLines::writeFileAtomically(path, views.data(), qsizetype(views.size()), error);
}

bool UpgradeHeader(const QString& path, TrimBusy& busy, bool& upgraded, QString* error) {
    upgraded = false;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return true; // nothing to upgrade; reading it tells what is wrong
        const QByteArray first = file.readLine(EarlierHeader().size() + 4);
        if (first != EarlierHeader() + "\r\n" && first != EarlierHeader() + "\n")
            return true;
    }
    static const QByteArray header = Header();
    upgraded = true;
    return TextLines::rewriteLines(
        path, busy,
        [](std::vector<QByteArrayView>& lines) {
            if (!lines.empty())
                lines.front() = header;
        },
        error);
}

bool Trim(const QString& path, const QDateTime& cutOff, TrimBusy& busy, QString* error) {
    return TextLines::rewriteLines(
        path, busy,
        [&cutOff](std::vector<QByteArrayView>& lines) {
            const qint64 cutOffMs = cutOff.toMSecsSinceEpoch();
            std::erase_if(lines, [cutOffMs](QByteArrayView line) {
                DropFacts f;
                return ParseFacts(line, f) && f.afterSecs * 1000 < cutOffMs;
            });
        },
        error);
}

} // namespace DropRecordFile
