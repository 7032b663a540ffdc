/*
 * Wires the capture feature to the main window. The constructor gives GraphCapture a View made of
 * callbacks into the tab widget, the user-graph boxes and the status label, and builds the
 * WebImageWriter. It installs the session's automatic capture and web-image steps as calls into
 * those two objects. It then connects the toolbar, the menus, the chart menu, the folder box, the
 * capture check boxes and the browser menu. Capture actions are enabled by whether the folder
 * exists, and the File and Edit item texts follow the current tab, worked out again before either
 * menu opens.
 */
#include "app/capture/CaptureBinder.h"

#include "app/capture/BrowserContextMenu.h"
#include "app/capture/ImageViewer.h"
#include "app/capture/StatsPagePicture.h"
#include "app/common/FormParts.h"
#include "app/common/SaveFileDialog.h"
#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"
#include "capture/CaptureFolder.h"
#include "capture/CaptureMenus.h"
#include "capture/GraphCapture.h"
#include "capture/WebImageWriter.h"
#include "core/Clock.h"
#include "core/ProgramPaths.h"
#include "graphs/GraphSet.h"
#include "monitor/PageDriver.h"
#include "monitor/RunControl.h"
#include "storage/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

CaptureBinder::CaptureBinder(WindowServices& services, Browser& browser, Controls controls)
    : services_(services), c_(controls) {
    MonitorSession& session = services_.session;
    GraphCapture::View view;
    // Every View member is a lambda that reads the controls when called, so GraphCapture sees the
    // current tab, page size and names rather than those at construction.
    view.activeTab = [this] { return c_.pages.currentIndex(); };
    view.tabCaption = [this](int tab) { return c_.pages.tabText(tab).remove('&'); };
    // Qt sizes only the shown tab page: every chart is rendered at that page's size.
    view.pageSize = [this] {
        const QWidget* page = c_.pages.currentWidget();
        return page ? page->size() : QSize();
    };
    view.userGraphName = [this](int userGraph) {
        // User graph 0 takes the first box's name; any other number takes the second box's.
        return (userGraph == 0 ? c_.user1Choice : c_.user2Choice).currentText();
    };
    // What the latest reading read; during a loss the router's page gives none.
    const auto headerTexts = [&session] { return ImageHeader::textsOf(session.lastReading()); };
    view.headerTexts = headerTexts;
    view.highlightGraphsGroup = [this] { FormParts::highlight(&c_.graphsGroup); };
    view.setCaptureStatus = [this](const QString& text) { c_.captureStatus.setText(text); };
    capture_ = std::make_unique<GraphCapture>(services_.settings, session.graphs(), services_.clock,
                                              services_.messages, services_.programFolder,
                                              std::move(view));
    webImageWriter_ = std::make_unique<WebImageWriter>(
        services_.settings, session.graphs(), services_.clock, services_.messages,
        services_.programFolder, headerTexts, [this] { return webImageBusy_ && webImageBusy_(); });

    MonitorSession::ViewSteps& steps = session.viewSteps();
    // The session's automatic step uses the Automatic trigger, while the buttons and menus below
    // use Hand.
    steps.CaptureAllGraphs = [this] {
        capture_->CaptureAllGraphs(GraphCapture::Trigger::Automatic);
    };
    steps.WriteWebImage = [this] { webImageWriter_->WriteWebImage(); };

    bindButtonsAndMenus();
    bindBrowserMenu(browser);
    const auto openViewer = [this] {
        // Toolbar View and the View menu place the viewer from the main window's top-left corner
        // as it is when clicked.
        openImageViewer(ImageViewer::placement(services_.window.frameGeometry().topLeft(), 110));
    };
    connect(&c_.viewButton, &QToolButton::clicked, this, openViewer);
    connect(&c_.menus.viewImages, &QAction::triggered, this, openViewer);
}

CaptureBinder::~CaptureBinder() = default;

void CaptureBinder::bindButtonsAndMenus() {
    Menus& menus = c_.menus;
    const auto captureAll = [this] { capture_->CaptureAllGraphs(GraphCapture::Trigger::Hand); };
    const auto captureVisible = [this] { capture_->CaptureVisibleGraph(); };
    const auto saveAs = [this] {
        capture_->SaveVisibleGraphAs([this](const QString& start) {
            return SaveFileDialog::askPicture(&services_.window, start);
        });
    };
    const auto copy = [this] { capture_->CopyVisibleGraph(); };
    // Finds the chart menu's action by object name and enables it; each name passed must exist in
    // the chart menu.
    const auto chartItem = [this](const char* name) {
        auto* item = c_.chartMenu.findChild<QAction*>(QLatin1String(name));
        item->setEnabled(true);
        return item;
    };
    // Each pair shares one lambda, so the button, the main menus and the chart menu all do the
    // same thing.
    connect(&c_.captureButton, &QToolButton::clicked, this, captureAll);
    connect(&menus.captureAll, &QAction::triggered, this, captureAll);
    connect(chartItem("mnuCapAll"), &QAction::triggered, this, captureAll);
    connect(&menus.captureVisible, &QAction::triggered, this, captureVisible);
    connect(chartItem("mnuCapNow"), &QAction::triggered, this, captureVisible);
    connect(&menus.saveAs, &QAction::triggered, this, saveAs);
    connect(chartItem("mnuChartSaveAs"), &QAction::triggered, this, saveAs);
    connect(&menus.copy, &QAction::triggered, this, copy);
    connect(chartItem("CopytoClipboard1"), &QAction::triggered, this, copy);

    // The capture folder.
    connect(&c_.folderBox, &QLineEdit::textChanged, this, [this] { onFolderChanged(); });
    // When an edit ends, a trailing separator is stripped before the folder is checked; setText
    // also fires textChanged, so the check may run twice.
    connect(&c_.folderBox, &QLineEdit::editingFinished, this, [this] {
        QLineEdit* box = &c_.folderBox;
        box->setText(ProgramPaths::withoutTrailingSeparator(box->text()));
        onFolderChanged();
    });
    connect(&c_.browseButton, &QPushButton::clicked, this, [this] { browseForFolder(); });
    // Run once now so the buttons and the status match the folder shown at start.
    onFolderChanged();

    // The toolbar's indicators and the Configure menu's Start or Stop follow the boxes.
    // The two boxes exclude each other: the state shown is read from both after either moves.
    for (QCheckBox* box : {&c_.everyPageBox, &c_.onLostConnectionBox})
        connect(box, &QCheckBox::toggled, this, [this] { showCapturing(); });
    showCapturing();

    // Configure, File and Edit menus.
    connect(&menus.startCapture, &QAction::triggered, this, [this] { startCapturing(); });
    // Stop only unchecks the box; the toggled signal then makes showCapturing swap the Start and
    // Stop items.
    connect(&menus.stopCapture, &QAction::triggered, this,
            [this] { c_.everyPageBox.setChecked(false); });
    connect(&menus.configureCapture, &QAction::triggered, this,
            [this] { services_.showConfigureGroup(&c_.graphsGroup); });
    connect(&menus.file, &QMenu::aboutToShow, this, [this] { captureMenusForTab(); });
    connect(&menus.edit, &QMenu::aboutToShow, this, [this] { captureMenusForTab(); });
    // Ctrl+C and Ctrl+A are the page's only while the "Home Hub" tab is shown.
    connect(&c_.pages, &QTabWidget::currentChanged, this, [this] { captureMenusForTab(); });
    captureMenusForTab();
}

// The browser view's own menu, the Edit menu's page items and the statistics-page picture.
void CaptureBinder::bindBrowserMenu(Browser& browser) {
    MonitorSession& session = services_.session;
    StatsPagePicture::Hooks hooks;
    // The run state is read from the session each time the hook is called.
    hooks.running = [&session] { return session.run().state() == MonitorState::Running; };
    hooks.startFolder = [this] { return capture_->folder(); };
    hooks.askFileName = [this](const QString& start) {
        return SaveFileDialog::askPicture(&services_.window, start);
    };
    // Both the picture and the context menu get the main window as parent, not the binder.
    statsPagePicture_ = new StatsPagePicture(browser, session.sampleTimer(), services_.messages,
                                             std::move(hooks), &services_.window);
    browserMenu_ = new BrowserContextMenu(
        browser, [&session] { return session.driver().showingStatsPage(); },
        [this] { statsPagePicture_->mnuSaveImageClick(); }, &services_.window);
    // The Edit menu's page items reach the same slots as the context menu's, with the context menu
    // as receiver.
    connect(&c_.menus.copyPage, &QAction::triggered, browserMenu_,
            &BrowserContextMenu::mnuWebCopyClick);
    connect(&c_.menus.selectAllPage, &QAction::triggered, browserMenu_,
            &BrowserContextMenu::mnuWebSelectAllClick);
}

void CaptureBinder::showCapturing() {
    const bool everyPage = c_.everyPageBox.isChecked();
    c_.captureIndicator.setVisible(everyPage);
    c_.lostSyncIndicator.setVisible(c_.onLostConnectionBox.isChecked());
    // Start is offered while every-page capture is off and Stop while it is on; the
    // lost-connection box changes only its indicator.
    c_.menus.startCapture.setVisible(!everyPage);
    c_.menus.stopCapture.setVisible(everyPage);
}

void CaptureBinder::showFolderState() {
    onFolderChanged(); // the status field too
}

void CaptureBinder::onFolderChanged() {
    // The folder text is checked with the program folder as base. A missing folder greys Capture,
    // View, Capture Visible, Capture All and View Images together.
    const bool exists = CaptureFolder::exists(c_.folderBox.text(), services_.programFolder);
    for (QWidget* w : std::initializer_list<QWidget*>{&c_.captureButton, &c_.viewButton})
        w->setEnabled(exists);
    for (QAction* a : {&c_.menus.captureVisible, &c_.menus.captureAll, &c_.menus.viewImages})
        a->setEnabled(exists);
    // The status field says why they are greyed.
    updateCaptureStatus();
}

void CaptureBinder::updateCaptureStatus() {
    c_.captureStatus.setText(capture_->captureStatus());
}

void CaptureBinder::captureAtClose() {
    // The graphs' point count is passed so GraphCapture can judge the close-time capture.
    capture_->CaptureAtClose(services_.session.graphs().PointCount());
}

void CaptureBinder::browseForFolder() {
    QLineEdit* box = &c_.folderBox;
    box->setText(CaptureFolder::GetFolder(services_.shell, &services_.window, box->text(),
                                          services_.programFolder));
}

void CaptureBinder::startCapturing() {
    // With no existing folder, Browse is offered first. The box is checked only if a folder exists
    // afterwards, so cancelling leaves every-page capture off.
    if (!capture_->folderExists())
        browseForFolder();
    c_.everyPageBox.setChecked(capture_->folderExists());
}

void CaptureBinder::captureMenusForTab() {
    Menus& m = c_.menus;
    // CaptureMenus::forTab decides the item texts and which groups show, from the tab index and
    // the two user graph names.
    const CaptureMenus::Items items = CaptureMenus::forTab(
        c_.pages.currentIndex(), c_.user1Choice.currentText(), c_.user2Choice.currentText());
    m.captureVisible.setText(items.captureVisible);
    m.saveAs.setText(items.saveAs);
    m.copy.setText(items.copy);
    for (QAction* a : {&m.captureVisible, &m.captureAll, &m.saveAs, &m.copy})
        a->setVisible(items.graphItemsVisible);
    // A hidden item's shortcut does not fire, so the keys stay the page's alone.
    m.copyPage.setVisible(items.pageItemsVisible);
    m.selectAllPage.setVisible(items.pageItemsVisible);
}

void CaptureBinder::openImageViewer(QPoint topLeft, const QString& picture) {
    // Created at the first open and kept; later opens reuse it, and exec makes each open modal.
    if (!imageViewer_)
        imageViewer_ = new ImageViewer(services_.settings, services_.programFolder, services_.shell,
                                       services_.messages, &services_.window);
    // An empty picture selects nothing; showEvent uses a non-empty one once.
    imageViewer_->selectOnOpen(picture);
    imageViewer_->move(topLeft);
    imageViewer_->exec();
}
