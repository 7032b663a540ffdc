#include "app/window/MainForm.h"

#include "app/common/ElidingLabel.h"
#include "app/common/FormParts.h"
#include "app/common/NamedWidget.h"
#include "app/common/OverrideCursor.h"
#include "app/common/WindowMessages.h"
#include "app/health/HealthLight.h"
#include "app/window/AdvancedTab.h"
#include "app/window/ChartMenu.h"
#include "app/window/ConfigureTab.h"
#include "app/window/GraphPage.h"
#include "app/window/HomeHubTab.h"
#include "app/window/MainMenus.h"
#include "app/window/ToolBar.h"
#include "charting/ChartView.h"
#include "graphs/GraphSet.h"
#include "monitor/Browser.h"
#include "monitor/RunControl.h"
#include "session/MonitorSession.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

MainForm::MainForm(QMainWindow& window, Parts parts) {
    MonitorSession& session = parts.session;
    loadCursors();
    createGraphPages(window, parts);
    webChartView = new ChartView(&session.graphs().chart(GraphSet::Chart5));
    webChartView->setObjectName(QStringLiteral("Chart5"));

    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Lintrove 5A"));
    window.setMinimumSize(842, 643);
    window.setFont(QFont(QStringLiteral("Arial"), 8));

    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolBar = new ToolBar(central);
    column->addWidget(toolBar);

    pages = named(new QTabWidget, "PageControl1");
    pages->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: 25px; width: 105px; padding: 0px; }"));
    column->addWidget(pages, 1);

    homeHub = new HomeHubTab(parts.browser.widget());
    pages->addTab(homeHub, QStringLiteral("Home Hub"));
    const char* sheetCaptions[] = {"Noise Margin", "Connection Speed", "Max Rate",
                                   "Line Attenuation"};
    for (int i = 0; i < 4; ++i)
        pages->addTab(graphPages[size_t(i)], QLatin1String(sheetCaptions[i]));
    configure = new ConfigureTab({parts.settings, session.graphs(), session.driver(),
                                  session.sampleTimer(), parts.messages, parts.programFolder});
    pages->addTab(configure, QStringLiteral("Configure"));
    advanced = new AdvancedTab({parts.settings, session.graphs(), session.log(), parts.messages});
    pages->addTab(advanced, QStringLiteral("Advanced"));

    // 7: never shown; the web-image graph and the last page text live here.
    auto* hidden = named(new QWidget, "TabSheet3");
    auto* hiddenColumn = new QVBoxLayout(hidden);
    hiddenColumn->addWidget(webChartView, 1);
    memo = named(new QPlainTextEdit, "Memo1");
    memo->setReadOnly(true);
    hiddenColumn->addWidget(memo);
    pages->addTab(hidden, QString());
    pages->setTabVisible(7, false);
    window.setCentralWidget(central);

    addStatusPanels(window);
    menus = std::make_unique<MainMenus>(&window);
    bindTabs();
}

void MainForm::bindTabs() {
    QObject::connect(advanced, &AdvancedTab::userGraphNamesChanged, pages,
                     [this](const QString& name1, const QString& name2) {
                         pages->setTabText(3, name1);
                         pages->setTabText(4, name2);
                     });
    QObject::connect(menus->mnuuserDefined, &QAction::triggered, pages, [this] {
        FormParts::highlight(advanced->GroupUserGraphs);
        showTab(kAdvancedTab);
    });
    QObject::connect(pages, &QTabWidget::currentChanged, pages, [this] {
        if (userTabChange_)
            clearGroupHighlights();
    });
}

void MainForm::showTab(int index) {
    userTabChange_ = false;
    pages->setCurrentIndex(index);
    userTabChange_ = true;
}

void MainForm::showGroup(int tab, QGroupBox* group) {
    showTab(tab);
    clearGroupHighlights();
    FormParts::highlight(group);
}

void MainForm::clearGroupHighlights() {
    configure->clearGroupHighlights();
    advanced->clearGroupHighlights();
}

MainForm::~MainForm() {
    for (GraphPage*& page : graphPages) {
        delete page;
        page = nullptr;
    }
    delete webChartView;
}

void MainForm::loadCursors() {
    for (const char* name : {"cursorN", "cursorNS", "cursorEW", "cursorNO"}) {
        const QPixmap pixmap(QStringLiteral(":/") + QLatin1String(name));
        cursors.insert(QLatin1String(name), QCursor(pixmap, 8, 8));
    }
}

void MainForm::createGraphPages(QMainWindow& window, const Parts& parts) {
    MonitorSession& session = parts.session;
    chartMenu = new ChartMenu(
        session.graphs(), [this] { return pages->currentIndex(); }, &window);

    GraphPage::Context context;
    context.graphs = &session.graphs();
    context.chartMenu = chartMenu;
    context.cursors = &cursors;
    context.windowFrame = [&window] { return window.frameGeometry(); };
    context.runGuarded = [&session](const std::function<void()>& f) { session.runGuarded(f); };
    for (int i = 0; i < 4; ++i)
        graphPages[size_t(i)] = new GraphPage(i, context);
    for (GraphPage* from : graphPages)
        for (GraphPage* to : graphPages)
            QObject::connect(from, &GraphPage::pageButtonsVisibilityRequested, to,
                             &GraphPage::setPageButtonsVisible);

    session.graphs().SetStartHandler([&session] { session.run().btnRunClick(); });
    session.graphs().mouseCycle().SetRestoreCursor(restoreCursor);
}

void MainForm::addStatusPanels(QMainWindow& window) {
    auto* status = named(new QStatusBar, "StatusBar1");
    status->setFont(QFont(QStringLiteral("Arial"), 8));
    // The fourth panel tells the router's state. The last two are at least as wide as their
    // longest texts, so that neither cuts the other's off.
    const QFontMetrics metrics(status->font());
    const auto fits = [&metrics](const char* text) {
        return metrics.horizontalAdvance(QLatin1String(text)) + 12;
    };
    // The start time as wide as its longest text; the log and capture panels share what is
    // left and elide their paths in the middle, so that the router's state and the health light
    // stay in sight in the window's first size.
    const int widths[] = {fits("Start: Wed 30 September 00:00:00"), 120,
                          std::max(50, fits("Capture folder:  [no files]")),
                          std::max(160, fits("Not responding since 00:00:00"))};
    for (int i = 0; i < 4; ++i) {
        const bool path = i == 1 || i == 2;
        auto* panel = path ? new ElidingLabel : new QLabel;
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText); // file names and the router's state, never markup
        panel->setMinimumWidth(widths[i]);
        if (i == 0)
            panel->setFixedWidth(widths[i]);
        statusPanels[size_t(i)] = panel;
        status->addWidget(panel, path ? 1 : 0);
    }
    healthLight = new HealthLight;
    status->addWidget(healthLight);
    // The MQTT broker's connection, beside the line's health; shown by the MQTT feature while
    // publishing is on. Its reason may be long: it gives way like the paths.
    mqttStatus = new ElidingLabel;
    mqttStatus->setObjectName(QStringLiteral("MqttStatus"));
    mqttStatus->setMinimumWidth(fits("MQTT: connected"));
    mqttStatus->hide();
    status->addWidget(mqttStatus, 1);
    window.setStatusBar(status);
}
