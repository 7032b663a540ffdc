#include "app/drops/DropsBinder.h"

#include "app/common/SaveFileDialog.h"
#include "app/common/SessionReportInput.h"
#include "app/common/WindowMessages.h"
#include "app/common/WindowPlacement.h"
#include "app/common/WindowServices.h"
#include "app/drops/LineDropsWindow.h"
#include "capture/CaptureFolder.h"
#include "core/Clock.h"
#include "drops/DropExport.h"
#include "drops/DropRecord.h"
#include "drops/DropTableModel.h"
#include "storage/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int kFirstGraphTab = 1, kLastGraphTab = 4;

} // namespace

DropsBinder::DropsBinder(WindowServices& services, Controls controls, Hooks hooks)
    : services_(services), c_(controls), hooks_(std::move(hooks)),
      export_(std::make_unique<DropExport>(QDir::homePath())) {
    connect(&c_.dropsButton, &QToolButton::clicked, this, [this] { openWindow(); });
    connect(&c_.dropsItem, &QAction::triggered, this, [this] { openWindow(); });
    connect(&services_.session, &MonitorSession::dropsChanged, this, [this] {
        if (window_ && window_->isVisible()) {
            window_->setDownSince(services_.session.drops().downSince());
            showCalendar();
            window_->refresh(services_.clock.now());
        }
    });
}

// The window reads the session's record: it goes first.
DropsBinder::~DropsBinder() {
    delete window_;
}

void DropsBinder::openWindow() {
    const QDateTime now = services_.clock.now();
    const DropRecord& record = services_.session.loadedDrops();
    if (!window_) {
        window_ = new LineDropsWindow(&services_.window);
        // Beside the main window where the screen has room, so that a double-clicked drop's
        // graphs are seen next to the table.
        const QRect main = services_.window.frameGeometry();
        const QScreen* screen = services_.window.screen();
        const QPoint over = main.topLeft() + QPoint(40, 110);
        window_->move(screen ? WindowPlacement::beside(main, window_->frameGeometry().size(),
                                                       screen->availableGeometry(), over)
                             : over);
        window_->setDownSince(record.downSince());
        showCalendar();
        window_->setEvents(&record.events(), now);
        connect(window_, &LineDropsWindow::exportReportRequested, this,
                [this] { exportFile(true); });
        connect(window_, &LineDropsWindow::exportCsvRequested, this, [this] { exportFile(false); });
        connect(window_, &LineDropsWindow::reportToProviderRequested, this, [this] {
            if (hooks_.openReportToProvider)
                hooks_.openReportToProvider();
        });
        connect(window_, &LineDropsWindow::dropActivated, this,
                [this](const DropEvent& e) { showDrop(e); });
    } else {
        window_->setDownSince(record.downSince());
        showCalendar();
        window_->refresh(now);
    }
    // A minimised window comes back as it was (maximised or not) and to the front.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// The last 30 days, today last.
void DropsBinder::showCalendar() {
    const QDate today = services_.clock.now().date();
    window_->setCalendarDays(
        services_.session.drops().calendarDays(today.addDays(-29), today, today));
}

void DropsBinder::exportFile(bool report) {
    const DropExport::Kind kind = report ? DropExport::Kind::Report : DropExport::Kind::Csv;
    const QFileInfo suggested(export_->suggestedPath(kind, services_.clock.now().date()));
    const QString path = SaveFileDialog::ask(
        window_,
        {{report ? QStringLiteral("HTML Files (*.html)") : QStringLiteral("CSV Files (*.csv)"),
          QStringLiteral("All Files (*)")},
         report ? QStringLiteral("html") : QStringLiteral("csv"),
         suggested.absolutePath(),
         suggested.fileName()});
    if (path.isEmpty())
        return;
    const DropExport::Outcome outcome = export_->write(
        kind, path, SessionReportInput::read(services_, c_.user1Choice, c_.user2Choice));
    window_->setStatusText(outcome.written ? outcome.text : QString());
    if (!outcome.written)
        services_.messages.inform(outcome.text);
}

void DropsBinder::showDrop(const DropEvent& e) {
    QString status;
    if (services_.session.showGraphsAt(e.before.time, e.after.time)) {
        const int tab = c_.pages.currentIndex();
        if (tab < kFirstGraphTab || tab > kLastGraphTab)
            c_.pages.setCurrentIndex(kFirstGraphTab);
    } else {
        status = QStringLiteral("The graphs no longer go back to %1.")
                     .arg(DropTableModel::timeText(e.before.time));
    }
    if (!e.images.isEmpty()) {
        const QString folder =
            CaptureFolder::resolve(services_.settings.Capture, services_.programFolder);
        const QString first = QDir(folder).filePath(e.images.constFirst());
        if (QFileInfo::exists(first)) {
            window_->setStatusText(status);
            if (hooks_.openImageViewer)
                hooks_.openImageViewer(first);
            return;
        }
        status +=
            (status.isEmpty() ? QString() : QStringLiteral(" ")) +
            QStringLiteral("Its images are no longer in %1.").arg(QDir::toNativeSeparators(folder));
    } else {
        // Said even when the graphs show it: the main window may be behind this one.
        status += (status.isEmpty() ? QString() : QStringLiteral(" ")) +
                  QStringLiteral("No images were captured during this drop.");
    }
    window_->setStatusText(status);
}
