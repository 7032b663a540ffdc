#include "app/health/HealthFeature.h"

#include "app/health/HealthLight.h"
#include "session/MonitorSession.h"

#include <QStringList>

HealthFeature::HealthFeature(const MonitorSession& session, HealthLight& light, QObject* parent)
    : QObject(parent), light_(light) {
    connect(&session, &MonitorSession::healthChanged, this,
            [this](const std::vector<LineHealth::Verdict>& verdicts) { show(verdicts); });
    show(session.health());
}

void HealthFeature::show(const std::vector<LineHealth::Verdict>& verdicts) {
    const LineHealth::Level level = LineHealth::overall(verdicts);
    light_.setText(QStringLiteral("Line: ") + LineHealth::levelText(level));
    light_.setColour(QColor(QLatin1String(LineHealth::colourName(level))));
    QStringList reasons;
    for (const LineHealth::Verdict& v : verdicts)
        reasons << v.reason;
    light_.setToolTip(reasons.join(QLatin1Char('\n')));
}
