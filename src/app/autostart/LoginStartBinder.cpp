/*
 * Binds the login-start check box to the autostart entry made for the program folder. A click
 * writes or removes that entry, and the box is then set from whether the entry exists. That check
 * runs at construction, after every click, and whenever the tab holding the box becomes current.
 */
#include "app/autostart/LoginStartBinder.h"

#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"

#include <QCheckBox>
#include <QTabWidget>

LoginStartBinder::LoginStartBinder(WindowServices& services, Controls controls)
    : services_(services), c_(controls),
      entry_(LoginStart::forThisProgram(services.programFolder)) {
    connect(&c_.loginStartBox, &QCheckBox::clicked, this, [this](bool on) { setLoginStart(on); });
    connect(&c_.pages, &QTabWidget::currentChanged, this, [this] {
        // Only a switch to the box's own tab reads the entry again; other tab changes leave the
        // box as it is.
        if (c_.pages.currentWidget() == &c_.boxTab)
            refresh();
    });
    refresh();
}

void LoginStartBinder::refresh() {
    c_.loginStartBox.setChecked(entry_.exists());
}

void LoginStartBinder::setLoginStart(bool on) {
    QString why;
    // A failed write or removal shows the entry's path with the reason the entry filled into why;
    // the refresh below still runs.
    if (on && !entry_.write(&why))
        services_.messages.inform(QStringLiteral("Unable to write ") + entry_.path() +
                                  QLatin1Char('\n') + why);
    else if (!on && !entry_.remove(&why))
        services_.messages.inform(QStringLiteral("Unable to remove ") + entry_.path() +
                                  QLatin1Char('\n') + why);
    // Whatever happened, the box tells what is there now.
    refresh();
}
