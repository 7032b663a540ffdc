#pragma once
// The complaint as one document: page one the letter; then the line's summary, the health
// assessment against the reference values, the calendar of the period, the events with what
// is known of each, and each drop's graph images two to a page. Written as PDF, or as the
// self-contained HTML report, replacing the file atomically.
#include "drops/DayCalendar.h"
#include "drops/DropReport.h"
#include "health/LineHealth.h"
#include "report/ReportDetails.h"
#include "report/ReportPeriod.h"

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <vector>

class ReportDocument {
public:
    struct Input {
        ReportPeriod period;
        ReportDetails details;
        QString letter;           // as the user left it
        DropReport::Input report; // the router, the last reading with sync, the period's events
        std::vector<LineHealth::Verdict> health;
        std::vector<DayCalendar::Day> calendar; // the period's days, first to last
    };

    // The input for a period from what the record holds: the period's events (the others left
    // out of report.events), the health judged from report.lastSynced and the period's drops a
    // day, the calendar's days of the period, and the letter as prefilled from the events.
    // user1Index, user2Index: the user graphs' quantities (1: the line attenuation).
    static Input assemble(const ReportPeriod& period, const ReportDetails& details,
                          DropReport::Input report, const DayCalendar& calendar, int user1Index,
                          int user2Index, const QDate& today);

    // A4, or Letter where the locale measures in US units.
    static QPageSize::PageSizeId pageSizeFor(const QLocale& locale);

    [[nodiscard]] static bool writePdf(const QString& path, const Input& input,
                                       QString* error = nullptr, const QLocale& locale = QLocale());
    // Whether the name asks for a report this class writes: .pdf or .html (.htm), in any case.
    // False with "<name>: the report is written as .pdf or .html" in *error otherwise.
    [[nodiscard]] static bool checkName(const QString& path, QString* error = nullptr);
    // The PDF by a .pdf name, the HTML report (with the letter, the health and the calendar)
    // by a .html or .htm one; any other name is refused (checkName). *error names the file.
    [[nodiscard]] static bool write(const QString& path, const Input& input,
                                    QString* error = nullptr, const QLocale& locale = QLocale());
};
