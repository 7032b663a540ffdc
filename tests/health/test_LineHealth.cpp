#include "health/LineHealth.h"

#include <gtest/gtest.h>

namespace {

using Level = LineHealth::Level;
using State = LineReading::State;

struct MarginCase {
    State state;
    double db;
    Level level;
    const char* reason;
};

TEST(LineHealth, NoiseMarginAgainstItsBands) {
    const MarginCase cases[] = {
        {State::Synced, 9.1, Level::Good, "Noise margin 9.1 dB: 6 dB or more"},
        {State::Synced, 6.0, Level::Good, "Noise margin 6.0 dB: 6 dB or more"},
        {State::Synced, 5.9, Level::Marginal, "Noise margin 5.9 dB: between 3 and 6 dB"},
        {State::Synced, 3.0, Level::Marginal, "between 3 and 6 dB"},
        {State::Synced, 2.1, Level::Poor,
         "Noise margin 2.1 dB: under 3 dB the line will drop more often."},
        // Without sync there is no margin to judge: the line is down now.
        {State::NoSync, 0.0, Level::Poor, "No sync: the line is down now."},
        // Zeros of a router that was not read are no measurement.
        {State::NotRead, 0.0, Level::Unknown, "the router has not been read"},
    };
    for (const MarginCase& c : cases) {
        const LineHealth::Verdict v = LineHealth::noiseMargin(c.state, c.db);
        EXPECT_EQ(v.level, c.level) << c.db;
        EXPECT_TRUE(v.reason.contains(QLatin1String(c.reason))) << v.reason.toStdString();
        EXPECT_EQ(v.value.has_value(), c.state == State::Synced);
    }
}

struct AttenuationCase {
    double rateDownKbps;
    std::optional<double> db;
    Level level;
    const char* reason;
};

TEST(LineHealth, AttenuationBandsDependOnTheLinesTechnology) {
    const AttenuationCase cases[] = {
        {17000, 35.0, Level::Good, "under 50.0 dB is good for an ADSL2+ line"},
        {17000, 50.0, Level::Marginal, "from 50.0 dB to 60.0 dB an ADSL2+ line is long"},
        {17000, 61.5, Level::Poor, "from 60.0 dB an ADSL2+ line struggles"},
        // Faster than ADSL2+ can sync: judged as VDSL2, whose bands are far lower.
        {40000, 12.0, Level::Good, "good for a VDSL2 line"},
        {40000, 35.0, Level::Poor, "VDSL2 line struggles"},
        {40000, 25.0, Level::Marginal, "VDSL2"},
        {17000, std::nullopt, Level::Unknown, "show Line Attenuation on a user graph"},
    };
    for (const AttenuationCase& c : cases) {
        const LineHealth::Verdict v =
            LineHealth::attenuation(c.db, LineHealth::technologyOf(c.rateDownKbps));
        EXPECT_EQ(v.level, c.level) << (c.db ? *c.db : -1);
        EXPECT_TRUE(v.reason.contains(QLatin1String(c.reason))) << v.reason.toStdString();
    }
}

TEST(LineHealth, DropsADayAgainstTheirBands) {
    const struct {
        std::optional<double> perDay;
        int days;
        Level level;
        const char* reason;
    } cases[] = {
        {0.0, 7, Level::Good, "No drops over the last 7 days"},
        {1.0 / 7, 7, Level::Marginal, "1 drop over the last 7 days (0.14 a day): a healthy line"},
        // One drop in a month is no "0.0 a day".
        {1.0 / 30, 30, Level::Marginal, "1 drop over the last 30 days (0.033 a day)"},
        {2.9, 30, Level::Marginal, "over the last 30 days"},
        {3.0, 1, Level::Poor, "3 drops today (3 a day): 3 or more a day"},
        {std::nullopt, 7, Level::Unknown, "not been watched"},
    };
    for (const auto& c : cases) {
        const LineHealth::Verdict v = LineHealth::dropsPerDay(c.perDay, c.days);
        EXPECT_EQ(v.level, c.level) << (c.perDay ? *c.perDay : -1);
        EXPECT_TRUE(v.reason.contains(QLatin1String(c.reason))) << v.reason.toStdString();
    }
}

TEST(LineHealth, AssessJudgesOnlyWhatWasReadAndOverallIsTheWorstKnown) {
    LineHealth::Input in;
    in.state = State::Synced;
    in.noiseMarginDownDb = 4.5;
    in.rateDownKbps = 17000;
    in.attenuationDownDb = 20;
    in.dropsPerDay = 0;
    std::vector<LineHealth::Verdict> v = LineHealth::assess(in);
    ASSERT_EQ(v.size(), size_t(LineHealth::kQuantities));
    EXPECT_EQ(v[0].quantity, LineHealth::Quantity::NoiseMargin);
    EXPECT_EQ(v[1].level, Level::Good);
    EXPECT_EQ(LineHealth::overall(v), Level::Marginal);

    // A router that was not read: its zeros judge nothing, the record still does.
    in.state = State::NotRead;
    in.noiseMarginDownDb = 0;
    in.dropsPerDay = 4;
    v = LineHealth::assess(in);
    EXPECT_EQ(v[0].level, Level::Unknown);
    EXPECT_EQ(v[1].level, Level::Unknown);
    EXPECT_FALSE(v[1].value.has_value());
    EXPECT_EQ(LineHealth::overall(v), Level::Poor);

    in.dropsPerDay.reset();
    v = LineHealth::assess(in);
    EXPECT_EQ(LineHealth::overall(v), Level::Unknown);
    // Why each is not known: the router, not the user graphs or a line nobody watched.
    EXPECT_EQ(v[1].reason,
              QStringLiteral("Line attenuation not known: the router has not been read."));
    EXPECT_EQ(v[2].reason,
              QStringLiteral("Drops a day not judged while the router has not been read."));
    // Unknown is never published as a measurement.
    EXPECT_EQ(LineHealth::metricValue(Level::Unknown), -1);
}

} // namespace
