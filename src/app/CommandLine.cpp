#include "app/CommandLine.h"

#include "core/BuildInfo.h"
#include "report/ReportDocument.h"
#include "report/ReportSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

CommandLine::CommandLine()
    : screenshot(QStringLiteral("screenshot"),
                 QStringLiteral(
                     "Save a PNG of the main window after --screenshot-delay seconds, then end."),
                 QStringLiteral("file")),
      screenshotDelay(QStringLiteral("screenshot-delay"),
                      QStringLiteral("Seconds before the screenshot (default 20)."),
                      QStringLiteral("seconds"), QStringLiteral("20")),
      tab(QStringLiteral("tab"), QStringLiteral("Show the tab with this index at start."),
          QStringLiteral("index")),
      // Read in main() before anything starts; listed here for the help text and the parse.
      verbose(QStringLiteral("verbose"),
              QStringLiteral("Also print the browser engine's and Qt's reports of their set-up "
                             "and their fallbacks.")),
      report(QStringLiteral("report"),
             QStringLiteral("Write the report to the provider from the program folder's drop "
                            "record to <file> (.pdf, or .html for the HTML report), then end. No "
                            "window opens and the router is not read."),
             QStringLiteral("file")),
      days(QStringLiteral("days"),
           QStringLiteral("With --report: the last <n> days up to today (default 30)."),
           QStringLiteral("n")),
      from(QStringLiteral("from"),
           QStringLiteral("With --report and --to: the first day, yyyy-MM-dd."),
           QStringLiteral("date")),
      to(QStringLiteral("to"),
         QStringLiteral("With --report and --from: the last day, yyyy-MM-dd."),
         QStringLiteral("date")) {
    parser.setApplicationDescription(QStringLiteral("Watches a BT Home Hub 5A broadband line."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Answered in main() before anything else; listed here for the help text.
    parser.addOption(QCommandLineOption(
        QStringLiteral("ipconfig"),
        QStringLiteral("Print the default gateway as the setup's Find reads it, then end.")));
    parser.addOption(tab);
    parser.addOption(screenshot);
    parser.addOption(screenshotDelay);
    parser.addOption(verbose);
    parser.addOption(report);
    parser.addOption(days);
    parser.addOption(from);
    parser.addOption(to);
}

void CommandLine::setApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("Lintrove 5A"));
    QCoreApplication::setApplicationVersion(BuildInfo::version());
}

bool CommandLine::asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* name : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], name) == 0)
                return true;
    return false;
}

void CommandLine::answerHelpOrVersion() {
    // Qt's own options (-platform, -style ...) are unknown to a plain QCoreApplication; they do
    // not stand in the way of these two answers, so the result of the parse is not an error here.
    (void)parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
}

bool CommandLine::asksForReport(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    return false;
}

std::optional<ReportPeriod> CommandLine::reportPeriod(const QDate& today, QString* error) const {
    const auto refuse = [error](const QString& why) -> std::optional<ReportPeriod> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const bool hasDays = parser.isSet(days), hasFrom = parser.isSet(from), hasTo = parser.isSet(to);
    if (hasDays && (hasFrom || hasTo))
        return refuse(QStringLiteral("--days goes without --from and --to"));
    if (hasFrom != hasTo)
        return refuse(QStringLiteral("--from and --to go together"));
    if (hasFrom) {
        const auto date = [this](const QCommandLineOption& option) {
            return QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
        };
        const ReportPeriod period{date(from), date(to)};
        for (const auto& [option, day] :
             {std::pair{&from, period.first}, std::pair{&to, period.last}})
            if (!day.isValid())
                return refuse(QStringLiteral("--%1 %2 is not a date of the form yyyy-MM-dd")
                                  .arg(option->names().constFirst(), parser.value(*option)));
        if (!period.isValid())
            return refuse(QStringLiteral("--from %1 is after --to %2")
                              .arg(parser.value(from), parser.value(to)));
        return period;
    }
    int n = 30;
    if (hasDays) {
        bool ok = false;
        n = parser.value(days).toInt(&ok);
        if (!ok || n < 1)
            return refuse(
                QStringLiteral("--days %1 is not a number of days from 1").arg(parser.value(days)));
    }
    return ReportPeriod::lastDays(n, today);
}

int CommandLine::answerReport(const QString& programFolder, const QDateTime& now) {
    const auto usage = [](const QString& why) {
        std::fprintf(stderr, "lintrove5a: %s\nTry 'lintrove5a --help' for the options.\n",
                     qPrintable(why));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument %1")
                         .arg(parser.positionalArguments().constFirst()));
    const QString file = parser.value(report);
    if (file.isEmpty())
        return usage(QStringLiteral("--report needs a file name"));
    QString why;
    if (!ReportDocument::checkName(file, &why))
        return usage(why);
    const std::optional<ReportPeriod> period = reportPeriod(now.date(), &why);
    if (!period)
        return usage(why);
    ReportDocument::Input input;
    if (!ReportSource::load(programFolder, *period, now, input, &why) ||
        !ReportDocument::write(file, input, &why)) {
        std::fprintf(stderr, "lintrove5a: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("Report written to %s\n",
                qPrintable(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
    return 0;
}
