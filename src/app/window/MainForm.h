#pragma once
// The main window's widgets, built in one go: the toolbar over the tabs (the router's page, the
// four graphs, Configure, Advanced, and a hidden page holding the web graph and the last page
// text), the status bar's four panels, the line's health light and the MQTT field, and the menus.
// Every tab is built before any dialog exists, so that a search by name finds the window's controls
// first.
#include <QCursor>
#include <QHash>
#include <QString>
#include <array>
#include <memory>

class AdvancedTab;
class Browser;
class ChartMenu;
class ChartView;
class ConfigureTab;
class GraphPage;
class HealthLight;
class HomeHubTab;
class MainMenus;
class MonitorSession;
class QGroupBox;
class QLabel;
class QMainWindow;
class QPlainTextEdit;
class QTabWidget;
class ToolBar;
class WindowMessages;
struct Settings;

class MainForm {
public:
    static constexpr int kHomeHubTab = 0, kConfigureTab = 5, kAdvancedTab = 6;

    struct Parts {
        Settings& settings;
        MonitorSession& session;
        Browser& browser;
        WindowMessages& messages;
        QString programFolder;
    };

    MainForm(QMainWindow& window, Parts parts);
    // The chart views paint the session's graphs: they go here, before the session does.
    ~MainForm();

    // A tab to the front as the program's own change: a highlighted group stays so until the
    // user changes tabs.
    void showTab(int index);
    // A menu's "Configure ..." item: the group's tab to the front, the group alone highlighted.
    void showGroup(int tab, QGroupBox* group);

    ToolBar* toolBar = nullptr;
    QTabWidget* pages = nullptr;
    HomeHubTab* homeHub = nullptr;
    std::array<GraphPage*, 4> graphPages{};
    ConfigureTab* configure = nullptr;
    AdvancedTab* advanced = nullptr;
    ChartView* webChartView = nullptr;
    QPlainTextEdit* memo = nullptr; // the last page text, on the hidden tab
    ChartMenu* chartMenu = nullptr; // the graphs' right-click menu
    std::array<QLabel*, 4> statusPanels{};
    HealthLight* healthLight = nullptr; // the line's health, beside the router's state
    QLabel* mqttStatus = nullptr;       // the MQTT broker's connection, beside the health light
    std::unique_ptr<MainMenus> menus;
    QHash<QString, QCursor> cursors; // the graphs' mouse cycle

private:
    void loadCursors();
    void bindTabs();
    void clearGroupHighlights();
    void createGraphPages(QMainWindow& window, const Parts& parts);
    void addStatusPanels(QMainWindow& window);

    bool userTabChange_ = true;
};
