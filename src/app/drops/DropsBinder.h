#pragma once
// The drops feature: the View menu's "Line Drops..." item and the toolbar's Drops button open the
// Line Drops window; its exports, a double-clicked drop shown in the graphs and the image viewer,
// and the window (its table, summary and calendar) kept up to date while it is open.
#include <QObject>
#include <functional>
#include <memory>

class DropExport;
class LineDropsWindow;
class QAction;
class QComboBox;
class QTabWidget;
class QToolButton;
struct DropEvent;
struct WindowServices;

class DropsBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QToolButton& dropsButton; // the toolbar's Drops
        QAction& dropsItem;       // View > Line Drops...
        QTabWidget& pages;        // a double-clicked drop shows the graphs
        QComboBox& user1Choice;   // the user graphs' names, for the report
        QComboBox& user2Choice;
    };
    struct Hooks {
        // The image viewer opened with this picture selected.
        std::function<void(const QString& picture)> openImageViewer;
        // The window's "Report to provider..." button: the report feature's dialog.
        std::function<void()> openReportToProvider;
    };

    DropsBinder(WindowServices& services, Controls controls, Hooks hooks);
    ~DropsBinder() override;

    // Shows the window (made at the first opening) and brings it forward.
    void openWindow();
    // Null until the first opening.
    LineDropsWindow* window() const { return window_; }

private:
    void exportFile(bool report);
    void showDrop(const DropEvent& e);
    void showCalendar();

    WindowServices& services_;
    Controls c_;
    Hooks hooks_;
    std::unique_ptr<DropExport> export_;
    LineDropsWindow* window_ = nullptr;
};
