/*
 * Opens and keeps one line-drops window over the session's drop record, feeds it fresh data and
 * answers its requests. The toolbar button and the Drops menu item both open it, and the session's
 * dropsChanged signal refreshes it only while it is visible. The window's export requests go
 * through a save dialog to DropExport. An activated drop moves the main window to the graphs at
 * its time and opens its first captured image. The window is created on first open, parented to
 * the main window, and deleted in the destructor.
 */
#include "app/binders/DropsBinder.h"

#include "app/binders/WindowServices.h"
#include "app/desktop/WindowPlacement.h"
#include "app/dialogs/LineDropsWindow.h"
#include "app/dialogs/WindowMessages.h"
#include "app/tabs/AdvancedTab.h"
#include "app/tabs/MainMenus.h"
#include "app/tabs/ToolBar.h"
#include "capture/CaptureFolder.h"
#include "core/Clock.h"
#include "drops/DropExport.h"
#include "drops/DropRecord.h"
#include "drops/DropTableModel.h"
#include "storage/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Inclusive range of page indices counted as graph tabs. A drop shown while any other page is
// current switches to the first of them.
constexpr int kFirstGraphTab = 1, kLastGraphTab = 4;

// The file to write, asked in a save dialog that starts on the suggested name; empty when the
// user cancels.
QString askSavePath(QWidget* parent, const QString& suggested, const QString& filter,
                    const QString& suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({filter, QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(suffix);
    // Overwrite confirmation stays on, so picking an existing file asks before it is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The dialog opens in the suggested path's folder with its file name already filled in.
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

DropsBinder::DropsBinder(WindowServices& services, Controls controls, Hooks hooks)
    : services_(services), c_(controls), hooks_(std::move(hooks)),
      export_(std::make_unique<DropExport>(QDir::homePath())) {
    connect(c_.toolBar.btnDrops, &QToolButton::clicked, this, [this] { openWindow(); });
    connect(c_.menus.mnuDrops, &QAction::triggered, this, [this] { openWindow(); });
    connect(&services_.session, &MonitorSession::dropsChanged, this, [this] {
        // A hidden or never-opened window is not refreshed here; openWindow brings it up to date
        // when it is next shown.
        if (window_ && window_->isVisible()) {
            window_->setDownSince(services_.session.drops().downSince());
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
        // Point 40 right and 110 down from the main window's top-left corner. It is the preferred
        // spot handed to WindowPlacement::beside, and is used as it is when the main window has no
        // screen.
        const QPoint over = main.topLeft() + QPoint(40, 110);
        window_->move(screen ? WindowPlacement::beside(main, window_->frameGeometry().size(),
                                                       screen->availableGeometry(), over)
                             : over);
        window_->setDownSince(record.downSince());
        // The window is given the address of the record's event list; later opens only call
        // setDownSince and refresh, never setEvents again.
        window_->setEvents(&record.events(), now);
        // These connections are made only when the window is created, so each request reaches one
        // handler however often the window is reopened.
        connect(window_, &LineDropsWindow::exportReportRequested, this,
                [this] { exportFile(true); });
        connect(window_, &LineDropsWindow::exportCsvRequested, this, [this] { exportFile(false); });
        connect(window_, &LineDropsWindow::dropActivated, this,
                [this](const DropEvent& e) { showDrop(e); });
    } else {
        window_->setDownSince(record.downSince());
        window_->refresh(now);
    }
    // A minimised window comes back as it was (maximised or not) and to the front.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void DropsBinder::exportFile(bool report) {
    const DropExport::Kind kind = report ? DropExport::Kind::Report : DropExport::Kind::Csv;
    // The suggested name comes from the injected clock's date. An empty path means the dialog was
    // cancelled, and nothing is written.
    const QString path = askSavePath(
        window_, export_->suggestedPath(kind, services_.clock.now().date()),
        report ? QStringLiteral("HTML Files (*.html)") : QStringLiteral("CSV Files (*.csv)"),
        report ? QStringLiteral("html") : QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    const Settings& settings = services_.settings;
    DropReport::Input in;
    in.router = settings.Address;
    in.lastSynced = services_.session.lastSyncedReading();
    in.user1Name = c_.advanced.boxUser1->currentText();
    in.user2Name = c_.advanced.boxUser2->currentText();
    // The export takes every event of the live record, together with the user graph names
    // currently chosen on the Advanced tab.
    in.events = services_.session.drops().events().all();
    in.now = services_.clock.now();
    // The capture folder from the settings, resolved with the program folder, is where the report
    // looks for the drops' images.
    in.imageFolder = CaptureFolder::resolve(settings.Capture, services_.programFolder);
    const DropExport::Outcome outcome = export_->write(kind, path, in);
    // On success the window's status line shows the outcome text. On failure the status is cleared
    // and the text goes to a message box instead.
    window_->setStatusText(outcome.written ? outcome.text : QString());
    if (!outcome.written)
        services_.messages.inform(outcome.text);
}

void DropsBinder::showDrop(const DropEvent& e) {
    QString status;
    // showGraphsAt gives false when the graphs no longer reach back to the drop's start; the tab
    // then stays put and the status says so. On success, tab 0 or 5 current switches to tab 1,
    // while tabs 1 to 4 stay.
    if (services_.session.showGraphsAt(e.before.time, e.after.time)) {
        const int tab = c_.pages.currentIndex();
        if (tab < kFirstGraphTab || tab > kLastGraphTab)
            c_.pages.setCurrentIndex(kFirstGraphTab);
    } else {
        status = QStringLiteral("The graphs no longer go back to %1.")
                     .arg(DropTableModel::timeText(e.before.time));
    }
    // Only the first listed image is checked and opened. When it exists, the status keeps just the
    // graphs message, which may be empty.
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
        // The two messages are joined by one space, so a drop whose graphs and images are both
        // gone shows both sentences on one status line.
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
