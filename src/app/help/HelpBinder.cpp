#include "app/help/HelpBinder.h"
#include "app/common/WindowPlacement.h"

#include "app/common/WindowServices.h"
#include "app/help/AboutBox.h"
#include "app/help/HelpDocument.h"
#include "app/help/HelpWindow.h"

#include <QAction>
#include <QWidget>

HelpBinder::HelpBinder(WindowServices& services, Controls controls, const HelpDocument& help)
    : services_(services), c_(controls), help_(help) {
    connect(&c_.help, &QAction::triggered, this, [this] { openHelp(); });
    connect(&c_.about, &QAction::triggered, this, [this] { openAbout(); });
}

void HelpBinder::openHelp() {
    help_.open(services_.shell, this, [this](const QString& file) { showOwnWindow(file); });
}

void HelpBinder::showOwnWindow(const QString& file) {
    // The About box is modal: the help window would sit behind it, out of reach.
    if (aboutBox_ && aboutBox_->isVisible())
        aboutBox_->accept();
    if (!helpWindow_)
        helpWindow_ = new HelpWindow(services_.shell, &services_.window);
    helpWindow_->showDocument(file);
}

void HelpBinder::openAbout() {
    if (!aboutBox_)
        aboutBox_ = new AboutBox([this] { openHelp(); }, &services_.window);
    aboutBox_->move(
        WindowPlacement::centredOn(services_.window.frameGeometry(), aboutBox_->size()));
    aboutBox_->exec();
}
