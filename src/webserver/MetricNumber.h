#pragma once
// Numbers as /metrics prints them: the shortest text that reads back as the same double, and
// seconds to the millisecond, so that sums and quotients print no binary noise.
#include <string>

namespace MetricNumber {

// "NaN", or the shortest text that Prometheus reads back as the same double.
std::string text(double v);
// Seconds rounded to the millisecond, then as text: 150.021, never 150.02100000000002.
std::string seconds(double v);

} // namespace MetricNumber
