#pragma once
// The report to the provider as its dialog asks for it, without the dialog: the period, the
// sender's details kept in the settings, the letter prefilled until the user edits it, the file
// offered and what the user is told after the write.
#include "report/ReportDocument.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <vector>

struct Settings;

class ReportRequest {
public:
    enum class Span { Last7Days, Last30Days, FromTo };

    // What the report is made of, taken as the dialog opens.
    struct Source {
        DropReport::Input report; // the router, the last reading with sync, every event
        DayCalendar calendar;
        int user1Index = 0, user2Index = 1; // the user graphs' quantities (1: line attenuation)
        QDate today;
    };

    // The details' longest texts, as the dialog's boxes take them.
    static constexpr int kNameLength = 80, kAccountLength = 40, kPhoneLength = 30,
                         kProviderLength = 60;

    // Starts on the last 30 days with the details given and the letter prefilled; folder: where
    // the file is offered.
    ReportRequest(Source source, const ReportDetails& details, QString folder);

    // The period. For FromTo, a last day after today is taken as today; a first day after the
    // last (or after today) is refused: problem() says why, period() stays the last one accepted
    // and nothing is written until a period is accepted again.
    void choose(Span span, const QDate& from = {}, const QDate& to = {});
    Span span() const { return span_; }
    const ReportPeriod& period() const { return period_; }
    const QString& problem() const { return problem_; }
    const QDate& today() const { return source_.today; }

    // Surrounding spaces are dropped.
    void setDetails(const ReportDetails& details);
    const ReportDetails& details() const { return details_; }
    static ReportDetails detailsIn(const Settings& settings);
    static void storeDetails(const ReportDetails& details, Settings& settings);

    // The letter follows the period and the details until the user edits it; then it is kept
    // until resetLetter(). An edit that gives back the prefilled text counts as none.
    const QString& letter() const { return letter_; }
    bool letterEdited() const { return edited_; }
    void editLetter(const QString& text);
    void resetLetter();

    // "Lintrove5A-report-20261203.pdf".
    static QString fileName(const QDate& today);
    // That name in the folder of the last report written (at first the one given).
    QString suggestedPath() const;
    const QString& folder() const { return folder_; }

    // What would be written now, with the user's letter.
    ReportDocument::Input input() const;

    struct Outcome {
        bool written = false;
        // "Report written to <path>", or the file and the reason it could not be written.
        QString text;
    };
    // The PDF, whole or not at all; a written one's folder is offered next time.
    Outcome write(const QString& path, const QLocale& locale = QLocale());

private:
    ReportDocument::Input assembled() const;
    void refill();

    Source source_;
    std::vector<DropEvent> periodEvents_; // the events of period_, so that a refill reads no more
    Span span_ = Span::Last30Days;
    ReportPeriod period_;
    QString problem_;
    ReportDetails details_;
    QString prefilled_, letter_;
    bool edited_ = false;
    QString folder_;
};
