#include "report/ComplaintLetter.h"

#include "drops/DropStatistics.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

namespace {

QString times(int n) {
    return n == 1   ? QStringLiteral("once")
           : n == 2 ? QStringLiteral("twice")
                    : QStringLiteral("%1 times").arg(n);
}

// "12 November at 03:10", the local time the record gives the last reading with sync before it.
QString when(const QDateTime& t) {
    return QLocale::c().toString(t, QStringLiteral("d MMMM 'at' HH:mm"));
}

} // namespace

ComplaintLetter::Facts ComplaintLetter::factsOf(const std::vector<DropEvent>& events,
                                                const ReportPeriod& period) {
    Facts f;
    f.period = period;
    QSet<qint64> days;
    for (const DropEvent& e : events) {
        if (!period.contains(e))
            continue;
        switch (e.kind) {
        case DropEvent::Kind::Drop:
            ++f.drops;
            if (!f.longest || e.lostMaxSeconds > f.longest->lostMaxSeconds ||
                (e.lostMaxSeconds == f.longest->lostMaxSeconds &&
                 e.lostMinSeconds > f.longest->lostMinSeconds))
                f.longest = e;
            break;
        case DropEvent::Kind::Retrain:
            ++f.retrains;
            break;
        case DropEvent::Kind::RouterRestart:
            ++f.restarts;
            break;
        case DropEvent::Kind::NoReading:
            ++f.unreadPeriods;
            continue;
        }
        f.lostMinSeconds += e.lostMinSeconds;
        f.lostMaxSeconds += e.lostMaxSeconds;
        days.insert(e.before.time.date().toJulianDay());
    }
    f.daysWithDrops = int(days.size());
    return f;
}

QString ComplaintLetter::summary(const Facts& f) {
    QStringList s;
    const QString start = f.period.sentenceStart();
    if (f.drops > 0) {
        QString first = QStringLiteral("%1 my line lost sync %2, for %3 in all")
                            .arg(start, times(f.drops),
                                 DropSummary::rangeText(f.lostMinSeconds, f.lostMaxSeconds));
        if (f.drops > 1 && f.longest)
            first += QStringLiteral("; the longest drop, on %1, lost %2")
                         .arg(when(f.longest->before.time),
                              DropSummary::rangeText(f.longest->lostMinSeconds,
                                                     f.longest->lostMaxSeconds));
        s << first + QLatin1Char('.');
        s << QStringLiteral("It dropped on %1 of the %2 days.")
                 .arg(f.daysWithDrops)
                 .arg(f.period.dayCount());
    } else if (f.retrains == 0 && f.restarts == 0) {
        s << QStringLiteral("%1 my line kept its sync whenever it was watched.").arg(start);
    } else {
        s << QStringLiteral("%1 my line was not seen without sync.").arg(start);
    }
    if (f.retrains > 0)
        s << QStringLiteral("It resynchronised at new speeds %1 between readings.")
                 .arg(times(f.retrains));
    if (f.restarts > 0)
        s << QStringLiteral("The router restarted %1.").arg(times(f.restarts));
    if (f.unreadPeriods > 0)
        s << QStringLiteral("The router could not be read %1; that time is left out, not "
                            "counted as time without sync.")
                 .arg(times(f.unreadPeriods));
    return s.join(QLatin1Char(' '));
}

QString ComplaintLetter::text(const Facts& f, const ReportDetails& d, const QDate& today) {
    QStringList head;
    if (!d.name.isEmpty())
        head << d.name;
    if (!d.account.isEmpty())
        head << QStringLiteral("Account number: %1").arg(d.account);
    if (!d.phone.isEmpty())
        head << QStringLiteral("Phone number of the line: %1").arg(d.phone);
    QStringList letter;
    if (!head.isEmpty())
        letter << head.join(QLatin1Char('\n'));
    letter << QLocale::c().toString(today, QStringLiteral("d MMMM yyyy"));
    if (!d.provider.isEmpty())
        letter << QStringLiteral("To %1").arg(d.provider);
    letter << QStringLiteral("Dear Sir or Madam,");
    const QString line = d.phone.isEmpty()
                             ? QStringLiteral("my broadband line")
                             : QStringLiteral("the broadband line on %1").arg(d.phone);
    const QString trouble =
        f.drops > 1 ? QStringLiteral(", which keeps losing its connection") : QString();
    letter << QStringLiteral("I am writing about %1%2. %3").arg(line, trouble, summary(f));
    letter << QStringLiteral(
        "The attached report was made from readings of my router's own line statistics. It "
        "lists every event with the earliest and latest it can have begun and ended, gives the "
        "graphs of the line around each drop, and judges the noise margin and attenuation "
        "against published reference values. Times when the line was not watched are shown "
        "as unknown, not as time lost.");
    letter << QStringLiteral("Please investigate the line and tell me what you will do to "
                             "repair it.");
    QString close = QStringLiteral("Yours faithfully,");
    if (!d.name.isEmpty())
        close += QLatin1Char('\n') + d.name;
    letter << close;
    return letter.join(QStringLiteral("\n\n"));
}
