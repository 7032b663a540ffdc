// Opening the Line Drops window, to the first paint of its table: on 1,000 drops in memory, and
// on a record file of 259,000 events (a month with an event at every 10 s sample), read as the
// program reads its record. Target: under 100 ms for both.
#include "MonthOfEvents.h"
#include "app/drops/LineDropsWindow.h"
#include "drops/DropEventList.h"
#include "drops/DropStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::vector<DropEvent> thousandDrops(const QDateTime& now) {
    std::vector<DropEvent> events;
    QDateTime t = now.addDays(-60);
    for (int i = 0; i < 1000; ++i) {
        const DropEvent::Kind kind = i % 7 == 0 ? DropEvent::Kind::Retrain : DropEvent::Kind::Drop;
        DropEvent e = DropEvent::evenlySampled(
            kind, {t, 6.1 + i % 5, 5.4 + i % 3, 1100.0 + i % 40, 17000.0 + i % 900},
            {t.addSecs(30 * (1 + i % 20)), 6.3, 5.9, 1090, 16800},
            kind == DropEvent::Kind::Drop ? 1 + i % 20 : 0, 30);
        if (i % 3 == 0)
            e.images = {QStringLiteral("Ltrv-NoiseMargin-%1.jpg").arg(i),
                        QStringLiteral("Ltrv-SyncRate-%1.jpg").arg(i)};
        events.push_back(e);
        t = t.addSecs(60 * 60 * 60 / 40); // about 17 a day over the two months
    }
    return events;
}

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void openWindow(benchmark::State& state, const DropEvents& events, const QDateTime& now) {
    for (auto _ : state) {
        LineDropsWindow window;
        PaintWatch watch;
        window.table()->viewport()->installEventFilter(&watch);
        window.setEvents(&events, now);
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!watch.painted && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!watch.painted)
            state.SkipWithError("the table was never painted");
        state.PauseTiming();
        window.hide();
        window.table()->viewport()->removeEventFilter(&watch);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenLineDropsWindow1000(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::vector<DropEvent> events = thousandDrops(now);
    openWindow(state, DropEventList(events), now);
}
BENCHMARK(BM_OpenLineDropsWindow1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLineDropsWindowOnRecordOf259000(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTime();
    QTemporaryDir dir;
    const QString path = DropRecordFile::PathIn(dir.path());
    if (!bench::writeMonthOfEvents(path, true, now)) {
        state.SkipWithError("the record could not be written");
        return;
    }
    DropStore store;
    QStringList skipped;
    if (!store.load(path, skipped) || store.count() != 259'000) {
        state.SkipWithError("the record did not read back");
        return;
    }
    openWindow(state, store, now);
    state.counters["index_bytes_per_event"] = double(store.bytesHeld()) / double(store.count());
}
BENCHMARK(BM_OpenLineDropsWindowOnRecordOf259000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
