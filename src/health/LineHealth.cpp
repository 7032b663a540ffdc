#include "health/LineHealth.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// ADSL2+ reaches about 24 Mbps downstream: a faster sync can only be VDSL2.
constexpr double kAdslMostKbps = 25000;

// Noise margin: the line trains at a target margin of 6 dB; below it noise has risen since, and
// under 3 dB a little more noise makes it resynchronise.
constexpr double kMarginGood = 6, kMarginPoor = 3;

// Line attenuation, downstream: from this much the level is marginal, and from the next poor.
struct AttenuationBands {
    double marginalFrom, poorFrom;
};
constexpr AttenuationBands kAdslAttenuation{50, 60};
constexpr AttenuationBands kVdslAttenuation{20, 35};

// Drops a day: any is marginal, from 3 poor.
constexpr double kDropsPoor = 3;

QString decibels(double db) {
    return QLocale::c().toString(db, 'f', 1) + QStringLiteral(" dB");
}

} // namespace

LineHealth::Verdict LineHealth::noiseMargin(LineReading::State state, double db) {
    Verdict v;
    v.quantity = Quantity::NoiseMargin;
    switch (state) {
    case LineReading::State::NotRead:
        v.reason = QStringLiteral("Noise margin not known: the router has not been read.");
        return v;
    case LineReading::State::NoSync:
        v.level = Level::Poor;
        v.reason = QStringLiteral("No sync: the line is down now.");
        return v;
    case LineReading::State::Synced:
        break;
    }
    v.value = db;
    const QString head = QStringLiteral("Noise margin ") + decibels(db) + QStringLiteral(": ");
    if (db >= kMarginGood) {
        v.level = Level::Good;
        v.reason = head + QStringLiteral("6 dB or more leaves the line room for noise.");
    } else if (db >= kMarginPoor) {
        v.level = Level::Marginal;
        v.reason = head + QStringLiteral("between 3 and 6 dB a little more noise drops the line.");
    } else {
        v.level = Level::Poor;
        v.reason = head + QStringLiteral("under 3 dB the line will drop more often.");
    }
    return v;
}

LineHealth::Verdict LineHealth::attenuation(std::optional<double> db, Technology technology) {
    Verdict v;
    v.quantity = Quantity::Attenuation;
    if (!db) {
        v.reason = QStringLiteral("Line attenuation not known: show Line Attenuation on a user "
                                  "graph to have it judged.");
        return v;
    }
    v.value = *db;
    const bool vdsl = technology == Technology::Vdsl2;
    const AttenuationBands bands = vdsl ? kVdslAttenuation : kAdslAttenuation;
    const QString kind = vdsl ? QStringLiteral("a VDSL2 line") : QStringLiteral("an ADSL2+ line");
    const QString head = QStringLiteral("Line attenuation ") + decibels(*db) + QStringLiteral(": ");
    const QString from = decibels(bands.marginalFrom), to = decibels(bands.poorFrom);
    if (*db < bands.marginalFrom) {
        v.level = Level::Good;
        v.reason = head + QStringLiteral("under %1 is good for %2.").arg(from, kind);
    } else if (*db < bands.poorFrom) {
        v.level = Level::Marginal;
        v.reason =
            head +
            QStringLiteral("from %1 to %2 %3 is long and easily disturbed.").arg(from, to, kind);
    } else {
        v.level = Level::Poor;
        v.reason = head + QStringLiteral("from %1 %2 struggles to keep sync.").arg(to, kind);
    }
    return v;
}

LineHealth::Verdict LineHealth::dropsPerDay(std::optional<double> perDay, int days) {
    Verdict v;
    v.quantity = Quantity::DropsPerDay;
    if (!perDay) {
        v.reason = QStringLiteral("Drops a day not known: the line has not been watched.");
        return v;
    }
    v.value = *perDay;
    const QString over =
        days == 1 ? QStringLiteral("today") : QStringLiteral("over the last %1 days").arg(days);
    // The count as well as the rate: "0.0 a day" would hide the one drop of a month.
    const qint64 count = std::llround(*perDay * std::max(1, days));
    const QString head =
        QStringLiteral("%1 %2 (%3 a day): ")
            .arg(count == 1 ? QStringLiteral("1 drop") : QStringLiteral("%1 drops").arg(count),
                 over, QLocale::c().toString(*perDay, 'g', 2));
    if (*perDay <= 0) {
        v.level = Level::Good;
        v.reason = QStringLiteral("No drops %1: a healthy line keeps its sync.").arg(over);
    } else if (*perDay < kDropsPoor) {
        v.level = Level::Marginal;
        v.reason = head + QStringLiteral("a healthy line does not drop at all.");
    } else {
        v.level = Level::Poor;
        v.reason = head + QStringLiteral("3 or more a day is a fault to be repaired.");
    }
    return v;
}

LineHealth::Technology LineHealth::technologyOf(double rateDownKbps) {
    return rateDownKbps > kAdslMostKbps ? Technology::Vdsl2 : Technology::Adsl2Plus;
}

std::vector<LineHealth::Verdict> LineHealth::assess(const Input& input) {
    const bool synced = input.state == LineReading::State::Synced;
    std::vector<Verdict> v = {noiseMargin(input.state, input.noiseMarginDownDb),
                              attenuation(synced ? input.attenuationDownDb : std::nullopt,
                                          technologyOf(input.rateDownKbps)),
                              dropsPerDay(input.dropsPerDay, input.daysJudged)};
    // Not known because nothing was read, not because of the user graphs or a line never
    // watched: say so.
    if (input.state == LineReading::State::NotRead) {
        v[1].reason = QStringLiteral("Line attenuation not known: the router has not been read.");
        if (!input.dropsPerDay)
            v[2].reason =
                QStringLiteral("Drops a day not judged while the router has not been read.");
    } else if (input.state == LineReading::State::NoSync) {
        v[1].reason = QStringLiteral("Line attenuation not known: the line has no sync.");
    }
    return v;
}

LineHealth::Level LineHealth::overall(const std::vector<Verdict>& verdicts) {
    Level worst = Level::Unknown;
    for (const Verdict& v : verdicts) {
        if (v.level == Level::Unknown)
            continue;
        if (worst == Level::Unknown || int(v.level) > int(worst))
            worst = v.level;
    }
    return worst;
}

const char* LineHealth::levelName(Level level) {
    switch (level) {
    case Level::Good:
        return "good";
    case Level::Marginal:
        return "marginal";
    case Level::Poor:
        return "poor";
    case Level::Unknown:
        return "unknown";
    }
    return "unknown";
}

QString LineHealth::levelText(Level level) {
    switch (level) {
    case Level::Good:
        return QStringLiteral("Good");
    case Level::Marginal:
        return QStringLiteral("Marginal");
    case Level::Poor:
        return QStringLiteral("Poor");
    case Level::Unknown:
        return QStringLiteral("Not known");
    }
    return QStringLiteral("Not known");
}

const char* LineHealth::quantityName(Quantity quantity) {
    switch (quantity) {
    case Quantity::NoiseMargin:
        return "noise_margin";
    case Quantity::Attenuation:
        return "attenuation";
    case Quantity::DropsPerDay:
        return "drops_per_day";
    }
    return "noise_margin";
}

QString LineHealth::quantityText(Quantity quantity) {
    switch (quantity) {
    case Quantity::NoiseMargin:
        return QStringLiteral("Noise margin");
    case Quantity::Attenuation:
        return QStringLiteral("Line attenuation");
    case Quantity::DropsPerDay:
        return QStringLiteral("Drops a day");
    }
    return QString();
}

const char* LineHealth::colourName(Level level) {
    switch (level) {
    case Level::Good:
        return "#2e7d32";
    case Level::Marginal:
        return "#f9a825";
    case Level::Poor:
        return "#c62828";
    case Level::Unknown:
        return "#9e9e9e";
    }
    return "#9e9e9e";
}

int LineHealth::metricValue(Level level) {
    switch (level) {
    case Level::Good:
        return 0;
    case Level::Marginal:
        return 1;
    case Level::Poor:
        return 2;
    case Level::Unknown:
        return -1;
    }
    return -1;
}

std::vector<LineHealth::Reference> LineHealth::references() {
    return {
        {QStringLiteral("Downstream noise margin"), QStringLiteral("6 dB or more"),
         QStringLiteral("3 to 6 dB"), QStringLiteral("under 3 dB, or no sync"),
         QStringLiteral("Lines train at a target margin of 6 dB (thinkbroadband forum, "
                        "kitz.co.uk); brandx.net and webwhitenoise.com call 6 dB or less bad "
                        "at sync")},
        {QStringLiteral("Downstream line attenuation, ADSL2+"), QStringLiteral("under 50 dB"),
         QStringLiteral("50 to 60 dB"), QStringLiteral("60 dB or more"),
         QStringLiteral("speedguide.net and webwhitenoise.com: 50 to 60 dB poor, 60 dB or more "
                        "bad")},
        {QStringLiteral("Downstream line attenuation, VDSL2"), QStringLiteral("under 20 dB"),
         QStringLiteral("20 to 35 dB"), QStringLiteral("35 dB or more"),
         QStringLiteral("Derived from VDSL2's reach (about 1.5 km for its lower rates) at "
                        "13.8 dB/km (speedguide.net)")},
        {QStringLiteral("Drops a day"), QStringLiteral("none"), QStringLiteral("fewer than 3"),
         QStringLiteral("3 or more"),
         QStringLiteral("A healthy line keeps its sync for days; repeated daily resyncs make "
                        "the provider's line management lower the speed")},
    };
}
