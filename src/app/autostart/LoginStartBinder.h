#pragma once
// "Start Lintrove when I log in" on the Advanced tab: the box writes or removes the desktop's
// autostart entry and shows whether it is there, read again whenever the tab is shown, since the
// user may delete the file by hand.
#include "housekeeping/LoginStart.h"

#include <QObject>

class QCheckBox;
class QTabWidget;
struct WindowServices;

class LoginStartBinder : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox& loginStartBox; // "Start Lintrove when I log in"
        QTabWidget& pages;        // the tab holding the box, shown, reads the entry again
        QWidget& boxTab;
    };

    LoginStartBinder(WindowServices& services, Controls controls);

    // The box shows whether the entry exists.
    void refresh();

private:
    void setLoginStart(bool on);

    WindowServices& services_;
    Controls c_;
    LoginStart entry_;
};
