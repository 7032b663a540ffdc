#pragma once
// Prometheus's own linter on a metrics page: `promtool check metrics` (from the prometheus
// package that scripts/install-deps.sh installs). A missing promtool is a finding too: the check
// must not vanish quietly from a machine.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What promtool says against the page, with its exit status; empty when it finds nothing.
inline QString promtoolFindings(const QByteArray& page) {
    QProcess promtool;
    promtool.setProcessChannelMode(QProcess::MergedChannels);
    promtool.start(QStringLiteral("promtool"),
                   {QStringLiteral("check"), QStringLiteral("metrics")});
    if (!promtool.waitForStarted())
        return QStringLiteral("promtool: ") + promtool.errorString() +
               QStringLiteral(" (scripts/install-deps.sh installs the prometheus package)");
    promtool.write(page);
    promtool.closeWriteChannel();
    if (!promtool.waitForFinished(30000))
        return QStringLiteral("promtool did not finish within 30 s");
    const QString said = QString::fromUtf8(promtool.readAll());
    if (promtool.exitStatus() != QProcess::NormalExit || promtool.exitCode() != 0)
        return QStringLiteral("promtool ended with status %1: %2")
            .arg(promtool.exitCode())
            .arg(said);
    return said;
}
