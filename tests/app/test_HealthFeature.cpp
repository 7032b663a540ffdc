// The line's health in the status bar, without the main window: a real session reading the
// router's pages through the fake browser, the light's text, dot and tooltip following its
// verdicts; a page that did not read the line is never judged from its zeros.
#include "app/health/HealthFeature.h"
#include "app/health/HealthLight.h"
#include "session/MonitorSession.h"

#include "monitor/RunControl.h"
#include "storage/Settings.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "FeatureRig.h"
#include "TestFiles.h"

namespace {

enum class Page { Synced, NoSync, NotRouter };

class HealthFeatureTest : public ::testing::Test {
protected:
    HealthFeatureTest() {
        settings.Capture = rig.home.filePath("Capture");
        QDir().mkpath(settings.Capture);
        rig.session->run().StatsPageUrl = QStringLiteral("http://127.0.0.1:1/stats");
        light.resize(160, 20);
        feature = std::make_unique<HealthFeature>(*rig.session, light);
    }

    // The next page 30 s on: the statistics with this downstream margin, without sync, or
    // another page.
    void page(Page kind, const char* marginDown = "6.1") {
        rig.clock.advanceSecs(30);
        uptime += 30;
        rig.browser.loadPage(
            kind == Page::NotRouter
                ? QStringLiteral("<html><body>Not the router</body></html>")
                : statsPage(kind == Page::Synced, uptime)
                      .replace(QStringLiteral("6.2 / 6.1"),
                               QStringLiteral("6.2 / %1").arg(QLatin1String(marginDown))));
        rig.session->run().Timer1Timer();
    }

    // The colour painted at the dot's centre.
    QColor dotPainted() {
        const QImage shot = light.grab().toImage();
        const QPoint at = light.dotCentre() * shot.devicePixelRatio();
        return shot.pixelColor(at);
    }

    FeatureRig rig;
    Settings& settings = rig.settings;
    qint64 uptime = 90061;
    HealthLight light;
    std::unique_ptr<HealthFeature> feature;
};

// Each step: the page read, then the light's text, its level's colour and its tooltip's lines.
TEST_F(HealthFeatureTest, TheLightFollowsTheVerdictsOfEachReading) {
    using L = LineHealth::Level;
    struct Step {
        const char* name;
        Page page;
        const char* marginDown;
        L level;
        QStringList tooltip;
    };
    // The reasons as LineHealth words them for the values on the page: the feature's part is
    // which values reach it, and in which order the tooltip lists them.
    using S = LineReading::State;
    const auto margin = [](S state, double db) {
        return LineHealth::noiseMargin(state, db).reason;
    };
    const QString attenuation =
        LineHealth::attenuation(35.0, LineHealth::Technology::Adsl2Plus).reason;
    const QString noDrops = LineHealth::dropsPerDay(0.0, 7).reason;
    const Step steps[] = {
        {"good", Page::Synced, "6.1", L::Good, {margin(S::Synced, 6.1), attenuation, noDrops}},
        {"marginal",
         Page::Synced,
         "4.5",
         L::Marginal,
         {margin(S::Synced, 4.5), attenuation, noDrops}},
        {"poor", Page::Synced, "2.0", L::Poor, {margin(S::Synced, 2.0), attenuation, noDrops}},
        // The zeros of a page that is not the statistics judge nothing.
        {"not read",
         Page::NotRouter,
         "",
         L::Unknown,
         {margin(S::NotRead, 0), "Line attenuation not known: the router has not been read.",
          "Drops a day not judged while the router has not been read."}},
        {"no sync",
         Page::NoSync,
         "",
         L::Poor,
         {margin(S::NoSync, 0), "Line attenuation not known: the line has no sync.", noDrops}},
        // The drop has ended: one in seven days.
        {"after a drop",
         Page::Synced,
         "6.1",
         L::Marginal,
         {margin(S::Synced, 6.1), attenuation, LineHealth::dropsPerDay(1 / 7.0, 7).reason}},
    };

    // Before the first reading nothing is known.
    EXPECT_EQ(light.objectName(), "HealthLight");
    EXPECT_EQ(light.textFormat(), Qt::PlainText);
    EXPECT_EQ(light.text(), "Line: Not known");
    EXPECT_EQ(light.colour(), QColor(LineHealth::colourName(L::Unknown)));
    EXPECT_EQ(light.toolTip().split('\n').size(), 3);

    rig.session->run().btnRunClick();
    const std::map<L, QString> texts = {{L::Good, "Line: Good"},
                                        {L::Marginal, "Line: Marginal"},
                                        {L::Poor, "Line: Poor"},
                                        {L::Unknown, "Line: Not known"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        page(step.page, step.marginDown);
        EXPECT_EQ(light.text(), texts.at(step.level));
        const QColor colour(LineHealth::colourName(step.level));
        EXPECT_EQ(light.colour(), colour);
        EXPECT_EQ(dotPainted(), colour);
        EXPECT_EQ(light.toolTip().toStdString(), step.tooltip.join('\n').toStdString());
    }
}

} // namespace
