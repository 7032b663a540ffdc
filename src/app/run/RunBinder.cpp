#include "app/run/RunBinder.h"

#include "app/common/OverrideCursor.h"
#include "app/common/WindowServices.h"
#include "core/Timer.h"
#include "monitor/PageDriver.h"
#include "monitor/RunControl.h"
#include "monitor/SamplePipeline.h"
#include "session/MonitorSession.h"
#include "storage/Settings.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

RunBinder::RunBinder(WindowServices& services, Controls controls, std::function<void()> showHomeHub)
    : services_(services), c_(controls), showHomeHub_(std::move(showHomeHub)) {
    bindToolbar();
    bindMonitor();
}

void RunBinder::bindToolbar() {
    MonitorSession& session = services_.session;
    RunControl& run = session.run();
    connect(&c_.runButton, &QToolButton::clicked, this, [this, &session] {
        session.runGuarded([&session] { session.run().btnRunClick(); });
        applyRunControlView();
    });
    // The mouse-down of any button comes before the click: a second Pause stops.
    c_.stopButton.installEventFilter(this);
    connect(&c_.stopButton, &QToolButton::clicked, this, [this, &run] {
        run.btnStopClick();
        applyRunControlView(); // a click that changes nothing must not leave the button toggled
    });
    connect(&run, &RunControl::buttonsChanged, this, [this] { applyRunControlView(); });
    connect(&run, &RunControl::startTimeChanged, &c_.startTime, &QLabel::setText);
    connect(&run, &RunControl::captureIndicatorChanged, &c_.captureIndicator, &QWidget::setVisible);
    connect(&run, &RunControl::lostSyncIndicatorChanged, &c_.lostSyncIndicator,
            &QWidget::setVisible);
    connect(&run, &RunControl::routerTypeEnabledChanged, &c_.routerType, &QWidget::setEnabled);
    connect(&run, &RunControl::passwordEntryEnabledChanged, &c_.password, &QWidget::setEnabled);
    applyRunControlView();
}

void RunBinder::bindMonitor() {
    PageDriver& driver = services_.session.driver();
    connect(&driver, &PageDriver::connectingPanelHidden, &c_.connectingPanel, &QWidget::hide);
    connect(&driver, &PageDriver::homeHubTabRequested, this, [this] { showHomeHub_(); });
    connect(&driver, &PageDriver::toolbarTextsChanged, this,
            [this](const ToolbarTexts& t) { showValues(t); });
    connect(&driver, &PageDriver::defaultCursorRequested, this, restoreCursor);
    connect(&driver, &PageDriver::runButtonEnabled, this,
            [this] { c_.runButton.setEnabled(true); });
    connect(&driver, &PageDriver::statusLineChanged, &c_.statusLine, &QLabel::setText);
    connect(&driver, &PageDriver::statsPageRead, &c_.lastPage, &QPlainTextEdit::setPlainText);
    // The title tells the run state and, while the line is not read, why.
    RouterState& router = driver.routerState();
    connect(&router, &RouterState::windowTitleChanged, &services_.window, &QWidget::setWindowTitle);
    connect(&router, &RouterState::textChanged, &c_.routerState, &QLabel::setText);
    c_.routerState.setText(router.text());

    services_.session.viewSteps().ShowLostSyncIndicator = [this] {
        c_.captureIndicator.show();
        c_.lostSyncIndicator.hide();
    };
}

void RunBinder::applyRunControlView() {
    RunControl& run = services_.session.run();
    QToolButton* btnRun = &c_.runButton;
    QToolButton* btnStop = &c_.stopButton;
    btnRun->setText(run.RunCaption());
    btnStop->setText(run.StopCaption());
    btnStop->setIcon(QIcon(QStringLiteral(":/") + run.StopPicture()));
    btnRun->setCheckable(true);
    btnStop->setCheckable(true);
    btnRun->setChecked(run.Pressed() == RunControl::PressedButton::Run);
    btnStop->setChecked(run.Pressed() == RunControl::PressedButton::Stop);
}

bool RunBinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &c_.stopButton && event->type() == QEvent::MouseButtonPress)
        services_.session.run().btnStopMouseDown();
    return QObject::eventFilter(watched, event);
}

void RunBinder::clearReadings() {
    showValues({});
    c_.statusLine.clear();
    MonitorSession& session = services_.session;
    session.pipeline().CapturePointCount = 0;
    session.resumeTimer().setInterval(services_.settings.PauseDelay * 1000);
}

void RunBinder::showValues(const ToolbarTexts& texts) {
    c_.uptime.setText(texts.uptime);
    c_.noiseMarginUp.setText(texts.noiseMarginUp);
    c_.noiseMarginDown.setText(texts.noiseMarginDown);
    c_.rateUp.setText(texts.rateUp);
    c_.rateDown.setText(texts.rateDown);
}
