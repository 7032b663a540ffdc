// The monitor session hands the drop record every plotted sample, the images captured for it,
// the history of the graph data file at start and the daily trim; the graphs, the web chart's
// labels among them, come back from that file.
#include "session/MonitorSession.h"

#include "drops/DropRecord.h"
#include "drops/DropRecordFile.h"
#include "graphs/GraphSet.h"
#include "monitor/RunControl.h"
#include "storage/DataRestoreFile.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeTimer.h"
#include "RecordingMessages.h"
#include "TestFiles.h"
#include "monitor/FakeBrowser.h"

namespace {

class MonitorSessionDrops : public ::testing::Test {
protected:
    MonitorSessionDrops() {
        settings = Settings::defaults(home.path(), clock.now(), QSize());
        settings.Restore = true;
        settings.Capture = home.filePath("Capture");
        QDir().mkpath(settings.Capture);
    }

    std::unique_ptr<MonitorSession> makeSession() {
        auto s =
            std::make_unique<MonitorSession>(settings, browser, clock, messages, [](int ms, bool) {
                return std::make_unique<FakeTimer>(ms);
            });
        s->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        return s;
    }

    enum class Page { Synced, NoSync, NotRouter };
    // One sample 30 s after the last: the statistics page with sync or without, or a page
    // without the statistics.
    void sample(Page page) {
        clock.advanceSecs(30);
        // The router's uptime runs with the clock, as a real router's does.
        uptime += 30;
        browser.loadPage(page == Page::NotRouter
                             ? QStringLiteral("<html><body>Not the router</body></html>")
                             : statsPage(page == Page::Synced, uptime));
    }
    void sample(bool sync) { sample(sync ? Page::Synced : Page::NoSync); }

    QString recordPath() const { return DropRecordFile::PathIn(settings.DataFileFolder); }
    DropRecordFile::Contents record() const {
        DropRecordFile::Contents c;
        EXPECT_TRUE(DropRecordFile::Read(recordPath(), c));
        return c;
    }

    QTemporaryDir home;
    FakeClock clock;
    qint64 uptime = 90061;
    FakeBrowser browser;
    RecordingMessages messages;
    Settings settings;
};

TEST_F(MonitorSessionDrops, PlottedSamplesAndCapturedImagesReachTheRecord) {
    auto session = makeSession();
    int capture = 0;
    session->viewSteps().CaptureAllGraphs = [&] {
        writeFile(
            QDir(settings.Capture).filePath(QString("Ltrv-NoiseMargin-%1.jpg").arg(++capture)),
            "jpeg");
    };
    settings.LostSync = true;
    session->run().btnRunClick(); // asks for the first page at once
    for (bool sync : {true, true, true, false, false, true}) {
        sample(sync);
        session->run().Timer1Timer(); // the next tick asks for the next page
    }

    const DropRecordFile::Contents c = record();
    ASSERT_EQ(c.events.size(), 1u);
    const DropEvent& e = c.events[0];
    EXPECT_EQ(e.kind, DropEvent::Kind::Drop);
    EXPECT_EQ(e.samplesDown, 2);
    EXPECT_EQ(e.durationSeconds, 90);
    EXPECT_EQ(e.lostMinSeconds, 30);
    EXPECT_EQ(e.lostMaxSeconds, 90);
    EXPECT_GT(e.before.rateDown, 100.0);
    EXPECT_EQ(e.images, QStringList{"Ltrv-NoiseMargin-1.jpg"});
    EXPECT_EQ(session->drops().eventCount(), 1);
}

// Pages without the statistics are plotted as zeros, as they always were, but the record tells
// them for what they are: the router was not read, the line did not drop.
TEST_F(MonitorSessionDrops, PagesWithoutTheStatisticsAreNoDrop) {
    auto session = makeSession();
    std::vector<LineReading::State> handed;
    QObject::connect(session.get(), &MonitorSession::readingTaken,
                     [&](const LineReading& r, bool) { handed.push_back(r.state); });
    session->run().btnRunClick();
    for (Page page : {Page::Synced, Page::NotRouter, Page::NotRouter, Page::Synced}) {
        sample(page);
        session->run().Timer1Timer();
    }
    const DropRecordFile::Contents c = record();
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_EQ(c.events[0].kind, DropEvent::Kind::NoReading);
    EXPECT_EQ(c.events[0].why, LineReading::Why::OtherPage);
    EXPECT_EQ(c.events[0].lostMaxSeconds, 0);
    using S = LineReading::State;
    EXPECT_EQ(handed, (std::vector<S>{S::Synced, S::NotRead, S::NotRead, S::Synced}));
    ASSERT_TRUE(session->lastSyncedReading());
    EXPECT_EQ(session->lastSyncedReading()->sample.DataRateDown, 15623);
    // The graphs still show the outage as zeros.
    EXPECT_EQ(session->graphs().PointCount(), 4);
}

// Listeners learn of a drop from its first sample without sync and of each event when it ends,
// once each: a silence inside the drop and further samples without sync tell nothing new.
TEST_F(MonitorSessionDrops, TheSessionTellsEachEventsStartAndEndOnce) {
    auto session = makeSession();
    std::vector<QString> told;
    QObject::connect(session.get(), &MonitorSession::eventStarted, [&](const DropEvent& e) {
        told.push_back(QStringLiteral("started %1 from %2")
                           .arg(DropEvent::kindName(e.kind), e.startLatest.toString("hh:mm:ss")));
    });
    QObject::connect(session.get(), &MonitorSession::eventEnded, [&](const DropEvent& e) {
        told.push_back(QStringLiteral("ended %1").arg(DropEvent::kindName(e.kind)));
    });
    session->run().btnRunClick();
    const QString firstNoSync = clock.now().addSecs(60).toString("hh:mm:ss");
    for (Page page : {Page::Synced, Page::NoSync, Page::NoSync, Page::NotRouter, Page::NoSync,
                      Page::Synced, Page::Synced, Page::NotRouter, Page::Synced}) {
        sample(page);
        session->run().Timer1Timer();
    }
    EXPECT_EQ(told, (std::vector<QString>{QStringLiteral("started drop from %1").arg(firstNoSync),
                                          "ended drop", "ended no_reading"}));
}

TEST_F(MonitorSessionDrops, ADropInTheGraphDataFileEndsAfterTheRestart) {
    const QString dataFile = DataRestoreFile::PathIn(settings.DataFileFolder);
    LineSample good;
    good.NoiseMarginDown = 6;
    good.DataRateDown = 16000;
    good.HasNoiseMargin = good.HasDataRate = true;
    LineSample none;
    const QDateTime t = clock.now();
    writeFile(dataFile,
              DataRestoreFile::Line(t.addSecs(-60).toString(" hh:mm:ss "), good) + "\r\n" +
                  DataRestoreFile::Line(t.addSecs(-30).toString(" hh:mm:ss "), none) + "\r\n");
    QFile f(dataFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t.addSecs(-29), QFileDevice::FileModificationTime));
    f.close();

    auto session = makeSession();
    session->RestoreDataFile();
    EXPECT_TRUE(session->drops().inDrop());
    EXPECT_TRUE(record().events.empty());
    // The web pages show the record as it is from the start, before any reading (a router that
    // does not answer gives none): the summary, and the record file with its header.
    const auto board = session->drops().board().content();
    EXPECT_NE(board->summaryJson, "null");
    ASSERT_TRUE(board->csvFile);
    QByteArray served;
    ASSERT_TRUE(board->csvFile->read(0, board->csvFile->size(), served));
    EXPECT_TRUE(served.startsWith(DropRecordFile::Header())) << served.toStdString();
    session->run().btnRunClick();
    sample(true);
    const DropRecordFile::Contents c = record();
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_EQ(c.events[0].before.time, t.addSecs(-60));
    EXPECT_EQ(c.events[0].after.time, t.addSecs(30));
}

// Each restored point keeps its own time on the web chart (noise.jpg), as on the graphs, with
// or without the date stamp; not the time of the restart.
TEST_F(MonitorSessionDrops, RestoredPointsKeepTheirTimesOnTheWebChart) {
    LineSample good;
    good.NoiseMarginDown = 6;
    good.DataRateDown = 16000;
    good.HasNoiseMargin = good.HasDataRate = true;
    const QDateTime t = clock.now();
    const QString labels[] = {GraphSet::PointLabel(t.addSecs(-900), false),
                              GraphSet::PointLabel(t.addSecs(-450), true),
                              GraphSet::PointLabel(t.addSecs(-15), false)};
    QByteArray lines;
    for (const QString& label : labels)
        lines += DataRestoreFile::Line(label, good) + "\r\n";
    writeFile(DataRestoreFile::PathIn(settings.DataFileFolder), lines);

    auto session = makeSession();
    session->RestoreDataFile();
    const GraphSet& graphs = session->graphs();
    ASSERT_EQ(graphs.PointCount(), 3);
    const QDateTime times[] = {t.addSecs(-900), t.addSecs(-450), t.addSecs(-15)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(graphs.webLabels().at(i), GraphSet::WebLabel(times[i])) << i;
        EXPECT_EQ(session->graphs().chart(GraphSet::Chart5).series(1).label(i),
                  GraphSet::WebLabel(times[i]))
            << i;
    }
}

TEST_F(MonitorSessionDrops, TheDailyTrimTrimsTheRecordToTheSameDays) {
    settings.TrimDataFileDays = 3;
    writeFile(recordPath(), DropRecordFile::Csv({[&] {
                  DropEvent e;
                  e.before.time = clock.now().addDays(-5);
                  e.after.time = clock.now().addDays(-5).addSecs(60);
                  return e;
              }()}));
    auto session = makeSession();
    session->TrimDataFileProc();
    EXPECT_EQ(readFile(recordPath()), DropRecordFile::Csv({}));
}

} // namespace
