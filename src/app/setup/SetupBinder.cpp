#include "app/setup/SetupBinder.h"

#include "app/common/BoxExitCheck.h"
#include "app/common/WindowMessages.h"
#include "app/common/WindowServices.h"
#include "app/setup/FirstRunGate.h"
#include "app/setup/RouterAccessLock.h"
#include "app/setup/SetupWizard.h"
#include "core/ProgramPaths.h"
#include "monitor/PageDriver.h"
#include "monitor/RouterState.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

SetupBinder::SetupBinder(WindowServices& services, Controls controls,
                         std::function<void()> showStep)
    : services_(services), c_(controls), showStep_(std::move(showStep)) {
    Timer4 = services_.timers(FirstRunGate::DelayMs, true);
    // Made after the window's own controls, so that a search by name finds their "edAddress"
    // before the wizard's. It keeps its own message boxes: one over the main window could not be
    // answered while the wizard is modal.
    wizard_ = new SetupWizard(&services_.window);
    wizard_->setFinishHandler(
        [this](const QString& address, const QString& password, QString* error) {
            return wizardFinish(address, password, error);
        });
    accessLock_ = new RouterAccessLock({&c_.closedPadlock, &c_.openPadlock, &c_.address,
                                        &c_.password, &c_.showPlain, &services_.window},
                                       services_.messages, {}, &services_.window);
    // Locking the box takes its text as leaving it does: a refused one gives way to the old.
    connect(accessLock_, &RouterAccessLock::aboutToLock, &c_.addressCheck,
            [this] { c_.addressCheck.check(); });
    // The address locks once it works.
    connect(&services_.session.driver(), &PageDriver::statsPageRead, accessLock_,
            [this] { accessLock_->statisticsPageRead(); });

    FirstRunGate::Hooks hooks;
    hooks.settingsFileExists = [this] { return settingsFileExists(); };
    hooks.passwordEmpty = [this] { return c_.password.text().isEmpty(); };
    hooks.wizardShowing = [this] { return wizard_->isVisible(); };
    hooks.openWizard = [this] { openWizard(); };
    hooks.setStatusLine = [this](const QString& text) { c_.statusLine.setText(text); };
    hooks.showNotSetUp = [this, connecting = c_.connectingPanel.text()](bool notSetUp) {
        c_.connectingPanel.setText(notSetUp ? FirstRunGate::notSetUpPanelText() : connecting);
        services_.session.driver().routerState().setNotSetUp(notSetUp);
    };
    firstRunGate_ = std::make_unique<FirstRunGate>(*Timer4, std::move(hooks));
    connect(wizard_, &SetupWizard::cancelled, this, [this] { firstRunGate_->wizardCancelled(); });

    connect(&c_.mnuWizard, &QAction::triggered, this, [this] { openWizard(); });
}

SetupBinder::~SetupBinder() = default;

bool SetupBinder::settingsFileExists() const {
    return QFileInfo::exists(ProgramPaths::settingsFile(services_.programFolder));
}

void SetupBinder::FormActivate() {
    firstRunGate_->FormActivate();
}

void SetupBinder::applyPasswordMask() {
    accessLock_->cbShowPlainClick();
}

void SetupBinder::openWizard() {
    wizard_->openCentredOn(&services_.window, c_.address.text());
}

bool SetupBinder::wizardFinish(const QString& address, const QString& password, QString* error) {
    // Saved before anything changes: a failed save leaves the controls and the browser as they
    // were, and the wizard open with its entries.
    const auto withAccess = [&](Settings& toSave) {
        toSave.Address = address;
        toSave.Password = password;
    };
    if (!services_.saveSettings(withAccess, error))
        return false;
    // Checked by the wizard already: into the setting and the box as it is.
    services_.settings.Address = address;
    c_.addressCheck.setAccepted(address);
    c_.password.setText(password);
    // Perhaps a new address: it locks once a page has been read from it.
    accessLock_->awaitFirstRead();
    firstRunGate_->wizardFinished();
    showStep_();
    return true;
}
