// Figures for the drop record: filling it once from a month of the data-restore file (30 days at
// one sample every 10 seconds, 259,200 lines, with a hundred drops in it) against a bare read and
// parse of the same file; reading a month's record at start and what each sample asks of it
// (the summary and the live page's JSON), for a realistic month (180 drops) and a dense one (an
// event at every sample, 259,000); its daily trim; what /status.json and /metrics make of it per
// request; and the HTML report of 100 drops with four graph images each.
#include "MonthOfEvents.h"
#include "MonthOfSamples.h"
#include "core/UserMessages.h"
#include "drops/DropHistory.h"
#include "drops/DropJson.h"
#include "drops/DropRecord.h"
#include "drops/DropRecordFile.h"
#include "drops/DropReport.h"
#include "drops/DropStore.h"
#include "webserver/DropMetrics.h"
#include "webserver/StatusJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// A month of a steady line: fixed sync rates, a drop of three samples every 2,592 samples (about
// every 7 hours), after which the line comes back at new rates.
QByteArray monthWithDrops() {
    QByteArray out;
    out.reserve(qsizetype(bench::kMonth) * 72);
    int connection = 0;
    for (int i = 0; i < bench::kMonth; ++i) {
        LineSample s = bench::sampleNumber(i);
        const int phase = i % 2592;
        if (phase == 0)
            ++connection;
        s.DataRateUp = 1024 + connection % 7;
        s.DataRateDown = 16000 + connection % 113;
        if (phase >= 2589)
            s.setZeroSample();
        out += DataRestoreFile::Line(bench::labelNumber(i), s);
        out += "\r\n";
    }
    return out;
}

struct MonthFile {
    MonthFile() {
        path = DataRestoreFile::PathIn(dir.path());
        QFile f(path);
        const QByteArray data = monthWithDrops();
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            qFatal("cannot write the benchmark file");
        bytes = data.size();
    }
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
};

MonthFile& monthFile() {
    static MonthFile file;
    return file;
}

void BM_DataFileBareReadParse(benchmark::State& state) {
    MonthFile& m = monthFile();
    for (auto _ : state) {
        const bool whole =
            DataRestoreFile::Restore(m.path, [](const QString& label, const LineSample& s) {
                benchmark::DoNotOptimize(label);
                benchmark::DoNotOptimize(s.User2Down);
            });
        if (!whole)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * m.bytes);
}
BENCHMARK(BM_DataFileBareReadParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the first start after an update does: the history read, the events found, the record
// written.
void BM_DropRecordFillFromMonth(benchmark::State& state) {
    MonthFile& m = monthFile();
    const QString record = DropRecordFile::PathIn(m.dir.path());
    size_t events = 0;
    for (auto _ : state) {
        QFile::remove(record);
        DropHistory::Result history;
        if (!DropHistory::read(m.path, 10, history) ||
            !DropRecordFile::Create(record, history.events))
            state.SkipWithError("fill failed");
        events = history.events.size();
    }
    state.counters["events"] = double(events);
    state.SetBytesProcessed(int64_t(state.iterations()) * m.bytes);
}
BENCHMARK(BM_DropRecordFillFromMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every start adds for the calendar: the month's history lines dated and their watched
// runs given to the days.
void BM_HistoryWatchedDays(benchmark::State& state) {
    MonthFile& m = monthFile();
    DropHistory history;
    if (!DropHistory::load(m.path, history))
        state.SkipWithError("the history did not read");
    const QDateTime lastWrite = QFileInfo(m.path).lastModified();
    DayCalendar calendar;
    for (auto _ : state)
        history.watchedInto(calendar, lastWrite, 10);
    const QDate today = lastWrite.date();
    const std::vector<DayCalendar::Day> days = calendar.days(today.addDays(-30), today, today);
    state.counters["days_watched"] = double(std::count_if(
        days.begin(), days.end(), [](const DayCalendar::Day& d) { return d.watchedSeconds > 0; }));
}
BENCHMARK(BM_HistoryWatchedDays)->Unit(benchmark::kMillisecond)->UseRealTime();

struct MonthRecord {
    explicit MonthRecord(bool dense) : path(DropRecordFile::PathIn(dir.path())) {
        if (!bench::writeMonthOfEvents(path, dense, QDateTime::currentDateTime()))
            qFatal("cannot write the benchmark record");
    }
    QTemporaryDir dir;
    QString path;
};

MonthRecord& monthRecord(bool dense) {
    static MonthRecord realistic(false), denseRecord(true);
    return dense ? denseRecord : realistic;
}

// A start: the record read into the index the program holds. Argument: 1 dense, 0 realistic.
void BM_DropRecordLoad(benchmark::State& state) {
    const MonthRecord& m = monthRecord(state.range(0) == 1);
    DropStore store;
    for (auto _ : state) {
        QStringList skipped;
        if (!store.load(m.path, skipped) || !skipped.isEmpty())
            state.SkipWithError("the record did not read");
    }
    state.counters["events"] = double(store.count());
    state.counters["bytes_per_event"] =
        double(store.bytesHeld()) / double(qMax<qsizetype>(1, store.count()));
}
BENCHMARK(BM_DropRecordLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each sample: the summary for now and its JSON for the live page, a second later each time.
void BM_DropRecordSummaryPerSample(benchmark::State& state) {
    const MonthRecord& m = monthRecord(state.range(0) == 1);
    DropStore store;
    QStringList skipped;
    if (!store.load(m.path, skipped))
        state.SkipWithError("the record did not read");
    QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        now = now.addSecs(1);
        benchmark::DoNotOptimize(DropJson::summary(store.summary(now)));
    }
    state.counters["events"] = double(store.count());
}
BENCHMARK(BM_DropRecordSummaryPerSample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each sample: the live page's calendar, the last 30 days as JSON, a second later each time.
void BM_DropCalendarPerSample(benchmark::State& state) {
    const MonthRecord& m = monthRecord(state.range(0) == 1);
    DropStore store;
    QStringList skipped;
    if (!store.load(m.path, skipped))
        state.SkipWithError("the record did not read");
    QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        now = now.addSecs(1);
        const QDate today = now.date();
        benchmark::DoNotOptimize(
            DropJson::calendar(store.calendar().days(today.addDays(-29), today, today)));
    }
    state.counters["events"] = double(store.count());
}
BENCHMARK(BM_DropCalendarPerSample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The daily trim of a month's record that has a day too many: the record rewritten without it,
// then read again. Argument: 1 dense, 0 realistic.
void BM_DropRecordDailyTrim(benchmark::State& state) {
    const bool dense = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = DropRecordFile::PathIn(dir.path());
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<DropEvent> events = bench::monthOfEvents(dense, now);
    // A day more at the start, at the same pace.
    const std::vector<DropEvent> dayBefore = bench::monthOfEvents(dense, now.addDays(-30));
    const size_t perDay = dayBefore.size() / 30;
    events.insert(events.begin(), dayBefore.end() - qsizetype(perDay), dayBefore.end());
    DropStore store;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        if (!DropRecordFile::Create(path, events))
            state.SkipWithError("the record could not be written");
        state.ResumeTiming();
        TrimBusy busy;
        QStringList skipped;
        if (!DropRecordFile::Trim(path, now.addDays(-30), busy) || !store.load(path, skipped))
            state.SkipWithError("the trim failed");
    }
    state.counters["events_kept"] = double(store.count());
}
BENCHMARK(BM_DropRecordDailyTrim)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class NoMessages : public UserMessages {
public:
    void inform(const QString&) override {}
    void error(const QString&) override {}
};

// What a request for /status.json or /metrics makes of the record, per request, after the
// record published the sample's board: 10 events against the dense month's 259,000.
// Argument: the number of events (10 or 259000).
void BM_StatusJsonAndDropMetrics(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<DropEvent> events = bench::monthOfEvents(true, QDateTime::currentDateTime());
    if (state.range(0) < qint64(events.size()))
        events.erase(events.begin(), events.end() - qsizetype(state.range(0)));
    if (!DropRecordFile::Create(DropRecordFile::PathIn(dir.path()), events))
        state.SkipWithError("the record could not be written");
    NoMessages messages;
    DropRecord record(messages);
    record.setFolder(dir.path());
    record.setIntervalSeconds(10);
    record.ensureStarted();
    record.publish(QDateTime::currentDateTime());
    const std::shared_ptr<const DropsBoard::Content> content = record.board().content();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string status = StatusJson::render(nullptr, content.get());
        std::string metrics;
        DropMetrics::render(metrics, *content);
        bytes = status.size() + metrics.size();
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(metrics);
    }
    state.counters["events"] = double(record.eventCount());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StatusJsonAndDropMetrics)->Arg(10)->Arg(259000)->Unit(benchmark::kMicrosecond);

void BM_DropReport100DropsWithImages(benchmark::State& state) {
    QTemporaryDir dir;
    DropReport::Input in;
    in.router = QStringLiteral("192.168.1.254");
    LineReading synced;
    synced.time = QDateTime::currentDateTime();
    synced.state = LineReading::State::Synced;
    synced.why = LineReading::Why::None;
    synced.sample = bench::sampleNumber(1);
    in.lastSynced = synced;
    in.now = QDateTime::currentDateTime();
    in.imageFolder = dir.path();
    // Four graph images per drop, of the size a captured graph has.
    QByteArray image(45 * 1024, Qt::Uninitialized);
    for (char& c : image)
        c = char(QRandomGenerator::global()->bounded(256));
    QDateTime t = in.now.addDays(-25);
    for (int i = 0; i < 100; ++i, t = t.addSecs(6 * 3600)) {
        DropEvent e = DropEvent::evenlySampled(DropEvent::Kind::Drop, {t, 6.1, 5.9, 1024, 16000},
                                               {t.addSecs(90), 6.0, 5.5, 1000, 15800}, 2, 30);
        for (const char* graph :
             {"NoiseMargin", "ConnectionSpeed", "Max Data Rate", "Line Attenuation"}) {
            const QString name = QStringLiteral("Ltrv-%1-%2.jpg").arg(graph).arg(i);
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
                qFatal("cannot write an image");
            e.images << name;
        }
        in.events.push_back(e);
    }
    const QString out = dir.filePath("report.html");
    qint64 size = 0;
    for (auto _ : state) {
        if (!DropReport::writeHtml(out, in))
            state.SkipWithError("report failed");
        size = QFileInfo(out).size();
    }
    state.counters["MB"] = double(size) / 1e6;
}
BENCHMARK(BM_DropReport100DropsWithImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
