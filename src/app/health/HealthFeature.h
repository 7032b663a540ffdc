#pragma once
// The line's health in the status bar: takes the session's verdicts and shows the worst of
// them on the traffic light, "Line: Good" to "Line: Poor" or "Line: Not known", each verdict's
// reason on a line of its tooltip.
#include "health/LineHealth.h"

#include <QObject>
#include <vector>

class HealthLight;
class MonitorSession;

class HealthFeature : public QObject {
    Q_OBJECT
public:
    HealthFeature(const MonitorSession& session, HealthLight& light, QObject* parent = nullptr);

private:
    void show(const std::vector<LineHealth::Verdict>& verdicts);

    HealthLight& light_;
};
