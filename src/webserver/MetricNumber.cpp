#include "webserver/MetricNumber.h"

#include <charconv>
#include <cmath>

namespace MetricNumber {

std::string text(double v) {
    if (std::isnan(v))
        return "NaN";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string seconds(double v) {
    // The nearest double to a whole number of milliseconds prints with at most three decimals.
    return std::isfinite(v) ? text(std::round(v * 1000.0) / 1000.0) : text(v);
}

} // namespace MetricNumber
