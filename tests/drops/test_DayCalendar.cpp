#include "drops/DayCalendar.h"

#include "drops/DropHistory.h"
#include "drops/DropRecord.h"
#include "storage/DataRestoreFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DropFixtures.h"
#include "RecordingMessages.h"

namespace {

using Look = DayCalendar::Day::Look;

qint64 ms(const QDateTime& t) {
    return t.toMSecsSinceEpoch();
}

DayCalendar::Day dayOf(const std::vector<DayCalendar::Day>& days, int dayOfMonth) {
    for (const DayCalendar::Day& d : days)
        if (d.date.day() == dayOfMonth)
            return d;
    ADD_FAILURE() << "no day " << dayOfMonth;
    return {};
}

TEST(DayCalendar, EachDayLooksAsWhatWasSeenThatDay) {
    DayCalendar c;
    c.addWatched(ms(at(1, 0, 0)), ms(at(1, 23, 0))); // watched, no event: synced
    c.addWatched(ms(at(2, 8, 0)), ms(at(2, 20, 0))); // a drop
    c.addEvent(
        DropFacts::of(lostBetween(dropBetween(at(2, 10, 0), at(2, 10, 20)), 10 * 60, 20 * 60)));
    c.addWatched(ms(at(3, 8, 0)), ms(at(3, 20, 0))); // the router not read for an hour
    c.addEvent(DropFacts::of(notRead(at(3, 12, 0), at(3, 13, 0))));
    // Day 4 nobody watched; day 6 is still to come.
    const std::vector<DayCalendar::Day> days =
        c.days(QDate(2026, 12, 1), QDate(2026, 12, 6), QDate(2026, 12, 5));
    ASSERT_EQ(days.size(), 6u);
    const struct {
        int day;
        Look look;
        const char* colour;
        bool hatched;
    } expected[] = {
        {1, Look::Synced, "#66bb6a", false}, {2, Look::Down, "#ffb74d", false},
        {3, Look::Synced, "#66bb6a", true},  {4, Look::Unwatched, "#cfd8dc", false},
        {6, Look::Future, "#ffffff", false},
    };
    for (const auto& e : expected) {
        const DayCalendar::Day d = dayOf(days, e.day);
        EXPECT_EQ(d.look(), e.look) << e.day;
        EXPECT_EQ(d.colourName(), QLatin1String(e.colour)) << e.day;
        EXPECT_EQ(d.hatched(), e.hatched) << e.day;
    }
    EXPECT_EQ(dayOf(days, 1).watchedSeconds, 23 * 3600);
    EXPECT_EQ(dayOf(days, 2).drops, 1);
    EXPECT_EQ(dayOf(days, 3).unreadSeconds, 3600);
    EXPECT_EQ(dayOf(days, 2).text(),
              QStringLiteral("2 Dec 2026: 1 drop, between 10 min 0 s and 20 min 0 s without "
                             "sync; watched 12 h 0 min."));
    EXPECT_EQ(dayOf(days, 3).text(),
              QStringLiteral("3 Dec 2026: no drops; not read for 1 h 0 min; watched 12 h 0 min."));
    EXPECT_EQ(dayOf(days, 4).text(), QStringLiteral("4 Dec 2026: not watched."));
}

TEST(DayCalendar, ADropAcrossMidnightIsSplitInProportionAndCountedOnItsFirstDay) {
    DayCalendar c;
    // Two hours without sync, a quarter of them before midnight.
    c.addEvent(DropFacts::of(dropBetween(at(7, 23, 30), at(8, 1, 30))));
    // A span watched across midnight too.
    c.addWatched(ms(at(7, 22, 0)), ms(at(8, 2, 0)));
    const std::vector<DayCalendar::Day> days =
        c.days(QDate(2026, 12, 7), QDate(2026, 12, 8), QDate(2026, 12, 8));
    EXPECT_EQ(days[0].downMaxSeconds, 30 * 60);
    EXPECT_EQ(days[1].downMaxSeconds, 90 * 60);
    EXPECT_EQ(days[0].drops, 1);
    EXPECT_EQ(days[1].drops, 0);
    EXPECT_EQ(days[0].watchedSeconds, 2 * 3600);
    EXPECT_EQ(days[1].watchedSeconds, 2 * 3600);
    // The second day shows the drop though it began the day before.
    EXPECT_EQ(days[1].look(), Look::Down);
}

TEST(DayCalendar, DownDaysDarkenWithTheTimeThatMayHaveBeenLost) {
    const struct {
        qint64 maxSeconds;
        const char* colour;
    } cases[] = {{30, "#ffe082"}, {5 * 60, "#ffb74d"}, {30 * 60, "#f4511e"}, {2 * 3600, "#b71c1c"}};
    for (const auto& c : cases) {
        DayCalendar::Day d;
        d.date = QDate(2026, 12, 1);
        d.downMaxSeconds = c.maxSeconds;
        EXPECT_EQ(d.colourName(), QLatin1String(c.colour)) << c.maxSeconds;
    }
}

TEST(DayCalendar, ReadingTheRecordAgainKeepsTheWatchedTimeAndTrimForgetsOldDays) {
    DayCalendar c;
    c.addWatched(ms(at(1, 10, 0)), ms(at(1, 11, 0)));
    c.addEvent(DropFacts::of(dropBetween(at(1, 10, 0), at(1, 10, 5))));
    c.addEvent(DropFacts::of(dropBetween(at(2, 10, 0), at(2, 10, 5))));
    c.clearEvents();
    std::vector<DayCalendar::Day> days =
        c.days(QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 2));
    EXPECT_EQ(days[0].look(), Look::Synced);
    EXPECT_EQ(days[1].look(), Look::Unwatched);
    c.trimBefore(QDate(2026, 12, 2));
    days = c.days(QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 2));
    EXPECT_EQ(days[0].look(), Look::Unwatched);
}

TEST(DayCalendar, TheHistoryWatchesOnlyWhereItsLinesAreCloseTogether) {
    DropHistory history;
    // 09:00 to 09:02 every 30 s, then nothing until 15:00 (the program was closed).
    for (const char* label : {" 09:00:00 ", " 09:00:30 ", " 09:01:00 ", " 09:01:30 ", " 09:02:00 ",
                              " 15:00:00 ", " 15:00:30 "})
        history.add(QString::fromLatin1(label), syncSample());
    DayCalendar c;
    c.addWatched(ms(at(5, 1, 0)), ms(at(5, 2, 0))); // replaced by the history's
    history.watchedInto(c, at(5, 15, 0, 31), 30);
    const std::vector<DayCalendar::Day> days =
        c.days(QDate(2026, 12, 5), QDate(2026, 12, 5), QDate(2026, 12, 5));
    EXPECT_EQ(days[0].watchedSeconds, 2 * 60 + 30);
}

TEST(DayCalendar, TheRecordCountsWatchedTimeBetweenReadingsButNotASleep) {
    RecordingMessages messages;
    QTemporaryDir other;
    DropRecord everyMinute(messages);
    everyMinute.setFolder(other.path());
    everyMinute.setIntervalSeconds(60);
    for (int m = 0; m <= 10; ++m)
        everyMinute.feed(LineReading::ofPage(at(9, 10, m), syncSample()));
    // The computer slept for an hour: nobody watched it.
    everyMinute.feed(LineReading::ofPage(at(9, 11, 10), syncSample()));
    everyMinute.feed(LineReading::ofPage(at(9, 11, 11), zeroSample()));
    everyMinute.feed(LineReading::ofPage(at(9, 11, 12), syncSample()));
    // A pause: unwatched until the next reading.
    everyMinute.unwatched();
    everyMinute.feed(LineReading::ofPage(at(9, 11, 20), syncSample()));
    const DayCalendar::Day watched =
        everyMinute.calendarDays(QDate(2026, 12, 9), QDate(2026, 12, 9), QDate(2026, 12, 9))[0];
    EXPECT_EQ(watched.watchedSeconds, 12 * 60);
    EXPECT_EQ(watched.look(), Look::Down);

    // The live page's calendar: the last 30 days, today last.
    const QJsonArray json =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(everyMinute.board().content()->calendarJson))
            .array();
    ASSERT_EQ(json.size(), 30);
    const QJsonObject today = json.last().toObject();
    EXPECT_EQ(today["date"].toString(), QStringLiteral("2026-12-09"));
    EXPECT_EQ(today["look"].toString(), QStringLiteral("down"));
    EXPECT_EQ(today["drops"].toInt(), 1);
    EXPECT_EQ(today["watchedSeconds"].toInt(), 12 * 60);
    EXPECT_EQ(json.first().toObject()["look"].toString(), QStringLiteral("unwatched"));
}

} // namespace
