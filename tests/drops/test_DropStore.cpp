// The record as the program holds it while it runs: a few integers an event, the summary from
// running sums, and every event read back from the file where its line starts. What it gives
// must be what the whole events give.
#include "drops/DropIndex.h"
#include "drops/DropRecordFile.h"
#include "drops/DropStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

#include "DropFixtures.h"
#include "TestFiles.h"

namespace {

// Events one after another from start, as a line gives them: gaps between them, drops of a few
// readings, retrains, restarts, times not read, some filled from history, time lost as ranges
// (with ties, so the first of equal drops must be the longest).
std::vector<DropEvent> eventsFrom(const QDateTime& start, const QDateTime& end, unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    std::vector<DropEvent> events;
    qint64 t = start.toSecsSinceEpoch();
    while (t < end.toSecsSinceEpoch()) {
        // Sometimes hours apart, sometimes back to back.
        t += pick(0, 3) == 0 ? 0 : pick(10, 6 * 3600);
        const qint64 length = pick(0, 4) == 0 ? pick(10, 40) : pick(30, 5400);
        const auto kind = DropEvent::Kind(pick(0, 6) < 3 ? 0 : pick(1, 3));
        DropEvent e = dropBetween(localSecond(t * 1000), localSecond((t + length) * 1000), kind,
                                  kind == DropEvent::Kind::Drop ? pick(1, 20) : 0);
        if (kind == DropEvent::Kind::Drop) {
            const qint64 most = pick(0, 5) == 0 ? 600 : pick(0, int(length));
            e = lostBetween(e, pick(0, int(most)), most);
        } else if (kind == DropEvent::Kind::NoReading) {
            e.samplesUnread = 2;
            e.unknownSeconds = length;
        }
        if (pick(0, 9) == 0)
            e.source = DropEvent::Source::History;
        events.push_back(e);
        t += length;
    }
    return events;
}

void expectSameSummary(const std::vector<DropEvent>& events, const QDateTime& now,
                       const std::string& where) {
    DropIndex index;
    for (size_t i = 0; i < events.size(); ++i)
        index.add(DropFacts::of(events[i]), qint64(i));
    qsizetype longestAt = -2;
    const DropSummary fast = index.summary(now, &longestAt);
    const DropSummary whole = DropSummary::of(events, now);
    EXPECT_EQ(fast.today, whole.today) << where;
    EXPECT_EQ(fast.week, whole.week) << where;
    EXPECT_EQ(fast.month, whole.month) << where;
    EXPECT_EQ(fast.meanSecondsBetween, whole.meanSecondsBetween) << where;
    EXPECT_EQ(fast.perDay, whole.perDay) << where;
    EXPECT_EQ(fast.unreadPeriods, whole.unreadPeriods) << where;
    EXPECT_EQ(fast.fromHistory, whole.fromHistory) << where;
    ASSERT_EQ(longestAt >= 0, whole.longest.has_value()) << where;
    if (whole.longest) {
        EXPECT_EQ(events[size_t(longestAt)], *whole.longest) << where;
    }
}

// Every window boundary falls inside an event somewhere in these records; a few moments of the
// last days are tried on each, in the zone of the machine and where the clocks change.
TEST(DropIndex, TheSummaryIsTheOneTheWholeEventsGive) {
    const QDateTime end = at(20, 18, 0);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const std::vector<DropEvent> events = eventsFrom(end.addDays(-45), end, seed);
        for (const QDateTime& now : {end, end.addSecs(-3 * 3600 - 17), end.addDays(-2).addSecs(-1),
                                     QDateTime(end.date(), QTime(0, 0, 30)), end.addDays(40)})
            expectSameSummary(events, now,
                              "seed " + std::to_string(seed) + " at " +
                                  now.toString(Qt::ISODate).toStdString());
    }
    expectSameSummary({}, end, "no events");

    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/London");
    tzset();
    // Summer time began on 29 March and ends on 25 October 2026.
    for (const QDate& day : {QDate(2026, 10, 25), QDate(2026, 3, 29)})
        for (unsigned seed = 20; seed <= 24; ++seed) {
            const QDateTime noon(day, QTime(12, 0));
            const std::vector<DropEvent> events =
                eventsFrom(noon.addDays(-35), noon.addDays(8), seed);
            for (const QDateTime& now : {noon, noon.addDays(7), noon.addDays(6).addSecs(-40000)})
                expectSameSummary(events, now,
                                  "London, seed " + std::to_string(seed) + " at " +
                                      now.toString(Qt::ISODate).toStdString());
        }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

class DropStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = DropRecordFile::PathIn(dir.path());
};

// Loaded from a record with a damaged line among its events: every event reads back as the
// whole file reads it, the damaged line is told and skipped, the newest few are kept whole, and
// an appended event joins all of it.
TEST_F(DropStoreTest, EventsReadBackAsTheWholeFileReadsThem) {
    std::vector<DropEvent> written;
    for (int i = 0; i < 14; ++i) {
        DropEvent e = dropBetween(at(1 + i, 10, 0), at(1 + i, 10, 5),
                                  i % 3 ? DropEvent::Kind::Drop : DropEvent::Kind::Retrain);
        if (i % 4 == 0)
            e.images = {QStringLiteral("Ltrv-NoiseMargin-%1.jpg").arg(i), "odd, \"name\".jpg"};
        written.push_back(e);
    }
    QByteArray file = DropRecordFile::Header() + "\r\n";
    for (size_t i = 0; i < written.size(); ++i) {
        file += DropRecordFile::Line(written[i]) + "\r\n";
        if (i == 6)
            file += "drop,2026-12-0\r\n"; // cut short by a crash, then appended after
    }
    writeFile(path, file);

    DropStore store;
    QStringList skipped;
    ASSERT_TRUE(store.load(path, skipped));
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped[0].startsWith("Line 9 of the drop record")) << skipped[0].toStdString();
    DropRecordFile::Contents whole;
    ASSERT_TRUE(DropRecordFile::Read(path, whole));
    EXPECT_EQ(store.all(), whole.events);
    EXPECT_EQ(store.all(), written);
    ASSERT_EQ(store.recent().size(), size_t(DropStore::kRecent));
    EXPECT_EQ(store.recent().front(), written.back());
    EXPECT_EQ(store.recent().back(), written[written.size() - DropStore::kRecent]);
    EXPECT_FALSE(store.at(-1));
    EXPECT_FALSE(store.at(store.count()));

    const DropEvent next = lostBetween(dropBetween(at(20, 9, 0), at(20, 9, 3)), 100, 130);
    qint64 lineAt = -1;
    ASSERT_TRUE(DropRecordFile::Append(path, next, nullptr, &lineAt));
    ASSERT_TRUE(store.added(next, lineAt));
    written.push_back(next);
    EXPECT_EQ(store.all(), written);
    EXPECT_EQ(store.recent().front(), next);
    EXPECT_EQ(store.recent().size(), size_t(DropStore::kRecent));
    ASSERT_TRUE(store.file());
    QByteArray served;
    ASSERT_TRUE(store.file()->read(0, store.file()->size(), served));
    EXPECT_EQ(served, readFile(path));
    EXPECT_EQ(store.summary(at(20, 12, 0)), DropSummary::of(written, at(20, 12, 0)));
}

// The file read is the one appended to, or the store says it must be read again: a record that
// was new, or one someone else replaced by its name, has other lines at other places.
TEST_F(DropStoreTest, AnAppendToAnotherFileAsksForAReload) {
    DropStore store;
    QStringList skipped;
    ASSERT_TRUE(store.load(path, skipped)); // no record yet
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.file());
    const DropEvent first = dropBetween(at(1, 10, 0), at(1, 10, 5));
    qint64 lineAt = -1;
    ASSERT_TRUE(DropRecordFile::Append(path, first, nullptr, &lineAt));
    EXPECT_FALSE(store.added(first, lineAt));
    ASSERT_TRUE(store.load(path, skipped));
    ASSERT_EQ(store.count(), 1);

    // Replaced: the old file stays readable through the store until it loads again.
    const QByteArray before = readFile(path);
    writeFile(path + ".new", DropRecordFile::Header() + "\r\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".new", path));
    EXPECT_EQ(store.at(0), first);
    QByteArray served;
    ASSERT_TRUE(store.file()->read(0, store.file()->size(), served));
    EXPECT_EQ(served, before);
    const DropEvent second = dropBetween(at(2, 10, 0), at(2, 10, 5));
    ASSERT_TRUE(DropRecordFile::Append(path, second, nullptr, &lineAt));
    EXPECT_FALSE(store.added(second, lineAt));
    ASSERT_TRUE(store.load(path, skipped));
    EXPECT_EQ(store.all(), std::vector<DropEvent>{second});
}

} // namespace
