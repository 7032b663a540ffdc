#pragma once
// What one state message says: the reading just taken, the router's state as the status bar
// says it, the drops of today and the line's health. The publisher turns it into the retained
// `<prefix>/state` JSON; values that were not read are left out of it.
#include "core/LineReading.h"
#include "health/LineHealth.h"
#include "monitor/RouterStatus.h"

#include <QString>
#include <optional>
#include <vector>

struct MqttReading {
    LineReading reading;
    RouterStatus router = RouterStatus::Connecting;
    QString routerText;                      // "Reading the line", "Not responding since 10:31:05"
    std::optional<int> dropsToday;           // none: the record is not known yet
    std::vector<LineHealth::Verdict> health; // none until the line was judged
};
