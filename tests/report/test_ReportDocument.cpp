// The report to the provider as written: the period's events and no others, the health judged
// from the last reading with sync, the letter on page one as the user left it, the page size by
// the locale, the graph images two to a page with the missing ones named, and the HTML report
// by its name.
#include "report/ReportDocument.h"

#include "report/CalendarPainter.h"
#include "report/ComplaintLetter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PdfText.h"
#include "TestFiles.h"

namespace {

const ReportPeriod kNovember{QDate(2026, 11, 1), QDate(2026, 11, 30)};

QDateTime local(int month, int day, int h, int m, int s = 0) {
    return QDateTime(QDate(2026, month, day), QTime(h, m, s));
}

DropSide side(const QDateTime& t) {
    return {t, 6.3, 6.1, 1100, 17000};
}

// A drop with readings without sync a minute apart from a minute after from.
DropEvent drop(const QDateTime& from, int minutes, DropEvent::Kind kind = DropEvent::Kind::Drop) {
    const int down = kind == DropEvent::Kind::Drop ? minutes - 1 : 0;
    return DropEvent::evenlySampled(kind, side(from), side(from.addSecs(60LL * minutes)), down, 60);
}

DropEvent unread(const QDateTime& from, int minutes) {
    DropEvent e = drop(from, minutes, DropEvent::Kind::NoReading);
    e.samplesUnread = minutes - 1;
    e.unknownSeconds = e.durationSeconds;
    e.why = LineReading::Why::NotResponding;
    return e;
}

LineReading lastSynced(double marginDown, double user1Down, double user2Down) {
    LineSample s;
    s.HasNoiseMargin = s.HasDataRate = s.HasUser1 = s.HasUser2 = true;
    s.NoiseMarginUp = 6.0;
    s.NoiseMarginDown = marginDown;
    s.DataRateUp = 1100;
    s.DataRateDown = 17000;
    s.User1Up = 1200;
    s.User1Down = user1Down;
    s.User2Up = 20;
    s.User2Down = user2Down;
    return LineReading::ofPage(local(11, 30, 22, 0), s);
}

// Events just inside and just outside both ends of November, by the local date of the reading
// with sync before each.
std::vector<DropEvent> edgeEvents() {
    return {drop(local(10, 31, 23, 58), 5),
            drop(local(11, 1, 0, 0, 30), 3),
            unread(local(11, 12, 4, 0), 6),
            drop(local(11, 12, 9, 15), 41),
            drop(local(11, 20, 17, 0), 2, DropEvent::Kind::Retrain),
            drop(local(11, 30, 23, 59), 4),
            drop(local(12, 1, 0, 0, 10), 2)};
}

QString stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class ReportDocumentTest : public ::testing::Test {
protected:
    ReportDocumentTest() {
        DropReport::Input report;
        report.router = QStringLiteral("192.168.1.254");
        report.lastSynced = lastSynced(2.4, 18000, 63.5);
        report.user1Name = QStringLiteral("Max Data Rate");
        report.user2Name = QStringLiteral("Line Attenuation");
        report.events = edgeEvents();
        report.now = local(12, 2, 9, 0);
        report.imageFolder = dir.filePath(QStringLiteral("Capture"));
        // The long drop has one image still there and one deleted since.
        report.events[3].images = {QStringLiteral("Ltrv-NoiseMargin-20261112-091600.jpg"),
                                   QStringLiteral("Ltrv-ConnectionSpeed-20261112-091600.jpg")};
        QDir().mkpath(report.imageFolder);
        QImage image(320, 160, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(
            image.save(QDir(report.imageFolder).filePath(report.events[3].images[0]), "JPG"));
        DayCalendar calendar;
        for (const DropEvent& e : report.events)
            calendar.addEvent(DropFacts::of(e));
        input = ReportDocument::assemble(kNovember, details, report, calendar, 0, 1,
                                         QDate(2026, 12, 2));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    const ReportDetails details{QStringLiteral("Alex Example"), QStringLiteral("AC-1"),
                                QStringLiteral("01632 960123"), QStringLiteral("Example Ltd")};
    ReportDocument::Input input;
};

TEST_F(ReportDocumentTest, AssembleKeepsThePeriodsEventsAndJudgesTheLastReadingWithSync) {
    const std::vector<DropEvent> all = edgeEvents();
    ASSERT_EQ(input.report.events.size(), all.size() - 2);
    EXPECT_EQ(input.report.events.front().before.time, all[1].before.time);
    EXPECT_EQ(input.report.events.back().before.time, all[5].before.time);
    EXPECT_EQ(input.calendar.size(), 30u);
    EXPECT_EQ(input.calendar.front().date, kNovember.first);
    // The letter as prefilled counts the period's drops alone.
    EXPECT_TRUE(input.letter.contains(QStringLiteral("Alex Example")));
    EXPECT_EQ(input.letter, ComplaintLetter::text(ComplaintLetter::factsOf(all, kNovember), details,
                                                  QDate(2026, 12, 2)));

    ASSERT_EQ(input.health.size(), 3u);
    EXPECT_EQ(input.health[0], LineHealth::noiseMargin(LineReading::State::Synced, 2.4));
    EXPECT_EQ(input.health[1].value, 63.5) << "graph 2 shows the line attenuation";
    // Four of the five events count (the router not read does not), over 30 days.
    ASSERT_TRUE(input.health[2].value);
    EXPECT_DOUBLE_EQ(*input.health[2].value, 4.0 / 30);
}

TEST_F(ReportDocumentTest, AttenuationComesFromWhicheverUserGraphReadsIt) {
    DropReport::Input report;
    report.lastSynced = lastSynced(6.5, 30.5, 44.0);
    const DayCalendar calendar;
    struct Case {
        int user1, user2;
        std::optional<double> attenuation;
    } cases[] = {{1, 0, 30.5}, {0, 1, 44.0}, {1, 1, 30.5}, {0, 2, std::nullopt}};
    for (const Case& c : cases) {
        const ReportDocument::Input in = ReportDocument::assemble(
            kNovember, details, report, calendar, c.user1, c.user2, QDate(2026, 12, 2));
        EXPECT_EQ(in.health[1].value, c.attenuation) << c.user1 << "," << c.user2;
    }
    // Without a reading with sync nothing of the line is judged; the drops are only where some
    // of the period was watched: none in a period nobody watched is not a good line.
    report.lastSynced.reset();
    const ReportDocument::Input unwatched =
        ReportDocument::assemble(kNovember, details, report, calendar, 1, 0, QDate(2026, 12, 2));
    for (const LineHealth::Verdict& v : unwatched.health)
        EXPECT_EQ(v.level, LineHealth::Level::Unknown) << v.reason.toStdString();
    DayCalendar watched;
    const qint64 from = local(11, 5, 8, 0).toMSecsSinceEpoch();
    watched.addWatched(from, from + 3600 * 1000);
    const ReportDocument::Input quiet =
        ReportDocument::assemble(kNovember, details, report, watched, 1, 0, QDate(2026, 12, 2));
    EXPECT_EQ(quiet.health[0].level, LineHealth::Level::Unknown);
    EXPECT_EQ(quiet.health[2].value, 0.0);
    EXPECT_EQ(quiet.health[2].level, LineHealth::Level::Good);
}

TEST_F(ReportDocumentTest, PdfHoldsTheLetterThePeriodsEventsAndTheHealth) {
    if (!popplerInstalled())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    // What the user typed is text, never markup.
    input.letter = QStringLiteral("Dear Example Ltd,\n\nMy line <b>drops</b> & then "
                                  "some.\n\nYours faithfully,\nAlex Example");
    QString error;
    ASSERT_TRUE(ReportDocument::writePdf(path("r.pdf"), input, &error)) << error.toStdString();

    const QString first = pdfText(path("r.pdf"), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("My line <b>drops</b> & then some.")))
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Line summary")));

    const QString text = pdfText(path("r.pdf"));
    const std::vector<DropEvent> all = edgeEvents();
    for (size_t i = 0; i < all.size(); ++i) {
        const bool inside = i != 0 && i != all.size() - 1;
        EXPECT_EQ(text.contains(stamp(all[i].before.time)), inside)
            << stamp(all[i].before.time).toStdString();
    }
    for (const LineHealth::Verdict& v : input.health)
        EXPECT_TRUE(wordsInOrder(text, v.reason)) << v.reason.toStdString();
    for (const char* heading : {"Line summary", "Line health", "Reference values",
                                "The period at a glance", "Events", "Graph images"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    const QString pages = popplerTool(QStringLiteral("pdfinfo"), {path("r.pdf")}).value_or("");
    EXPECT_TRUE(pages.contains(QStringLiteral("Line drops report 1 to 30 November 2026")));
    EXPECT_TRUE(pages.contains(QStringLiteral("Lintrove 5A")));
    const int count =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pages).captured(1).toInt();
    EXPECT_TRUE(text.contains(QStringLiteral("page %1 of %1").arg(count)));
}

TEST_F(ReportDocumentTest, ImagesComeTwoToAPageAndAMissingOneIsNamed) {
    if (!popplerInstalled())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    ASSERT_TRUE(ReportDocument::writePdf(path("r.pdf"), input));
    const QString info = popplerTool(QStringLiteral("pdfinfo"), {path("r.pdf")}).value_or("");
    const int pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    ASSERT_GE(pages, 3);
    // Both of the drop's images on the last page: the one there drawn, the other named.
    const QString last = pdfText(path("r.pdf"), pages);
    EXPECT_TRUE(last.contains(QStringLiteral("Graph images")));
    EXPECT_TRUE(last.contains(QStringLiteral("Ltrv-NoiseMargin-20261112-091600.jpg")));
    EXPECT_TRUE(wordsInOrder(last, QStringLiteral("Image missing: "
                                                  "Ltrv-ConnectionSpeed-20261112-091600.jpg")))
        << last.toStdString();
    EXPECT_TRUE(last.contains(stamp(input.report.events[2].before.time)));
    EXPECT_FALSE(pdfText(path("r.pdf"), pages - 1).contains(QStringLiteral("Graph images")));
    const std::optional<QString> images =
        popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path("r.pdf")});
    if (images) {
        const QStringList rows = images->split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(rows.size(), 1) << images->toStdString();
        EXPECT_EQ(rows[0].split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).toInt(), pages);
    }
}

TEST_F(ReportDocumentTest, PageSizeFollowsTheLocalesMeasurement) {
    if (!popplerInstalled())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    const struct {
        QLocale locale;
        const char* size;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "612 x 792 pts (letter)"},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom), "595 x 842 pts (A4)"},
                 {QLocale(QLocale::German, QLocale::Germany), "595 x 842 pts (A4)"},
                 {QLocale(QLocale::English, QLocale::Canada), "595 x 842 pts (A4)"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ReportDocument::writePdf(path("r.pdf"), input, nullptr, c.locale));
        const QString info = popplerTool(QStringLiteral("pdfinfo"), {path("r.pdf")}).value_or("");
        EXPECT_TRUE(info.contains(QLatin1String(c.size)))
            << c.locale.name().toStdString() << ": " << info.toStdString();
    }
}

TEST_F(ReportDocumentTest, WriteChoosesByTheNameAndLeavesNothingBehindOnFailure) {
    QString error;
    // Either case of the extension.
    ASSERT_TRUE(ReportDocument::write(path("r.PDF"), input, &error)) << error.toStdString();
    EXPECT_TRUE(readFile(path("r.PDF")).startsWith("%PDF-"));
    ASSERT_TRUE(ReportDocument::write(path("r.Htm"), input, &error)) << error.toStdString();
    const QString html = QString::fromUtf8(readFile(path("r.Htm")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(input.health[0].reason.toHtmlEscaped()));
    EXPECT_TRUE(html.contains(QStringLiteral("The period at a glance")));
    EXPECT_TRUE(html.contains(stamp(input.report.events[0].before.time)));
    EXPECT_FALSE(html.contains(stamp(edgeEvents().back().before.time)));

    input.letter = QStringLiteral("<script>alert(1)</script>");
    ASSERT_TRUE(ReportDocument::write(path("r.html"), input));
    EXPECT_FALSE(readFile(path("r.html")).contains("<script>"));

    EXPECT_FALSE(ReportDocument::write(path("r.txt"), input, &error));
    EXPECT_EQ(error, QStringLiteral("r.txt: the report is written as .pdf or .html"));
    EXPECT_FALSE(QFileInfo::exists(path("r.txt")));

    // A folder that is not there: the reason names the file, and no file or temporary is left.
    for (const char* name : {"missing/r.pdf", "missing/r.html"}) {
        error.clear();
        EXPECT_FALSE(ReportDocument::write(path(name), input, &error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path(name)))) << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"r.Htm", "r.PDF", "r.html"}));
}

TEST(CalendarPainter, WeeksRunMondayToSundayAndScaleWithTheCell) {
    const auto days = [](const QDate& first, const QDate& last) {
        std::vector<DayCalendar::Day> out;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            DayCalendar::Day day;
            day.date = d;
            out.push_back(day);
        }
        return out;
    };
    // 2 November 2026 is a Monday.
    const QSizeF oneWeek = CalendarPainter::sizeFor(days({2026, 11, 2}, {2026, 11, 8}), 10);
    const QSizeF twoWeeks = CalendarPainter::sizeFor(days({2026, 11, 8}, {2026, 11, 9}), 10);
    const QSizeF sixWeeks = CalendarPainter::sizeFor(days({2026, 11, 1}, {2026, 12, 6}), 10);
    EXPECT_DOUBLE_EQ(twoWeeks.height() - oneWeek.height(), 10);
    EXPECT_DOUBLE_EQ(sixWeeks.height() - oneWeek.height(), 50);
    const QSizeF doubled = CalendarPainter::sizeFor(days({2026, 11, 1}, {2026, 12, 6}), 20);
    EXPECT_NEAR(doubled.width(), 2 * sixWeeks.width(), 1e-6);
    EXPECT_NEAR(doubled.height(), 2 * sixWeeks.height(), 1e-6);
    EXPECT_GE(sixWeeks.width(), 70);
    EXPECT_TRUE(CalendarPainter::sizeFor({}, 10).isEmpty());
}

} // namespace
