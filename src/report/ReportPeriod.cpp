#include "report/ReportPeriod.h"

#include <QLocale>

namespace {

// The two ends as a sentence names them: only as much of the first as differs from the last.
struct Ends {
    QString first, last;
};

Ends ends(const QDate& first, const QDate& last) {
    const QLocale c = QLocale::c();
    const QString lastText = c.toString(last, QStringLiteral("d MMMM yyyy"));
    QString firstText;
    if (first.year() != last.year())
        firstText = c.toString(first, QStringLiteral("d MMMM yyyy"));
    else if (first.month() != last.month())
        firstText = c.toString(first, QStringLiteral("d MMMM"));
    else
        firstText = QString::number(first.day());
    return {firstText, lastText};
}

} // namespace

ReportPeriod ReportPeriod::lastDays(int n, const QDate& today) {
    return {today.addDays(-qMax(1, n) + 1), today};
}

bool ReportPeriod::contains(const DropEvent& e) const {
    const QDate day = e.before.time.date();
    return day.isValid() && day >= first && day <= last;
}

QString ReportPeriod::text() const {
    if (first == last)
        return QLocale::c().toString(last, QStringLiteral("d MMMM yyyy"));
    const Ends e = ends(first, last);
    return QStringLiteral("%1 to %2").arg(e.first, e.last);
}

QString ReportPeriod::sentenceStart() const {
    if (first == last)
        return QStringLiteral("On ") + QLocale::c().toString(last, QStringLiteral("d MMMM yyyy"));
    const Ends e = ends(first, last);
    return QStringLiteral("Between %1 and %2").arg(e.first, e.last);
}
