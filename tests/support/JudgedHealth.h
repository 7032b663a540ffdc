#pragma once
// The verdicts LineHealth gives a reading of a state and margin, an attenuation and drops a day
// (none: not known), on an ADSL2+ line: for the tests of what shows them.
#include "health/LineHealth.h"

#include <optional>
#include <vector>

inline std::vector<LineHealth::Verdict> judgedHealth(LineReading::State state, double margin,
                                                     std::optional<double> attenuation,
                                                     std::optional<double> drops) {
    LineHealth::Input in;
    in.state = state;
    in.noiseMarginDownDb = margin;
    in.rateDownKbps = state == LineReading::State::Synced ? 15360 : 0;
    in.attenuationDownDb = attenuation;
    in.dropsPerDay = drops;
    return LineHealth::assess(in);
}
