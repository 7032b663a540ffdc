// lintrove5a --report: the real program writes the report from its folder's drop record without
// a display, a window or the instance lock, and says what went wrong with its exit status.
#include "drops/DropRecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PdfText.h"
#include "TestFiles.h"

namespace {

struct Answer {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with no display and no platform chosen: it must choose the offscreen one.
Answer run(const QStringList& arguments, const QString& home) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("LINTROVE_HOME"), home);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LINTROVE_APP_PATH), arguments);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "still running after 30 s";
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

DropEvent dropAt(const QDateTime& before) {
    return DropEvent::evenlySampled(DropEvent::Kind::Drop, {before, 6, 6, 1100, 17000},
                                    {before.addSecs(300), 6, 6, 1100, 17000}, 4, 60);
}

QString stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class ProgramReport : public ::testing::Test {
protected:
    ProgramReport() {
        const QDate today = QDate::currentDate();
        recent = dropAt(QDateTime(today.addDays(-2), QTime(10, 15, 0)));
        old = dropAt(QDateTime(today.addDays(-40), QTime(9, 5, 0)));
        fixed = dropAt(QDateTime(QDate(2026, 3, 10), QTime(8, 0, 0)));
    }

    void writeRecord() const {
        ASSERT_TRUE(
            DropRecordFile::Create(DropRecordFile::PathIn(home.path()), {fixed, old, recent}));
    }
    QString out(const char* name) const { return out_.filePath(QLatin1String(name)); }
    bool homeHolds(const char* name) const {
        return QFileInfo::exists(QDir(home.path()).filePath(QLatin1String(name)));
    }

    QTemporaryDir home, out_;
    DropEvent recent, old, fixed;
};

TEST_F(ProgramReport, WritesThePeriodsEventsByTheFilesName) {
    if (!popplerInstalled())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    writeRecord();
    Answer a = run({QStringLiteral("--report"), out("r.pdf")}, home.path());
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(a.out,
              QStringLiteral("Report written to %1\n").arg(QDir::toNativeSeparators(out("r.pdf"))));
    // The last 30 days by default.
    QString text = pdfText(out("r.pdf"));
    EXPECT_TRUE(text.contains(stamp(recent.before.time))) << text.toStdString();
    EXPECT_FALSE(text.contains(stamp(old.before.time)));
    EXPECT_FALSE(text.contains(stamp(fixed.before.time)));

    a = run({QStringLiteral("--report"), out("march.pdf"), QStringLiteral("--from"),
             QStringLiteral("2026-03-01"), QStringLiteral("--to"), QStringLiteral("2026-03-31")},
            home.path());
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    text = pdfText(out("march.pdf"));
    EXPECT_TRUE(text.contains(stamp(fixed.before.time)));
    EXPECT_FALSE(text.contains(stamp(recent.before.time)));

    a = run({QStringLiteral("--report=") + out("r.html"), QStringLiteral("--days"),
             QStringLiteral("60")},
            home.path());
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    const QByteArray html = readFile(out("r.html"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains(stamp(recent.before.time).toUtf8()));
    EXPECT_TRUE(html.contains(stamp(old.before.time).toUtf8()));
    EXPECT_FALSE(html.contains(stamp(fixed.before.time).toUtf8()));

    // Nothing of a running program: no lock, no settings, no help document.
    EXPECT_FALSE(homeHolds("lintrove5a.lock"));
    EXPECT_FALSE(homeHolds("lintrove5a.ini"));
    EXPECT_FALSE(homeHolds("lintrove5a.html"));
}

TEST_F(ProgramReport, RefusesWhatItCannotReportAndLeavesNoFile) {
    const QString missingRecord = QDir::toNativeSeparators(DropRecordFile::PathIn(home.path()));
    const QString report = QStringLiteral("--report");
    const struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString message;
        bool record = true;
        QByteArray recordTail = {};
    } cases[] = {
        {"no record", {report, out("r.pdf")}, 1, "No drop record at " + missingRecord, false},
        {"a damaged line",
         {report, out("r.pdf")},
         1,
         "has 1 damaged line; the first: Line 5 of the drop record",
         true,
         "drop,not a time\r\n"},
        {"no folder for the file",
         {report, out("gone/r.pdf")},
         1,
         QDir::toNativeSeparators(out("gone/r.pdf"))},
        {"another extension",
         {report, out("r.txt")},
         2,
         "r.txt: the report is written as .pdf or .html"},
        {"no file name", {report}, 2, "Missing value after '--report'"},
        {"days and dates",
         {report, out("r.pdf"), "--days", "7", "--from", "2026-03-01", "--to", "2026-03-02"},
         2,
         "--days goes without --from and --to"},
        {"from alone",
         {report, out("r.pdf"), "--from", "2026-03-01"},
         2,
         "--from and --to go together"},
        {"not a date",
         {report, out("r.pdf"), "--from", "1/3/2026", "--to", "2026-03-02"},
         2,
         "--from 1/3/2026 is not a date of the form yyyy-MM-dd"},
        {"the wrong way round",
         {report, out("r.pdf"), "--from", "2026-03-02", "--to", "2026-03-01"},
         2,
         "--from 2026-03-02 is after --to 2026-03-01"},
        {"no days",
         {report, out("r.pdf"), "--days", "0"},
         2,
         "--days 0 is not a number of days from 1"},
        {"days not a number",
         {report, out("r.pdf"), "--days", "week"},
         2,
         "--days week is not a number of days from 1"},
    };
    for (const Case& c : cases) {
        QFile::remove(DropRecordFile::PathIn(home.path()));
        if (c.record) {
            writeRecord();
            QFile f(DropRecordFile::PathIn(home.path()));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(c.recordTail);
        }
        const Answer a = run(c.arguments, home.path());
        EXPECT_EQ(a.exitCode, c.exitCode) << c.what << ": " << a.err.toStdString();
        EXPECT_TRUE(a.err.contains(c.message)) << c.what << ": " << a.err.toStdString();
        EXPECT_TRUE(a.out.isEmpty()) << c.what;
        EXPECT_TRUE(QDir(out_.path()).isEmpty()) << c.what;
    }
    EXPECT_FALSE(homeHolds("lintrove5a.lock"));
}

} // namespace
