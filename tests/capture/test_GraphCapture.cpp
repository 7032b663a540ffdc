/*
 * Drives GraphCapture through CaptureFixture: each test sets the fixture's settings, pageSize or
 * activeTab, calls make(), runs a capture and checks the files written into dir, the status text,
 * and the messages and highlight count recorded. Together the tests cover saving all four graphs
 * or the visible one, failure reporting by trigger, refused file names, capture at close, Save As
 * and copying to the clipboard.
 */
#include "CaptureFixture.h"
#include "TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>

namespace {

// Names built from the Ltrv- prefix, the chart name and the fixture's fixed time, in the order
// compared with files().
const QStringList kAllFour = {QStringLiteral("Ltrv-ConnectionSpeed-20210302-091500.jpg"),
                              QStringLiteral("Ltrv-Line Attenuation-20210302-091500.jpg"),
                              QStringLiteral("Ltrv-Max Data Rate-20210302-091500.jpg"),
                              QStringLiteral("Ltrv-NoiseMargin-20210302-091500.jpg")};

TEST_F(CaptureFixture, AllGraphsWritesFourBaselineImagesAtThePageSize) {
    auto capture = make();
    // The return value counts the images written.
    EXPECT_EQ(capture.CaptureAllGraphs(), 4);
    EXPECT_EQ(files(), kAllFour);
    for (const QString& name : kAllFour) {
        const QByteArray bytes = readFile(dir.filePath(name));
        EXPECT_TRUE(isBaselineJpeg(bytes)) << name.toStdString();
        EXPECT_EQ(QImageReader(dir.filePath(name)).size(), pageSize) << name.toStdString();
    }
    // After a success the status lists files in place of the empty-folder text.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Capture folder:  "))) << status.toStdString();
    EXPECT_NE(status, QStringLiteral("Capture folder:  [no files]"));
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(CaptureFixture, AWindowNeverShownRendersAtTheFallbackSize) {
    // An empty page size stands for a window never shown, so the image is rendered at
    // FallbackSize.
    pageSize = QSize();
    auto capture = make();
    ASSERT_TRUE(capture.CaptureVisibleGraph());
    EXPECT_EQ(QImageReader(dir.filePath(files().value(0))).size(), GraphCapture::FallbackSize);
}

TEST_F(CaptureFixture, AFailedSaveEndsTheGroupWithOneMessageNamingTheFile) {
    // The second image's name is taken by a folder: the first is written, the rest skipped.
    const QString blocked = dir.filePath(kAllFour[0]);
    // A folder under the ConnectionSpeed name makes that save fail; only the NoiseMargin image,
    // saved before it, is written.
    ASSERT_TRUE(QDir().mkdir(blocked));
    auto capture = make();
    EXPECT_EQ(capture.CaptureAllGraphs(), 1);
    EXPECT_EQ(files(), QStringList{kAllFour[3]});
    ASSERT_EQ(messages.informed.size(), 1);
    // Only the start is compared, since the message may carry more after the part notSavedMessage
    // gives for the path.
    EXPECT_TRUE(messages.informed[0].startsWith(GraphCapture::notSavedMessage(blocked, {})))
        << messages.informed[0].toStdString();
}

TEST_F(CaptureFixture, AutomaticCapturesReportAFailureOnceUntilOneSucceeds) {
    settings.Capture = dir.filePath(QStringLiteral("gone"));
    auto capture = make();
    // Automatic captures into a missing folder report once, however many fail in a row.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(capture.CaptureAllGraphs(GraphCapture::Trigger::Automatic), 0);
    EXPECT_EQ(messages.informed, QStringList{GraphCapture::missingFolderMessage(settings.Capture)});
    // The status field says why nothing was captured.
    EXPECT_EQ(status, "Capture folder not found: " + QDir::toNativeSeparators(settings.Capture));

    // Once the folder is back a capture succeeds, and the next failure is reported again.
    ASSERT_TRUE(QDir().mkdir(settings.Capture));
    // A success rearms the report, so the next automatic failure adds a second message.
    EXPECT_EQ(capture.CaptureAllGraphs(GraphCapture::Trigger::Automatic), 4);
    ASSERT_TRUE(QDir(settings.Capture).removeRecursively());
    capture.CaptureAllGraphs(GraphCapture::Trigger::Automatic);
    EXPECT_EQ(messages.informed.size(), 2);

    // By hand every failure is reported.
    capture.CaptureAllGraphs();
    EXPECT_EQ(messages.informed.size(), 3);
}

TEST_F(CaptureFixture, RefusedPrefixOrDateFormatWritesNothingOutsideTheFolder) {
    const struct {
        const char* prefix;
        const char* format;
    } cases[] = {{"../", "yyyymmdd-hhmmss"}, {"Ltrv-", "yyyy/mm/dd"}};
    QDir(dir.path()).mkdir(QStringLiteral("inner"));
    settings.Capture = dir.filePath(QStringLiteral("inner"));
    for (const auto& c : cases) {
        messages.informed.clear();
        settings.ImagePrefix = QString::fromUtf8(c.prefix);
        settings.ImageDateFormat = QString::fromUtf8(c.format);
        auto capture = make();
        EXPECT_EQ(capture.CaptureAllGraphs(), 0);
        EXPECT_EQ(messages.informed.size(), 1) << c.prefix << c.format;
        EXPECT_TRUE(files().isEmpty());
        EXPECT_TRUE(
            QDir(settings.Capture).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(CaptureFixture, CloseCapturesQuietlyAfterMoreThanTwoSamples) {
    auto capture = make();
    settings.OnClose = false;
    // Nothing is saved at close while OnClose is off, or with 2 samples or fewer; 3 is enough. A
    // failure at close adds no message.
    capture.CaptureAtClose(20);
    EXPECT_TRUE(files().isEmpty());
    settings.OnClose = true;
    capture.CaptureAtClose(2);
    EXPECT_TRUE(files().isEmpty());
    capture.CaptureAtClose(3);
    EXPECT_EQ(files(), kAllFour);

    settings.Capture = dir.filePath(QStringLiteral("gone"));
    capture.CaptureAtClose(3);
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(CaptureFixture, VisibleGraphByTab) {
    const struct {
        int tab;
        const char* file;
    } cases[] = {{1, "Ltrv-Noise Margin-20210302-091500.jpg"},
                 {2, "Ltrv-Connection Speed-20210302-091500.jpg"},
                 {3, "Ltrv-Max Data Rate-20210302-091500.jpg"},
                 {4, "Ltrv-Line Attenuation-20210302-091500.jpg"}};
    auto capture = make();
    for (const auto& c : cases) {
        activeTab = c.tab;
        EXPECT_TRUE(capture.CaptureVisibleGraph());
        EXPECT_TRUE(files().contains(QString::fromUtf8(c.file))) << c.file;
    }
    EXPECT_EQ(files().size(), 4);
    // Tabs outside 1 to 4 map to Chart1.
    EXPECT_EQ(GraphCapture::chartForTab(0), GraphSet::Chart1);
    EXPECT_EQ(GraphCapture::chartForTab(5), GraphSet::Chart1);
}

TEST_F(CaptureFixture, VisibleGraphWithoutAFolderAsksForOne) {
    for (const QString& folder : {QString(), dir.filePath(QStringLiteral("gone"))}) {
        settings.Capture = folder;
        messages.informed.clear();
        highlights = 0;
        auto capture = make();
        // Both an empty setting and a missing folder refuse the capture, ask for a folder once and
        // highlight once.
        EXPECT_FALSE(capture.CaptureVisibleGraph());
        EXPECT_EQ(messages.informed, QStringList{GraphCapture::selectFolderMessage()});
        EXPECT_EQ(highlights, 1);
    }
}

TEST_F(CaptureFixture, SaveAsWritesTheChosenNameOrNothingOnCancel) {
    auto capture = make();
    QString offered;
    EXPECT_FALSE(capture.SaveVisibleGraphAs([&](const QString& start) {
        offered = start;
        return QString();
    }));
    // The chooser is offered the capture folder; an empty answer counts as cancel and writes
    // nothing.
    EXPECT_EQ(offered, dir.path());
    EXPECT_TRUE(files().isEmpty());

    const QString chosen = dir.filePath(QStringLiteral("mine.jpg"));
    EXPECT_TRUE(capture.SaveVisibleGraphAs([&](const QString&) { return chosen; }));
    EXPECT_TRUE(isBaselineJpeg(readFile(chosen)));

    // A failure goes to the standard error box.
    EXPECT_FALSE(capture.SaveVisibleGraphAs(
        [&](const QString&) { return dir.filePath(QStringLiteral("gone/x.jpg")); }));
    // A failed write goes to errors, not to the informed messages.
    EXPECT_EQ(messages.errors.size(), 1);
}

TEST_F(CaptureFixture, CopyPutsTheGraphOnTheClipboardOnGraphTabsOnly) {
    auto capture = make();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // Tab 0 is not a graph tab, so the clipboard keeps its text.
    activeTab = 0;
    capture.CopyVisibleGraph();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    activeTab = 2;
    capture.CopyVisibleGraph();
    EXPECT_EQ(clipboard->image().size(), pageSize);
}

} // namespace
