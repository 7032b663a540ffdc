#include "report/ReportSource.h"

#include "capture/CaptureFolder.h"
#include "core/ProgramPaths.h"
#include "drops/DropHistory.h"
#include "drops/DropRecordFile.h"
#include "drops/DropStore.h"
#include "graphs/UserGraphNames.h"
#include "storage/DataRestoreFile.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

bool ReportSource::load(const QString& programFolder, const ReportPeriod& period,
                        const QDateTime& now, ReportDocument::Input& input, QString* error) {
    Settings settings = Settings::defaults(programFolder, now, QSize());
    settings.load(ProgramPaths::settingsFile(programFolder));

    // The record lives beside the data-restore file, as the running program keeps it.
    const QString recordPath = DropRecordFile::PathIn(settings.DataFileFolder);
    const QString shownRecord = QDir::toNativeSeparators(recordPath);
    if (!QFileInfo::exists(recordPath))
        return fail(error, QStringLiteral("No drop record at %1").arg(shownRecord));
    DropStore store;
    QStringList skipped;
    QString why;
    if (!store.load(recordPath, skipped, &why))
        return fail(error,
                    QStringLiteral("The drop record %1 cannot be read: %2").arg(shownRecord, why));
    if (!skipped.isEmpty())
        return fail(error,
                    QStringLiteral("The drop record %1 has %2 damaged %3; the first: %4")
                        .arg(shownRecord)
                        .arg(skipped.size())
                        .arg(skipped.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
                             skipped.constFirst()));

    DropReport::Input report;
    report.router = settings.Address;
    report.user1Name = UserGraphNames::name(1, settings.User1);
    report.user2Name = UserGraphNames::name(2, settings.User2);
    report.events = store.all();
    report.now = now;
    report.imageFolder = CaptureFolder::resolve(settings.Capture, programFolder);

    // The data file's history: the days it watched, and its last line with sync for the line's
    // values (the user graphs' too, which the history's detector does not keep). Without it the
    // report still stands on the record.
    DayCalendar& calendar = store.calendar();
    const QString dataPath = DataRestoreFile::PathIn(settings.DataFileFolder);
    if (QFileInfo::exists(dataPath)) {
        DropHistory history;
        std::optional<LineSample> lastWithSync;
        (void)DataRestoreFile::Restore(dataPath, [&](const QString& label, const LineSample& s) {
            history.add(label, s);
            if (s.hasSync())
                lastWithSync = s;
        });
        const QDateTime lastWrite = QFileInfo(dataPath).lastModified();
        history.watchedInto(calendar, lastWrite, settings.Sample);
        const DropHistory::Result result =
            history.finish(lastWrite, settings.Sample, now.toMSecsSinceEpoch());
        if (lastWithSync && result.state.lastGood) {
            LineReading r;
            r.time = localSecond(result.state.lastGood->ms);
            r.steadyMs = result.state.lastGood->ms;
            r.state = LineReading::State::Synced;
            r.why = LineReading::Why::None;
            r.statsPage = true;
            r.sample = *lastWithSync;
            r.sample.HasNoiseMargin = r.sample.HasDataRate = true;
            r.sample.HasUser1 = r.sample.HasUser2 = true;
            report.lastSynced = r;
        }
    }

    input = ReportDocument::assemble(period,
                                     {settings.ReportName, settings.ReportAccount,
                                      settings.ReportPhone, settings.ReportProvider},
                                     std::move(report), calendar, settings.User1, settings.User2,
                                     now.date());
    return true;
}
