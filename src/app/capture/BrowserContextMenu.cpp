/*
 * Builds a three-item popup menu for the browser view and brings its enabling up to date each time
 * it opens. A right click over the view is mapped to screen coordinates. PopupMenu1Popup then
 * enables Save through the isStatsPage callback and Copy by the page's selection. The browser
 * reports that selection through a callback, so the menu is shown only from inside it.
 */
#include "app/capture/BrowserContextMenu.h"

#include "monitor/Browser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

BrowserContextMenu::BrowserContextMenu(Browser& browser, std::function<bool()> isStatsPage,
                                       std::function<void()> saveImage, QWidget* menuParent)
    : QObject(menuParent), browser_(browser), isStatsPage_(std::move(isStatsPage)),
      menu_(new QMenu(menuParent)) {
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    // The shortcuts belong to the Edit menu's items; here they are only shown, so that no key
    // is registered twice (Qt would then fire neither).
    mnuWebCopy_ = menu_->addAction(QStringLiteral("Copy\tCtrl+C"));
    mnuWebCopy_->setObjectName(QStringLiteral("mnuWebCopy"));
    menu_->addSeparator();
    mnuWebSelectAll_ = menu_->addAction(QStringLiteral("Select All\tCtrl+A"));
    mnuWebSelectAll_->setObjectName(QStringLiteral("mnuWebSelectAll"));
    menu_->addSeparator();
    mnuSaveImage_ = menu_->addAction(QStringLiteral("Save ADSL Line Stats Image As..."));
    mnuSaveImage_->setObjectName(QStringLiteral("mnuSaveImage"));

    connect(mnuWebCopy_, &QAction::triggered, this, &BrowserContextMenu::mnuWebCopyClick);
    connect(mnuWebSelectAll_, &QAction::triggered, this, &BrowserContextMenu::mnuWebSelectAllClick);
    // The save callback is moved into the lambda; an empty one makes the item do nothing.
    connect(mnuSaveImage_, &QAction::triggered, this, [saveImage = std::move(saveImage)] {
        if (saveImage)
            saveImage();
    });

    // The view asks for a menu on every right click over the page; the engine's own is never
    // shown (the view's policy is custom).
    if (QWidget* view = browser_.widget()) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { popupAt(view->mapToGlobal(pos)); });
    }
}

BrowserContextMenu::~BrowserContextMenu() {
    if (!menu_->parent())
        delete menu_;
}

void BrowserContextMenu::PopupMenu1Popup(std::function<void()> ready) {
    mnuSaveImage_->setEnabled(isStatsPage_ && isStatsPage_());
    // Guarded pointers, here and in popupAt, because the selection arrives later. By then this
    // object or the menu may be gone, and the callback then does nothing.
    QPointer<BrowserContextMenu> self(this);
    browser_.readSelectedText([self, ready = std::move(ready)](const QString& selected) {
        if (!self)
            return;
        self->mnuWebCopy_->setEnabled(!selected.isEmpty());
        if (ready)
            ready();
    });
}

void BrowserContextMenu::popupAt(QPoint globalPos) {
    QPointer<QMenu> menu(menu_);
    PopupMenu1Popup([menu, globalPos] {
        if (menu)
            menu->popup(globalPos);
    });
}

void BrowserContextMenu::mnuWebCopyClick() {
    // Reads the selection afresh instead of relying on the menu's enabling, since the Edit menu's
    // Copy calls this too.
    browser_.readSelectedText([](const QString& selected) {
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(selected);
    });
}

void BrowserContextMenu::mnuWebSelectAllClick() {
    browser_.selectAll();
}
