#include "session/MonitorSession.h"

#include "capture/CaptureFolder.h"
#include "charting/AxisRangeError.h"
#include "core/Clock.h"
#include "core/ProgramPaths.h"
#include "core/Timer.h"
#include "core/UserMessages.h"
#include "drops/DropHistory.h"
#include "drops/DropRecord.h"
#include "drops/LabelDates.h"
#include "graphs/GraphSet.h"
#include "monitor/PageDriver.h"
#include "monitor/RouterState.h"
#include "monitor/RunControl.h"
#include "storage/DataRestoreFile.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <malloc.h>
#include <optional>

namespace {

// Line ends in a file (a read error just gives the count so far).
qsizetype countLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qsizetype lines = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        lines += chunk.count('\n');
    }
    return lines + 1;
}

// The JPEG files in the capture folder (none when it does not exist).
QSet<QString> captureImages(const Settings& settings) {
    const QString folder = CaptureFolder::resolve(settings.Capture, ProgramPaths::programFolder());
    if (folder.isEmpty())
        return {};
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::NoSort);
    return QSet<QString>(names.begin(), names.end());
}

// The downstream line attenuation, from whichever user graph shows it (item 1 of the choice).
std::optional<double> attenuationDown(const LineSample& s, int user1Index, int user2Index) {
    constexpr int kLineAttenuation = 1;
    if (user1Index == kLineAttenuation && s.HasUser1)
        return s.User1Down;
    if (user2Index == kLineAttenuation && s.HasUser2)
        return s.User2Down;
    return std::nullopt;
}

} // namespace

MonitorSession::MonitorSession(Settings& settings, Browser& browser, const Clock& clock,
                               UserMessages& messages, const TimerFactory& timers, QObject* parent)
    : QObject(parent), settings_(settings), clock_(clock), messages_(messages) {
    sampleTimer_ = timers(30000, false);
    resumeTimer_ = timers(120000, false);
    run_ = std::make_unique<RunControl>(browser, *sampleTimer_, *resumeTimer_, settings_, clock_);
    graphs_ = std::make_unique<GraphSet>(settings_, messages_, *run_);
    driver_ = std::make_unique<PageDriver>(browser, *run_, settings_, currentSample_, clock_);
    // Tries a router that cannot be reached before the first start again.
    driver_->setRetryTimer(timers(30000, true));
    // Gives up on a page the router does not answer.
    driver_->setDeadlineTimer(timers(30000, true));
    pipeline_ = std::make_unique<SamplePipeline>(settings_, currentSample_, pipelineSteps());
    drops_ = std::make_unique<DropRecord>(messages_);
    drops_->setDamageTold(settings_.DropDamageTold);
    health_ = LineHealth::assess({});

    sampleTimer_->setHandler([this] { runGuarded([this] { run_->Timer1Timer(); }); });
    resumeTimer_->setHandler([this] { runGuarded([this] { run_->Timer5Timer(); }); });
    connect(run_.get(), &RunControl::rateTextsCleared, this, [this] {
        currentSample_.DataRateUpText.clear();
        currentSample_.DataRateDownText.clear();
    });
    // A pause or a stop: nobody watches the line until the next reading.
    connect(run_.get(), &RunControl::stateChanged, this, [this](MonitorState state) {
        if (state != MonitorState::Running)
            drops_->unwatched();
        Q_EMIT runStateChanged(state);
    });
    RouterState& router = driver_->routerState();
    const auto tellRouterState = [this, &router] {
        Q_EMIT routerStateChanged(router.status(), router.text());
    };
    connect(&router, &RouterState::statusChanged, this, tellRouterState);
    connect(&router, &RouterState::textChanged, this, tellRouterState);
    connect(run_.get(), &RunControl::lostSyncPendingCleared, this,
            [this] { pipeline_->LostSyncPending = false; });
    connect(driver_.get(), &PageDriver::pageReady, this,
            [this](const LineReading& reading) { runGuarded([&] { handleReading(reading); }); });
    connect(driver_.get(), &PageDriver::documentReadFailed, this,
            [this](const QString& message) { messages_.error(message); });
}

MonitorSession::~MonitorSession() = default;

RouterStatus MonitorSession::routerStatus() const {
    return driver_->routerState().status();
}

QString MonitorSession::routerText() const {
    return driver_->routerState().text();
}

// The steps read view_ when they run, so the window may supply its steps after construction.
SamplePipeline::Steps MonitorSession::pipelineSteps() {
    SamplePipeline::Steps steps;
    steps.SetLabelSpacing = [this](bool dateStamp) { graphs_->SetLabelSpacing(dateStamp); };
    steps.PointLabel = &GraphSet::PointLabel;
    steps.AppendSample = [this](const QString& L, const QString& W, const LineSample& S) {
        graphs_->AppendSample(L, W, S);
    };
    steps.PointCount = [this] { return graphs_->PointCount(); };
    steps.CaptureAllGraphs = [this] {
        if (!view_.CaptureAllGraphs)
            return;
        // The images this capture wrote belong to the drop the sample may be part of.
        const QSet<QString> before = captureImages(settings_);
        view_.CaptureAllGraphs();
        QStringList written;
        for (const QString& name : captureImages(settings_))
            if (!before.contains(name))
                written << name;
        written.sort();
        drops_->addImages(written);
    };
    steps.ShowLostSyncIndicator = [this] {
        if (view_.ShowLostSyncIndicator)
            view_.ShowLostSyncIndicator();
    };
    steps.IconNoise = [this](const QString& state) {
        if (view_.IconNoise)
            view_.IconNoise(state);
    };
    steps.WebImageBusy = [this] { return view_.WebImageBusy && view_.WebImageBusy(); };
    steps.WriteWebImage = [this] {
        if (view_.WriteWebImage)
            view_.WriteWebImage();
    };
    steps.TrimBusy = [this] { return trimBusy_.isSet(); };
    steps.AppendDataLine = [this](const QString& L, const LineSample& S) {
        // A failed write loses this line only; the graphs and the log go on.
        (void)DataRestoreFile::Append(DataRestoreFile::PathIn(settings_.DataFileFolder), L, S);
    };
    steps.WriteLogRow = [this](const QDateTime& t, const LineSample& S) {
        // A failed write loses this row only; a pending header waits for the next one.
        (void)log_.WriteRow(settings_.LogFile,
                            LogLine(t, S, settings_.LogDateFormat, settings_.LogTab));
    };
    steps.UpdateLogStatus = [this] {
        if (view_.UpdateLogStatus)
            view_.UpdateLogStatus();
    };
    steps.UpdateCaptureStatus = [this] {
        if (view_.UpdateCaptureStatus)
            view_.UpdateCaptureStatus();
    };
    return steps;
}

void MonitorSession::RestoreDataFile() {
    const QString path = DataRestoreFile::PathIn(settings_.DataFileFolder);
    // Room for the whole history and a day of live samples, so the series never regrow.
    graphs_->Reserve(countLines(path) + 8640);
    QString error;
    DropHistory history;
    if (!DataRestoreFile::Restore(
            path,
            [this, &history](const QString& label, const LineSample& s) {
                currentSample_ = s;
                // The web image labels each point with its own time, as the graphs do.
                graphs_->AppendSample(label, GraphSet::WebLabelOf(label), s);
                history.add(label, s);
            },
            &error))
        messages_.error(error);
    if (graphs_->PointCount() > 0)
        newestPoint_ = QFileInfo(path).lastModified();
    // The same read fills a missing drop record and finds a drop that was in progress.
    dropsAsSet().startFrom(history, QFileInfo(path).lastModified());
    keepDamageTold();
    // The live page and /drops.csv show the record from the start, not from the first reading,
    // which a router that does not answer may never give.
    drops_->publish(clock_.now());
    history = {};
    // The history's lines and the record's scan were held only for the start: their freed
    // memory goes back to the system instead of staying with the process for weeks.
    malloc_trim(0);
}

void MonitorSession::restoreAtStart() {
    if (settings_.Restore && QFileInfo::exists(DataRestoreFile::PathIn(settings_.DataFileFolder)))
        RestoreDataFile();
}

// Every consumer gets the reading as a value, in this one order: the pipeline (graphs, captures,
// tray picture, web image, data file, log), the drop record, then the views.
void MonitorSession::handleReading(const LineReading& reading) {
    const bool running = run_->state() == MonitorState::Running;
    const bool plotted = running && driver_->StatsParsed;
    const int points = graphs_->PointCount();
    // Set first: the pipeline's view steps ask what this reading was.
    lastReading_ = reading;
    if (reading.state == LineReading::State::Synced)
        lastSynced_ = reading;
    pipeline_->Run(reading.time, clock_.now(), running, driver_->StatsParsed);
    if (graphs_->PointCount() > points)
        newestPoint_ = reading.time;
    // Every plotted reading, an unread one included: the record tells them apart.
    if (plotted)
        feedDrops(reading);
    judgeHealth();
    Q_EMIT readingTaken(reading, plotted);
}

// Constant work a reading: the summary's week is a few searches in the record's index.
void MonitorSession::judgeHealth() {
    LineHealth::Input in;
    in.daysJudged = 7;
    // A reading that did not read the line judges nothing: its zeros are no margin and no
    // attenuation, and while the router is silent the line is not known, whatever last week's
    // drops were.
    if (lastReading_ && lastReading_->isRead()) {
        const LineReading& r = *lastReading_;
        in.state = r.state;
        in.noiseMarginDownDb = r.sample.NoiseMarginDown;
        in.rateDownKbps = r.sample.DataRateDown;
        in.attenuationDownDb = attenuationDown(r.sample, settings_.User1, settings_.User2);
        in.dropsPerDay = drops_->events().summary(clock_.now()).week.count / double(in.daysJudged);
    }
    std::vector<LineHealth::Verdict> verdicts = LineHealth::assess(in);
    if (verdicts == health_)
        return;
    health_ = std::move(verdicts);
    Q_EMIT healthChanged(health_);
}

DropRecord& MonitorSession::dropsAsSet() {
    drops_->setFolder(settings_.DataFileFolder);
    drops_->setIntervalSeconds(settings_.Sample);
    return *drops_;
}

void MonitorSession::keepDamageTold() {
    settings_.DropDamageTold = drops_->damageTold();
}

void MonitorSession::feedDrops(const LineReading& reading) {
    const bool wasDown = drops_->inDrop();
    const std::vector<DropEvent> ended = dropsAsSet().feed(reading);
    keepDamageTold();
    for (const DropEvent& event : ended)
        Q_EMIT eventEnded(event);
    if (!wasDown)
        if (const std::optional<DropEvent> opening = drops_->openDrop())
            Q_EMIT eventStarted(*opening);
    // While the line is down every sample changes how long it has been down.
    if (!ended.empty() || wasDown || drops_->inDrop())
        Q_EMIT dropsChanged();
}

DropRecord& MonitorSession::loadedDrops() {
    const qsizetype events = drops_->eventCount();
    dropsAsSet().ensureStarted();
    keepDamageTold();
    if (drops_->eventCount() != events) {
        Q_EMIT dropsChanged();
        judgeHealth();
    }
    return *drops_;
}

bool MonitorSession::showGraphsAt(const QDateTime& from, const QDateTime& to) {
    const LabelStore& labels = graphs_->labels();
    const qsizetype count = std::min<qsizetype>(labels.size(), graphs_->PointCount());
    const auto labelAt = [&labels](qsizetype i) { return labels.at(i); };
    const std::optional<qsizetype> first =
        LabelDates::pointAtOrBefore(count, labelAt, newestPoint_, from);
    if (!first)
        return false;
    const qsizetype last =
        LabelDates::pointAtOrBefore(count, labelAt, newestPoint_, to).value_or(*first);
    graphs_->showPoints(*first, std::max(*first, last));
    return true;
}

void MonitorSession::TrimDataFileProc() {
    QString error;
    if (!DataRestoreFile::Trim(DataRestoreFile::PathIn(settings_.DataFileFolder), settings_.Sample,
                               settings_.TrimDataFileDays, trimBusy_, &error))
        messages_.inform(error);
    const qsizetype events = drops_->eventCount();
    dropsAsSet().trim(settings_.TrimDataFileDays, clock_.now());
    keepDamageTold();
    if (drops_->eventCount() != events)
        Q_EMIT dropsChanged();
    judgeHealth();
}

// A handler whose error nothing else catches ends there and shows the standard error box.
void MonitorSession::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AxisRangeError& e) {
        messages_.error(e.message());
    }
}
