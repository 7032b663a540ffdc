#include "app/window/MainWindow.h"

#include "app/autostart/LoginStartBinder.h"
#include "app/capture/CaptureBinder.h"
#include "app/capture/ImageViewer.h"
#include "app/common/WindowMessages.h"
#include "app/common/WindowPlacement.h"
#include "app/common/WindowServices.h"
#include "app/drops/DropsBinder.h"
#include "app/drops/LineDropsWindow.h"
#include "app/health/HealthFeature.h"
#include "app/help/HelpBinder.h"
#include "app/help/HelpDocument.h"
#include "app/housekeeping/DataFileDialog.h"
#include "app/housekeeping/HousekeepingBinder.h"
#include "app/log/LogBinder.h"
#include "app/log/LogGroup.h"
#include "app/mqtt/MqttFeature.h"
#include "app/notify/NotifyFeature.h"
#include "app/report/ReportFeature.h"
#include "app/run/RunBinder.h"
#include "app/setup/SetupBinder.h"
#include "app/tray/TrayFeature.h"
#include "app/tray/TrayIcon.h"
#include "app/webserver/WebServerBinder.h"
#include "app/window/AdvancedTab.h"
#include "app/window/ChartMenu.h"
#include "app/window/ConfigureTab.h"
#include "app/window/HomeHubTab.h"
#include "app/window/MainForm.h"
#include "app/window/MainMenus.h"
#include "app/window/ToolBar.h"
#include "app/window/WheelFilter.h"
#include "core/Clock.h"
#include "core/DesktopShell.h"
#include "core/ProgramPaths.h"
#include "core/Timer.h"
#include "graphs/GraphSet.h"
#include "housekeeping/Restarter.h"
#include "monitor/Browser.h"
#include "monitor/PageDriver.h"
#include "monitor/RunControl.h"
#include "storage/DataRestoreFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

// The pictures, cursors and help document live in this static library's resources.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

MainWindow::MainWindow(Dependencies deps, QWidget* parent)
    : QMainWindow(parent), deps_(std::move(deps)),
      help_(deps_.programFolder, deps_.installedHelpFile) {
    initResources();
    session_ = std::make_unique<MonitorSession>(settings_, deps_.browser, deps_.clock,
                                                deps_.messages, deps_.timers);
    startMinimizedTimer_ = deps_.timers(5, true);
    startMinimizedTimer_->setHandler([this] { minimizeAtStart(); });

    form_ = std::make_unique<MainForm>(*this, MainForm::Parts{settings_, *session_, deps_.browser,
                                                              deps_.messages, deps_.programFolder});

    dataFileDialog_ = new DataFileDialog(settings_, &deps_.shell, &deps_.messages, this);
    dataFileDialog_->TrimDataFileNow = [this] { session_->TrimDataFileProc(); };

    qApp->installEventFilter(new WheelFilter(this));
    connect(form_->menus->mnuExit, &QAction::triggered, this, [this] { close(); });
    createBinders();
}

// The features go first, then the form (its chart views paint the session's graphs), then the
// session: the members' order.
MainWindow::~MainWindow() = default;

Timer& MainWindow::timer(int n) {
    switch (n) {
    case 1:
        return session_->sampleTimer();
    case 4:
        return setup_->gateTimer();
    case 5:
        return session_->resumeTimer();
    default:
        return *startMinimizedTimer_;
    }
}

// ---------------------------------------------------------------------------------------------
// Wiring.

// The features, each binding its own controls, menus and pipeline steps. None relies on another
// having handled a signal first.
void MainWindow::createBinders() {
    services_ = std::make_unique<WindowServices>(WindowServices{
        *this, settings_, *session_, deps_.clock, deps_.shell, deps_.messages, deps_.programFolder,
        deps_.timers,
        [this](QGroupBox* group) { form_->showGroup(MainForm::kConfigureTab, group); },
        [this](const std::function<void(Settings&)>& adjust, QString* error) {
            return saveSettings(adjust, error);
        }});
    WindowServices& services = *services_;
    ToolBar& bar = *form_->toolBar;
    MainMenus& menus = *form_->menus;
    ConfigureTab& configure = *form_->configure;
    AdvancedTab& advanced = *form_->advanced;
    run_ = std::make_unique<RunBinder>(
        services,
        RunBinder::Controls{*bar.btnRun, *bar.btnStop, *bar.captureIndicator,
                            *bar.lostSyncIndicator, *bar.uptimeLabel, *bar.noiseMarginUpLabel,
                            *bar.noiseMarginDownLabel, *bar.rateUpLabel, *bar.rateDownLabel,
                            *configure.boxType1, *configure.edPassword1,
                            *form_->homeHub->connectingPanel, *form_->homeHub->statusLine,
                            *form_->memo, *form_->statusPanels[0], *form_->statusPanels[3]},
        [this] { form_->showTab(MainForm::kHomeHubTab); });
    log_ = std::make_unique<LogBinder>(
        services,
        LogBinder::Controls{*configure.logGroup, *bar.btnLog, *bar.logIndicator, *menus.mnuStartLog,
                            *menus.mnuStopLog, *menus.mnuConfigLog, *form_->statusPanels[1]});
    setup_ = std::make_unique<SetupBinder>(
        services,
        SetupBinder::Controls{
            *configure.closedPadlock, *configure.openPadlock, *configure.edAddress,
            configure.addressCheck(), *configure.edPassword1, *configure.cbShowPlain,
            *form_->homeHub->statusLine, *form_->homeHub->connectingPanel, *menus.mnuWizard},
        [this] { FormShow(); });
    capture_ = std::make_unique<CaptureBinder>(
        services, deps_.browser,
        CaptureBinder::Controls{
            *bar.btnCapture, *bar.btnViewCap, *bar.captureIndicator, *bar.lostSyncIndicator,
            CaptureBinder::Menus{*menus.File1, *menus.Edit1, *menus.mnuCaptureVisible,
                                 *menus.mnuCaptureAll, *menus.mnuSaveAs, *menus.mnuCopy,
                                 *menus.mnuStartCapture, *menus.mnuStopCapture, *menus.mnuConfigCap,
                                 *menus.mnuViewImages, *menus.mnuCopyWeb1, *menus.mnuSelectAllWeb1},
            *form_->chartMenu, *form_->pages, *configure.GroupGraphs, *configure.edCapture,
            *configure.btnBrowse, *configure.cbCapture, *configure.cbOnlyIfLost, *advanced.boxUser1,
            *advanced.boxUser2, *form_->statusPanels[2]});
    tray_ = std::make_unique<TrayFeature>(services, TrayFeature::Controls{*advanced.cbMinimize});
    web_ = std::make_unique<WebServerBinder>(
        services,
        WebServerBinder::Controls{*advanced.cbWeb, *advanced.boxWebAddress, *advanced.lblWebAddress,
                                  *advanced.edPort, *advanced.lblPort, *advanced.edWidth,
                                  *advanced.edHeight, *bar.webIndicator},
        deps_.networkAddresses);
    // The web image written by the capture binder waits on the server's readers.
    capture_->setWebImageBusy(web_->webImageBusy());
    housekeeping_ = std::make_unique<HousekeepingBinder>(
        services,
        HousekeepingBinder::Controls{
            *configure.btnImagesMaintain, *configure.imagesDeleteTick,
            *configure.logGroup->btnLogMaintain, *configure.logGroup->trimTick,
            *advanced.btnSystemMaintain, *advanced.btnAdvanced, *menus.mnuMaintain, *menus.File1,
            *menus.mnuRestoreData, *menus.mnuDataRestore, *dataFileDialog_},
        HousekeepingBinder::Hooks{
            [this] {
                capture_->openImageViewer(ImageViewer::placement(frameGeometry().topLeft(), 50));
            },
            [this] { web_->applyWebFolder(); }, [this] { log_->updateLogStatus(); },
            [this] { capture_->updateCaptureStatus(); }, [this] { mqtt_->apply(); }},
        deps_.restarter, deps_.preciseTimers);
    drops_ = std::make_unique<DropsBinder>(
        services,
        DropsBinder::Controls{*bar.btnDrops, *menus.mnuDrops, *form_->pages, *advanced.boxUser1,
                              *advanced.boxUser2},
        DropsBinder::Hooks{[this](const QString& picture) {
                               capture_->openImageViewer(
                                   ImageViewer::placement(frameGeometry().topLeft(), 110), picture);
                           },
                           [this] { report_->openDialog(); }});
    report_ = std::make_unique<ReportFeature>(
        services,
        ReportFeature::Controls{*menus.mnuReportToProvider, *advanced.boxUser1, *advanced.boxUser2},
        ReportFeature::Hooks{[this](const QString& text) {
            // Told in the Line Drops window while it is open, as its own exports are.
            LineDropsWindow* drops = drops_->window();
            if (!drops || !drops->isVisible())
                return false;
            drops->setStatusText(text);
            return true;
        }});

    helpMenu_ = std::make_unique<HelpBinder>(
        services, HelpBinder::Controls{*menus.mnuHelp, *menus.mnuAbout}, help_);
    loginStart_ = std::make_unique<LoginStartBinder>(
        services,
        LoginStartBinder::Controls{*advanced.cbLoginStart, *form_->pages, *form_->advanced});
    notify_ = std::make_unique<NotifyFeature>(*session_, *advanced.notifyGroup, deps_.notify);
    health_ = std::make_unique<HealthFeature>(*session_, *form_->healthLight);
    mqtt_ = std::make_unique<MqttFeature>(services, *form_->mqttStatus);
    // /metrics tells the broker's connection while MQTT is on.
    connect(mqtt_.get(), &MqttFeature::connectionChanged, this,
            [this](bool enabled, bool connected) {
                web_->setMqttConnected(enabled ? std::optional<bool>(connected) : std::nullopt);
            });

    MonitorSession::ViewSteps& steps = session_->viewSteps();
    steps.UpdateLogStatus = [this] { log_->updateLogStatus(); };
    steps.UpdateCaptureStatus = [this] { capture_->updateCaptureStatus(); };
}

// ---------------------------------------------------------------------------------------------
// Start-up.

// Start-up, in this order: the settings into the controls, the window's place, the program's
// folders, the web server and the MQTT publisher, the states of the files, the graphs, the
// maintenance ticks, empty readings, the browser, and last the graphs' history.
void MainWindow::FormCreate() {
    firstShown_ = false;
    loadSettingsIntoControls();
    placeWindow();
    makeProgramFolders();
    web_->startWebServer(); // once its folder exists
    mqtt_->apply();
    help_.writeCopy(); // a fresh help document at every start
    setup_->applyPasswordMask();
    log_->showLogFileState();
    capture_->showFolderState();
    applyGraphSettings();
    housekeeping_->showSchedules();
    run_->clearReadings();
    prepareBrowser();
    session_->restoreAtStart();
}

void MainWindow::loadSettingsIntoControls() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();
    settings_ = Settings::defaults(deps_.programFolder, deps_.clock.now(), screenSize);
    settings_.load(ProgramPaths::settingsFile(deps_.programFolder));
    // The controls take the stored settings in the file's read order.
    const Settings stored = settings_; // handlers write back into settings_ as controls change
    form_->configure->applySettings(stored);
    form_->advanced->applySettings(stored);
    form_->configure->applyLateSettings(stored);
    form_->advanced->applyWebSettings(stored);
    form_->showTab(qBound(0, settings_.Page, MainForm::kAdvancedTab));
    form_->configure->boxType1->setCurrentIndex(0); // the only router type
}

void MainWindow::placeWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->geometry();
    const QRect start = WindowPlacement::startGeometry(
        QRect(settings_.Left, settings_.Top, settings_.Width, settings_.Height), screens,
        screen ? screen->geometry() : QRect(), settings_.Monitor1);
    resize(start.size());
    move(start.topLeft());
}

// Folders beside the program; a failure shows later, when they are used.
void MainWindow::makeProgramFolders() {
    for (const char* name : {"Capture", "WebServer"})
        QDir(deps_.programFolder).mkdir(QLatin1String(name));
}

// Page size, time per page, 3-D, the user graphs' names and the log header they make.
void MainWindow::applyGraphSettings() {
    if (const auto text = graphs().ApplyPageSize())
        form_->configure->timePerPage->setText(*text);
    graphs().Apply3D(settings_.ThreeD);
    form_->advanced->refreshUserGraphNames();
    session_->log().HeaderPending = false;
}

void MainWindow::prepareBrowser() {
    deps_.browser.setSilent(true);
    deps_.browser.ensureWindow();
    pageDriver().AutoStarted = false;
}

void MainWindow::showPage(int index) {
    form_->pages->setCurrentIndex(index);
}

void MainWindow::bringForward() {
    if (!isVisible()) {
        trayIcon().mnuRestoreClick();
        return;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

// Window bounds, the tab shown, the router type and the axes are taken at save time.
void MainWindow::collectSettingsFromControls() {
    // move() places the frame, so the frame's corner is what is stored; a maximized or minimized
    // window keeps the bounds it comes back to, shifted by the same frame offsets.
    const QPoint frameOffset = frameGeometry().topLeft() - geometry().topLeft();
    const QRect bounds = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    settings_.Left = bounds.left() + frameOffset.x();
    settings_.Top = bounds.top() + frameOffset.y();
    settings_.Width = bounds.width();
    settings_.Height = bounds.height();
    settings_.Page = form_->pages->currentIndex();
    form_->configure->collectSettings();
    form_->advanced->collectSettings();
    if (settings_.SaveAxes)
        graphs().StoreAxes(settings_);
}

bool MainWindow::saveSettings(const std::function<void(Settings&)>& adjust, QString* error) {
    collectSettingsFromControls();
    Settings toSave = settings_;
    if (adjust)
        adjust(toSave);
    return toSave.save(ProgramPaths::settingsFile(deps_.programFolder), error);
}

bool MainWindow::SaveIni() {
    QString error;
    if (!saveSettings({}, &error)) {
        deps_.messages.inform(error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Show, activation, close.

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void MainWindow::FormShow() {
    if (form_->advanced->cbStartMinimized->isChecked() && !firstShown_)
        startMinimizedTimer_->setEnabled(true);
    firstShown_ = true;
    if (setup_->settingsFileExists())
        pageDriver().OpenStatsPage();
    // Without a settings file nothing is loaded: the first run waits for the setup.
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        tray_->icon().windowMinimized();
}

void MainWindow::FormActivate() {
    setup_->FormActivate();
}

void MainWindow::minimizeAtStart() {
    startMinimizedTimer_->setEnabled(false);
    if (!tray_->icon().startInTray())
        showMinimized();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (EndSession(true)) {
        event->accept();
        QCoreApplication::quit(); // the program does not end with its last window (the tray)
    } else
        event->ignore();
}

bool MainWindow::EndSession(bool askUser) {
    // The application's quit closes the window once more after a signal or the session's end
    // ran the sequence: that close must neither ask again nor save again.
    if (!closeSequenceDone_)
        closeSequenceDone_ = FormCloseQuery(askUser);
    return closeSequenceDone_;
}

bool MainWindow::FormCloseQuery(bool askUser) {
    if (askUser && !RestartInProgress() && form_->advanced->cbPrompt->isChecked()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint at = WindowPlacement::closeQuestionPosition(
            tray_->icon().isIconVisible(), screen ? screen->availableGeometry() : QRect(),
            frameGeometry());
        if (!deps_.messages.confirm(QStringLiteral("Confirm: Close Lintrove?"), at))
            return false;
    }
    deps_.browser.stop();
    help_.removeCopy();
    capture_->captureAtClose();
    if (!SaveIni())
        return false;
    web_->shutDown();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Menus and tabs.

bool MainWindow::RestartInProgress() const {
    return deps_.restarter && deps_.restarter->RestartInProgress();
}

std::function<bool()> MainWindow::webImageBusy() {
    return web_->webImageBusy();
}

void MainWindow::applyWebFolder() {
    web_->applyWebFolder();
}

WebServerControl& MainWindow::webServerControl() {
    return web_->control();
}

TrayIcon& MainWindow::trayIcon() {
    return tray_->icon();
}
