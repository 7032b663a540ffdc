#include "app/report/ReportRequest.h"

#include "storage/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

ReportDetails trimmed(const ReportDetails& d) {
    return {d.name.trimmed(), d.account.trimmed(), d.phone.trimmed(), d.provider.trimmed()};
}

} // namespace

ReportRequest::ReportRequest(Source source, const ReportDetails& details, QString folder)
    : source_(std::move(source)), details_(trimmed(details)), folder_(std::move(folder)) {
    choose(Span::Last30Days);
}

void ReportRequest::choose(Span span, const QDate& from, const QDate& to) {
    span_ = span;
    const QDate& today = source_.today;
    ReportPeriod wanted;
    switch (span) {
    case Span::Last7Days:
        wanted = ReportPeriod::lastDays(7, today);
        break;
    case Span::Last30Days:
        wanted = ReportPeriod::lastDays(30, today);
        break;
    case Span::FromTo:
        wanted = {from.isValid() ? from : period_.first, to.isValid() ? to : period_.last};
        // Days still to come hold nothing to report.
        wanted.last = std::min(wanted.last, today);
        if (wanted.first > today) {
            problem_ = QStringLiteral("The From date (%1) is after today (%2).")
                           .arg(dayText(wanted.first), dayText(today));
            return;
        }
        if (wanted.first > wanted.last) {
            problem_ = QStringLiteral("The From date (%1) is after the To date (%2).")
                           .arg(dayText(wanted.first), dayText(wanted.last));
            return;
        }
        break;
    }
    problem_.clear();
    if (wanted == period_)
        return;
    period_ = wanted;
    periodEvents_.clear();
    std::copy_if(source_.report.events.begin(), source_.report.events.end(),
                 std::back_inserter(periodEvents_),
                 [this](const DropEvent& e) { return period_.contains(e); });
    refill();
}

void ReportRequest::setDetails(const ReportDetails& details) {
    const ReportDetails wanted = trimmed(details);
    if (wanted == details_)
        return;
    details_ = wanted;
    refill();
}

ReportDetails ReportRequest::detailsIn(const Settings& settings) {
    return {settings.ReportName, settings.ReportAccount, settings.ReportPhone,
            settings.ReportProvider};
}

void ReportRequest::storeDetails(const ReportDetails& details, Settings& settings) {
    settings.ReportName = details.name;
    settings.ReportAccount = details.account;
    settings.ReportPhone = details.phone;
    settings.ReportProvider = details.provider;
}

void ReportRequest::editLetter(const QString& text) {
    letter_ = text;
    edited_ = text != prefilled_;
}

void ReportRequest::resetLetter() {
    letter_ = prefilled_;
    edited_ = false;
}

void ReportRequest::refill() {
    prefilled_ = assembled().letter;
    if (!edited_)
        letter_ = prefilled_;
}

ReportDocument::Input ReportRequest::assembled() const {
    DropReport::Input report = source_.report;
    report.events = periodEvents_;
    return ReportDocument::assemble(period_, details_, std::move(report), source_.calendar,
                                    source_.user1Index, source_.user2Index, source_.today);
}

QString ReportRequest::fileName(const QDate& today) {
    return QStringLiteral("Lintrove5A-report-%1.pdf")
        .arg(today.toString(QStringLiteral("yyyyMMdd")));
}

QString ReportRequest::suggestedPath() const {
    return QDir(folder_).filePath(fileName(source_.today));
}

ReportDocument::Input ReportRequest::input() const {
    ReportDocument::Input in = assembled();
    in.letter = letter_;
    return in;
}

ReportRequest::Outcome ReportRequest::write(const QString& path, const QLocale& locale) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!problem_.isEmpty())
        return {false, QStringLiteral("The report was not written to %1: %2").arg(shown, problem_)};
    QString error;
    if (!ReportDocument::writePdf(path, input(), &error, locale)) {
        // The reason may name the file already.
        const QString reason =
            error.startsWith(shown + QStringLiteral(": ")) ? error.mid(shown.size() + 2) : error;
        return {false,
                QStringLiteral("The report could not be written to %1: %2").arg(shown, reason)};
    }
    folder_ = QFileInfo(path).absolutePath();
    return {true, QStringLiteral("Report written to %1").arg(shown)};
}
