#pragma once
// The program's command-line options, and the early answers to --help and --version and to
// --report, which need neither a display nor the browser engine nor the instance lock.
#include "report/ReportPeriod.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <optional>

class CommandLine {
public:
    CommandLine();

    QCommandLineParser parser;
    const QCommandLineOption screenshot;
    const QCommandLineOption screenshotDelay;
    const QCommandLineOption tab;
    const QCommandLineOption verbose;
    const QCommandLineOption report;
    const QCommandLineOption days;
    const QCommandLineOption from;
    const QCommandLineOption to;

    // The names --version and the help text print; set on whichever application object exists.
    static void setApplicationNames();
    // True when the arguments name the help or version option. main() then answers before the
    // QApplication exists: that one needs a display.
    static bool asksForHelpOrVersion(int argc, char** argv);
    // Prints the help text or the version and ends the program, when the arguments ask for one
    // of them; returns otherwise (the option was an option's value: "--tab --help"). Needs a
    // QCoreApplication.
    void answerHelpOrVersion();

    // True when the arguments name --report. main() then writes the report with a
    // QGuiApplication on the offscreen platform and nothing else.
    static bool asksForReport(int argc, char** argv);
    // The period --days or --from and --to give (the last 30 days without them), once the
    // arguments are parsed; none, with the reason in *error, for a combination or a value that
    // does not make one.
    std::optional<ReportPeriod> reportPeriod(const QDate& today, QString* error) const;
    // Writes the report --report names from the program folder's record, by the file's
    // extension. Returns the exit status: 0 written ("Report written to <path>" on standard
    // output), 1 when the record is missing or damaged or the file cannot be written, 2 for a
    // usage error; the reasons go to standard error. Needs a QGuiApplication.
    int answerReport(const QString& programFolder, const QDateTime& now);
};
