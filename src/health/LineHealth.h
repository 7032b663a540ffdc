#pragma once
// Whether the line is healthy, judged against the reference values DSL engineers use: the
// downstream noise margin, the downstream line attenuation (ADSL2+ and VDSL2 apart) and the
// drops a day. Every judgement carries the one sentence that says why.
#include "core/LineReading.h"

#include <QString>
#include <optional>
#include <vector>

class LineHealth {
public:
    enum class Level { Good, Marginal, Poor, Unknown };
    enum class Quantity { NoiseMargin, Attenuation, DropsPerDay };
    static constexpr int kQuantities = 3;
    enum class Technology { Adsl2Plus, Vdsl2 };

    struct Input {
        // The reading judged: the current one while running, the last with sync for a report.
        // Its margin counts only with sync; without sync the line is down now.
        LineReading::State state = LineReading::State::NotRead;
        double noiseMarginDownDb = 0;
        double rateDownKbps = 0; // tells VDSL2 (above what ADSL2+ can reach) from ADSL2+
        // The downstream line attenuation, when a user graph reads it; none: not read.
        std::optional<double> attenuationDownDb;
        // Drops (drops, retrains, restarts) a day over the days judged; none: nothing watched.
        std::optional<double> dropsPerDay;
        int daysJudged = 7;
    };

    struct Verdict {
        Quantity quantity = Quantity::NoiseMargin;
        Level level = Level::Unknown;
        std::optional<double> value; // the value judged; none when it is not known
        // "Noise margin 2.1 dB: under 3 dB the line will drop more often."
        QString reason;
        bool operator==(const Verdict&) const = default;
    };

    // One verdict for each quantity, in the order of Quantity.
    static std::vector<Verdict> assess(const Input& input);
    static Verdict noiseMargin(LineReading::State state, double db);
    static Verdict attenuation(std::optional<double> db, Technology technology);
    static Verdict dropsPerDay(std::optional<double> perDay, int days);
    // VDSL2 where the downstream sync rate is beyond what ADSL2+ reaches, else ADSL2+.
    static Technology technologyOf(double rateDownKbps);
    // The worst of the known verdicts; Unknown when none is known.
    static Level overall(const std::vector<Verdict>& verdicts);

    // "good", "marginal", "poor", "unknown": the names on the web.
    static const char* levelName(Level level);
    // "Good", "Marginal", "Poor", "Not known".
    static QString levelText(Level level);
    // "noise_margin", "attenuation", "drops_per_day": the label on /metrics and the key in JSON.
    static const char* quantityName(Quantity quantity);
    // "Noise margin", "Line attenuation", "Drops a day".
    static QString quantityText(Quantity quantity);
    // The traffic light's colour, "#rrggbb".
    static const char* colourName(Level level);
    // The value /metrics gives a level: 0 good, 1 marginal, 2 poor; -1 for unknown, which is
    // not published.
    static int metricValue(Level level);

    // The reference values, a row each, for the report and the documentation.
    struct Reference {
        QString quantity; // "Downstream noise margin"
        QString good, marginal, poor;
        QString source; // where the values come from
    };
    static std::vector<Reference> references();
};
