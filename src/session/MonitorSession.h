#pragma once
// The monitor without its window: the sample and resume timers, run control, the graph set, the
// router page driver, the sample pipeline, the CSV log and the trim flag, wired together. It
// holds the pipeline steps that touch no widget and runs the data-file restore and trim; the
// window supplies the steps that show something.
#include "core/LineReading.h"
#include "core/LineSample.h"
#include "drops/DropEvent.h"
#include "health/LineHealth.h"
#include "monitor/MonitorState.h"
#include "monitor/RouterStatus.h"
#include "monitor/SamplePipeline.h"
#include "storage/CsvLog.h"
#include "storage/TrimBusy.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Browser;
class DropRecord;
class Clock;
class GraphSet;
class PageDriver;
class RunControl;
class Timer;
class UserMessages;
struct Settings;

class MonitorSession : public QObject {
    Q_OBJECT
public:
    using TimerFactory = std::function<std::unique_ptr<Timer>(int intervalMs, bool singleShot)>;

    // The pipeline steps that show something or belong to other features; an empty one is
    // skipped.
    struct ViewSteps {
        std::function<void()> CaptureAllGraphs;
        std::function<void()> ShowLostSyncIndicator;
        std::function<void(const QString& state)> IconNoise;
        std::function<bool()> WebImageBusy;
        std::function<void()> WriteWebImage;
        std::function<void()> UpdateLogStatus;
        std::function<void()> UpdateCaptureStatus;
    };

    MonitorSession(Settings& settings, Browser& browser, const Clock& clock, UserMessages& messages,
                   const TimerFactory& timers, QObject* parent = nullptr);
    ~MonitorSession() override;

    // Each feature fills in its own steps; they are read when the pipeline runs.
    ViewSteps& viewSteps() { return view_; }

    // The graphs come back from the data-restore file; a damaged line shows its error.
    void RestoreDataFile();
    // At start: that, when the settings keep the graphs' data and there is a file.
    void restoreAtStart();
    // The data-restore file trimmed to TrimDataFileDays of samples ("Trim Now", daily), and the
    // drop record to the same days.
    void TrimDataFileProc();
    // Runs a handler; an axis refusing its range ends it with the standard error box.
    void runGuarded(const std::function<void()>& handler);

    RunControl& run() { return *run_; }
    GraphSet& graphs() { return *graphs_; }
    PageDriver& driver() { return *driver_; }
    SamplePipeline& pipeline() { return *pipeline_; }
    CsvLog& log() { return log_; }
    TrimBusy& trimBusy() { return trimBusy_; }
    LineSample& sample() { return currentSample_; }
    Timer& sampleTimer() { return *sampleTimer_; }
    Timer& resumeTimer() { return *resumeTimer_; }
    // The drops, retrains and router restarts of the plotted samples.
    DropRecord& drops() { return *drops_; }

    // The drop record of the data file's folder, loaded if nothing has loaded it yet.
    DropRecord& loadedDrops();

    // Pages the four graphs to the points between two times (a drop), as the page buttons move
    // them. False when the graphs hold no point at or before from.
    bool showGraphsAt(const QDateTime& from, const QDateTime& to);

    // The last reading handed on (none before the first), and the last one with sync: what the
    // line showed when it was last read, for the views that must not show zeros as values.
    const std::optional<LineReading>& lastReading() const { return lastReading_; }
    const std::optional<LineReading>& lastSyncedReading() const { return lastSynced_; }
    // The router's state as the status bar tells it now (routerStateChanged tells changes).
    RouterStatus routerStatus() const;
    QString routerText() const;
    // The line's health as last judged: one verdict a quantity, in LineHealth's order; all
    // unknown before the first reading and after one that did not read the line.
    const std::vector<LineHealth::Verdict>& health() const { return health_; }

Q_SIGNALS:
    // A reading went through the pipeline and the drop record (plotted: the monitor was
    // Running and plotted it). The views that show the line take it from here, after the
    // session's own consumers; none of them depends on another having seen it first.
    void readingTaken(const LineReading& reading, bool plotted);
    // A drop began: the first reading without sync after one with sync. opening holds what is
    // known of it so far (its start bounds). Told once per drop.
    void eventStarted(const DropEvent& opening);
    // The record gained an event (a drop, retrain, restart or time not read that has ended).
    void eventEnded(const DropEvent& event);
    // What the record shows changed: an event ended, a trim, a load, or another sample of a
    // drop in progress (its length grows).
    void dropsChanged();
    // The router's answer or the line as last read changed; text is what the status bar says.
    void routerStateChanged(RouterStatus status, const QString& text);
    // The monitor was started, paused or stopped.
    void runStateChanged(MonitorState state);
    // A verdict on the line's health changed (judged after every reading and when the record
    // changes outside a reading).
    void healthChanged(const std::vector<LineHealth::Verdict>& verdicts);

private:
    SamplePipeline::Steps pipelineSteps();
    void handleReading(const LineReading& reading);
    void feedDrops(const LineReading& reading);
    // The record, told the folder and the sample interval now in force.
    DropRecord& dropsAsSet();
    // Keeps the digest of the damaged lines already told, for the settings file.
    void keepDamageTold();
    // Judges the line from the last reading and the record's last 7 days; tells a change.
    void judgeHealth();

    Settings& settings_;
    const Clock& clock_;
    UserMessages& messages_;
    LineSample currentSample_;
    std::unique_ptr<Timer> sampleTimer_, resumeTimer_;
    std::unique_ptr<RunControl> run_;
    std::unique_ptr<GraphSet> graphs_;
    std::unique_ptr<PageDriver> driver_;
    ViewSteps view_;
    std::unique_ptr<SamplePipeline> pipeline_;
    CsvLog log_;
    TrimBusy trimBusy_;
    std::unique_ptr<DropRecord> drops_;
    // When the newest point of the graphs was sampled: the labels carry no date.
    QDateTime newestPoint_;
    std::optional<LineReading> lastReading_, lastSynced_;
    std::vector<LineHealth::Verdict> health_;
};
