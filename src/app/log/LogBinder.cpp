#include "app/log/LogBinder.h"

#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"
#include "app/log/LogGroup.h"
#include "core/DesktopShell.h"
#include "storage/CsvLog.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

LogBinder::LogBinder(WindowServices& services, Controls controls)
    : services_(services), c_(controls) {
    LogGroup& group = c_.group;
    connect(&group, &LogGroup::loggingChanged, this, [this](bool on) { showLogging(on); });
    connect(&group, &LogGroup::logFileChanged, this, [this] { updateLogButton(); });
    connect(&c_.viewLogButton, &QToolButton::clicked, this, [this] { viewLog(); });
    connect(&c_.startItem, &QAction::triggered, &group, &LogGroup::startLogging);
    connect(&c_.stopItem, &QAction::triggered, &group, &LogGroup::stopLogging);
    connect(&c_.configureItem, &QAction::triggered, this,
            [this] { services_.showConfigureGroup(&c_.group); });
    showLogging(group.logging());
}

void LogBinder::showLogging(bool on) {
    c_.logIndicator.setVisible(on);
    c_.startItem.setVisible(!on);
    c_.stopItem.setVisible(on);
}

void LogBinder::updateLogButton() {
    c_.viewLogButton.setEnabled(QFileInfo(c_.group.logFile()).isFile());
}

void LogBinder::updateLogStatus() {
    const QString path = c_.group.logFile();
    c_.logStatus.setText(c_.group.logging() ? LogStatusText(path) : QString());
    updateLogButton();
}

void LogBinder::showLogFileSize() {
    const QString path = c_.group.logFile();
    c_.logStatus.setText(QFileInfo::exists(path) ? LogStatusText(path) : QString());
}

void LogBinder::showLogFileState() {
    updateLogButton();
    showLogFileSize();
}

void LogBinder::viewLog() {
    const QString path = c_.group.logFile();
    if (!QFileInfo(path).isFile()) {
        services_.messages.inform(QStringLiteral("No log file found."));
        return;
    }
    if (!services_.shell.open(path))
        services_.messages.inform(DesktopShell::openFailedText(path));
}
