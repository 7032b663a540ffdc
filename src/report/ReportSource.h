#pragma once
// The report's input from a program folder's files alone, for the command line: the record (a
// missing or damaged one is an error), the data file's history (the days watched, the last
// reading with sync), the settings (the router, the user graphs, the report's details, the
// image folder). Reads only; no router, no window.
#include "report/ReportDocument.h"

#include <QDateTime>
#include <QString>

class ReportSource {
public:
    // False with the reason in *error when the record is missing, cannot be read or has damaged
    // lines.
    [[nodiscard]] static bool load(const QString& programFolder, const ReportPeriod& period,
                                   const QDateTime& now, ReportDocument::Input& input,
                                   QString* error);
};
