#include "app/log/LogGroup.h"

#include "app/common/FormParts.h"
#include "app/common/NamedWidget.h"
#include "app/common/SaveFileDialog.h"
#include "storage/Settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LogGroup::LogGroup(Settings& settings, QString programFolder, QWidget* parent)
    : QGroupBox(QStringLiteral("Log"), parent), settings_(settings),
      programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("GroupLog"));
    setAutoFillBackground(true); // a menu's highlight paints the group
    auto* g = new QGridLayout(this);
    cbLog = named(new QCheckBox(QStringLiteral("Enable logging")), "cbLog");
    edLog = named(new QLineEdit, "edLog");
    btnBrowseLog = named(new QPushButton(QStringLiteral("Browse...")), "btnBrowseLog");
    btnLogMaintain = named(new QPushButton(QStringLiteral("Maintenance")), "btnLogMaintain");
    trimTick = FormParts::picture("Image16", QStringLiteral("tickbitmap"), QString());
    trimTick->hide();
    g->addWidget(cbLog, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Log filename:")), 1, 0, 1, 2);
    g->addWidget(edLog, 2, 0);
    g->addWidget(btnBrowseLog, 2, 1);
    auto* m = new QHBoxLayout;
    m->addWidget(btnLogMaintain);
    m->addWidget(trimTick);
    m->addStretch(1);
    g->addLayout(m, 3, 0, 1, 2);
    g->setRowStretch(4, 1);

    connect(cbLog, &QCheckBox::toggled, this, [this](bool on) {
        settings_.cbLog = on;
        Q_EMIT loggingChanged(on);
    });
    connect(edLog, &QLineEdit::textChanged, this, [this](const QString& t) {
        settings_.LogFile = t;
        edLog->setToolTip(FormParts::plainToolTip(t));
        Q_EMIT logFileChanged(t);
    });
    connect(btnBrowseLog, &QPushButton::clicked, this, [this] { browse(); });
}

void LogGroup::load(const Settings& s) {
    cbLog->setChecked(s.cbLog);
    edLog->setText(s.LogFile);
}

bool LogGroup::logging() const {
    return cbLog->isChecked();
}

QString LogGroup::logFile() const {
    return edLog->text();
}

// The log file dialog: text files or all files, ".txt" appended, a question before an existing
// file is overwritten; it opens in the program's folder.
QString LogGroup::chooseLogFile() {
    const QString current = edLog->text();
    const QString name =
        current.isEmpty() ? QStringLiteral("Log.txt") : QFileInfo(current).fileName();
    return SaveFileDialog::ask(
        window(), {{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")},
                   QStringLiteral("txt"),
                   programFolder_,
                   name});
}

void LogGroup::browse() {
    const QString path = chooseLogFile();
    if (!path.isEmpty())
        edLog->setText(path);
}

void LogGroup::startLogging() {
    if (QFileInfo(QFileInfo(edLog->text()).absolutePath()).isDir() && !edLog->text().isEmpty()) {
        cbLog->setChecked(true);
        return;
    }
    const QString path = chooseLogFile();
    if (path.isEmpty())
        return;
    edLog->setText(path);
    cbLog->setChecked(true);
}

void LogGroup::stopLogging() {
    cbLog->setChecked(false);
}
