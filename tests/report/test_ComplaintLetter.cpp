#include "report/ComplaintLetter.h"

#include <gtest/gtest.h>

#include "../drops/DropFixtures.h"

namespace {

QDateTime nov(int day, int h, int m) {
    return QDateTime(QDate(2026, 11, day), QTime(h, m));
}

DropEvent dropOf(int day, int h, int m, qint64 minSeconds, qint64 maxSeconds) {
    return lostBetween(dropBetween(nov(day, h, m), nov(day, h, m).addSecs(maxSeconds)), minSeconds,
                       maxSeconds);
}

TEST(ReportPeriod, NamesItsDaysAsALetterWould) {
    const struct {
        QDate first, last;
        const char* text;
        const char* sentence;
    } cases[] = {
        {QDate(2026, 11, 1), QDate(2026, 11, 30), "1 to 30 November 2026",
         "Between 1 and 30 November 2026"},
        {QDate(2026, 11, 28), QDate(2026, 12, 3), "28 November to 3 December 2026",
         "Between 28 November and 3 December 2026"},
        {QDate(2026, 12, 30), QDate(2027, 1, 2), "30 December 2026 to 2 January 2027",
         "Between 30 December 2026 and 2 January 2027"},
        {QDate(2026, 12, 3), QDate(2026, 12, 3), "3 December 2026", "On 3 December 2026"},
    };
    for (const auto& c : cases) {
        const ReportPeriod p{c.first, c.last};
        EXPECT_EQ(p.text(), QLatin1String(c.text));
        EXPECT_EQ(p.sentenceStart(), QLatin1String(c.sentence));
    }
    EXPECT_EQ(ReportPeriod::lastDays(7, QDate(2026, 12, 3)),
              (ReportPeriod{QDate(2026, 11, 27), QDate(2026, 12, 3)}));
    EXPECT_EQ(ReportPeriod::lastDays(7, QDate(2026, 12, 3)).dayCount(), 7);
}

TEST(ComplaintLetter, TheSummarySaysWhatTheRecordHolds) {
    const ReportPeriod november{QDate(2026, 11, 1), QDate(2026, 11, 30)};
    const struct {
        const char* name;
        std::vector<DropEvent> events;
        const char* summary;
    } cases[] = {
        {"drops, the longest named, outside the period left out",
         {dropOf(2, 3, 10, 60, 120), dropOf(12, 3, 10, 40 * 60, 41 * 60), dropOf(12, 18, 0, 30, 90),
          // The day before and after the period: not the period's.
          lostBetween(dropBetween(QDateTime(QDate(2026, 10, 31), QTime(23, 59)),
                                  QDateTime(QDate(2026, 11, 1), QTime(0, 30))),
                      1800, 1860),
          lostBetween(dropBetween(QDateTime(QDate(2026, 12, 1), QTime(0, 5)),
                                  QDateTime(QDate(2026, 12, 1), QTime(0, 9))),
                      240, 240)},
         "Between 1 and 30 November 2026 my line lost sync 3 times, for between 41 min 30 s and "
         "44 min 30 s in all; the longest drop, on 12 November at 03:10, lost between 40 min 0 s "
         "and 41 min 0 s. It dropped on 2 of the 30 days."},
        {"one drop of a known length",
         {dropOf(5, 9, 0, 300, 300)},
         "Between 1 and 30 November 2026 my line lost sync once, for about 5 min 0 s in all. It "
         "dropped on 1 of the 30 days."},
        {"retrains, restarts and a router not read",
         {dropBetween(nov(3, 1, 0), nov(3, 1, 1), DropEvent::Kind::Retrain, 0),
          dropBetween(nov(4, 1, 0), nov(4, 1, 1), DropEvent::Kind::Retrain, 0),
          dropBetween(nov(5, 1, 0), nov(5, 1, 1), DropEvent::Kind::RouterRestart, 0),
          notRead(nov(6, 1, 0), nov(6, 2, 0))},
         "Between 1 and 30 November 2026 my line was not seen without sync. It resynchronised at "
         "new speeds twice between readings. The router restarted once. The router could not be "
         "read once; that time is left out, not counted as time without sync."},
        {"nothing",
         {},
         "Between 1 and 30 November 2026 my line kept its sync whenever it was "
         "watched."},
    };
    for (const auto& c : cases) {
        const ComplaintLetter::Facts f = ComplaintLetter::factsOf(c.events, november);
        EXPECT_EQ(ComplaintLetter::summary(f), QLatin1String(c.summary)) << c.name;
    }
}

TEST(ComplaintLetter, TheLetterCarriesTheDetailsGivenAndLeavesOutThoseNot) {
    const ReportPeriod november{QDate(2026, 11, 1), QDate(2026, 11, 30)};
    const ComplaintLetter::Facts f =
        ComplaintLetter::factsOf({dropOf(2, 3, 10, 60, 120), dropOf(3, 3, 10, 60, 120)}, november);
    const QString full =
        ComplaintLetter::text(f,
                              {QStringLiteral("Ann Smith"), QStringLiteral("AC-123"),
                               QStringLiteral("01632 960000"), QStringLiteral("Example Telecom")},
                              QDate(2026, 12, 1));
    EXPECT_TRUE(full.startsWith(QStringLiteral("Ann Smith\nAccount number: AC-123\nPhone number "
                                               "of the line: 01632 960000\n\n1 December 2026\n\n"
                                               "To Example Telecom\n\nDear Sir or Madam,")));
    EXPECT_TRUE(full.contains(QStringLiteral("the broadband line on 01632 960000, which keeps "
                                             "losing its connection. Between 1 and 30 November")));
    EXPECT_TRUE(full.endsWith(QStringLiteral("Yours faithfully,\nAnn Smith")));

    const QString bare = ComplaintLetter::text(f, {}, QDate(2026, 12, 1));
    EXPECT_TRUE(bare.startsWith(QStringLiteral("1 December 2026\n\nDear Sir or Madam,")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Account number")));
    EXPECT_TRUE(bare.contains(QStringLiteral("I am writing about my broadband line")));
    EXPECT_TRUE(bare.endsWith(QStringLiteral("Yours faithfully,")));
}

} // namespace
