#pragma once
// The capture feature: graph images by hand, automatically and at close into the capture folder,
// the web image, the folder box and its Browse button, the capture items of the toolbar, menus
// and chart menu, the browser view's own menu with its page picture, and the image viewer.
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class Browser;
class BrowserContextMenu;
class GraphCapture;
class ImageViewer;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class StatsPagePicture;
class WebImageWriter;
struct WindowServices;

class CaptureBinder : public QObject {
    Q_OBJECT
public:
    // The menu items that are capture's.
    struct Menus {
        QMenu &file, &edit;                                     // their items follow the tab shown
        QAction &captureVisible, &captureAll, &saveAs, &copy;   // File and Edit
        QAction &startCapture, &stopCapture, &configureCapture; // Configure
        QAction& viewImages;                                    // View
        QAction &copyPage, &selectAllPage;                      // Edit, the router page's
    };
    struct Controls {
        QToolButton& captureButton; // the toolbar's Capture
        QToolButton& viewButton;    // the toolbar's View
        QLabel& captureIndicator;   // pages are captured
        QLabel& lostSyncIndicator;  // armed for a lost connection
        Menus menus;
        QMenu& chartMenu;
        QTabWidget& pages;
        // The capture boxes of the Configure tab's Graphs group.
        QGroupBox& graphsGroup;
        QLineEdit& folderBox;
        QPushButton& browseButton;
        QCheckBox& everyPageBox;
        QCheckBox& onLostConnectionBox;
        QComboBox &user1Choice, &user2Choice; // the user graphs' names in captions
        QLabel& captureStatus;                // status bar panel 2
    };

    CaptureBinder(WindowServices& services, Browser& browser, Controls controls);
    ~CaptureBinder() override;

    // True while web clients read the served image: the web image is not rewritten then.
    void setWebImageBusy(std::function<bool()> busy) { webImageBusy_ = std::move(busy); }
    // The capture buttons and menu items act only on an existing folder.
    void onFolderChanged();
    void updateCaptureStatus();
    // Start-up, once the settings are in the controls: the buttons and the status field.
    void showFolderState();
    void captureAtClose();
    // Toolbar "View" and the Maintenance dialog's "View" open the same viewer at their own places;
    // a drop's images open it with the first of them selected.
    void openImageViewer(QPoint topLeft, const QString& picture = {});

private:
    void bindButtonsAndMenus();
    void bindBrowserMenu(Browser& browser);
    void browseForFolder();
    void startCapturing();
    void captureMenusForTab(); // File and Edit menu items by the active tab
    // The indicators and the Configure menu's items for the capture boxes.
    void showCapturing();

    WindowServices& services_;
    Controls c_;
    std::unique_ptr<GraphCapture> capture_;
    std::unique_ptr<WebImageWriter> webImageWriter_;
    std::function<bool()> webImageBusy_ = [] { return false; };
    StatsPagePicture* statsPagePicture_ = nullptr;
    BrowserContextMenu* browserMenu_ = nullptr;
    ImageViewer* imageViewer_ = nullptr; // created at the first "View"
};
