#include "app/window/ToolBar.h"

#include "app/common/FormParts.h"
#include "app/common/NamedWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QToolButton* toolButton(const char* name, const QString& caption, const QString& hint,
                        const QString& icon = {}) {
    auto* b = named(new QToolButton, name);
    b->setText(caption);
    b->setToolTip(hint);
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(QStringLiteral(":/") + icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    b->setMinimumSize(56, 44);
    return b;
}

// The values are the router's text as its page showed it: never markup to render.
QLabel* valueLabel(const char* name, const QColor& colour, bool bold) {
    auto* l = named(new QLabel, name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

ToolBar::ToolBar(QWidget* parent) : QFrame(parent) {
    using FormParts::picture;
    setObjectName(QStringLiteral("ToolBar1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    QLinearGradient g(0, 0, 0, 60);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(214, 222, 236));
    p.setBrush(QPalette::Window, QBrush(g));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);

    btnRun = toolButton("btnRun", QStringLiteral("Start"), QStringLiteral("Start / pause plotting"),
                        QStringLiteral("startbitmap"));
    btnRun->setEnabled(false);
    btnStop =
        toolButton("btnStop", QStringLiteral("Pause"), QString(), QStringLiteral("pausebitmap"));
    btnCapture =
        toolButton("btnCapture", QStringLiteral("Capture"),
                   QStringLiteral("Capture all graph images now"), QStringLiteral("camerabitmap"));
    btnViewCap = toolButton("btnViewCap", QStringLiteral("View"),
                            QStringLiteral("View graph images"), QStringLiteral("webbitmap"));
    btnLog = toolButton("btnLog", QStringLiteral("ViewLog"), QStringLiteral("View Lintrove Log"),
                        QStringLiteral("logbitmap"));
    btnDrops = toolButton("btnDrops", QStringLiteral("Drops"),
                          QStringLiteral("Line drops: table, summary, report"),
                          QStringLiteral("dropsbitmap"));
    for (auto* b : {btnRun, btnStop, btnCapture, btnViewCap, btnLog, btnDrops})
        row->addWidget(b);
    row->addSpacing(8);

    // captureIndicator and lostSyncIndicator share one place.
    auto* indicatorPlace = new QWidget;
    auto* stack = new QGridLayout(indicatorPlace);
    stack->setContentsMargins(0, 0, 0, 0);
    captureIndicator = picture("Image1", QStringLiteral("camerabitmap"),
                               QStringLiteral("Graph images are captured"));
    lostSyncIndicator =
        picture("Image2", QStringLiteral("armedbitmap"),
                QStringLiteral("Graph images are captured if the connection is lost"));
    stack->addWidget(captureIndicator, 0, 0);
    stack->addWidget(lostSyncIndicator, 0, 0);
    row->addWidget(indicatorPlace);
    logIndicator = picture("Image7", QStringLiteral("logbitmap"), QStringLiteral("Logging is on"));
    webIndicator =
        picture("Image3", QStringLiteral("webbitmap"), QStringLiteral("Web server is on"));
    row->addWidget(logIndicator);
    row->addWidget(webIndicator);
    for (auto* i : {captureIndicator, lostSyncIndicator, logIndicator, webIndicator})
        i->hide();
    row->addStretch(1);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(10);
    values->setVerticalSpacing(1);
    const QColor navy(0, 0, 128), maroon(128, 0, 0);
    uptimeLabel = valueLabel("Label25", Qt::black, true);
    noiseMarginUpLabel = valueLabel("Label20", navy, false);
    rateUpLabel = valueLabel("Label15", navy, false);
    noiseMarginDownLabel = valueLabel("Label22", maroon, true);
    rateDownLabel = valueLabel("Label23", maroon, true);
    values->addWidget(caption(QStringLiteral("Router Uptime:")), 0, 0);
    values->addWidget(uptimeLabel, 0, 1, 1, 2);
    values->addWidget(caption(QStringLiteral("Upstream:")), 1, 0);
    values->addWidget(noiseMarginUpLabel, 1, 1);
    values->addWidget(rateUpLabel, 1, 2);
    values->addWidget(caption(QStringLiteral("Downstream:")), 2, 0);
    values->addWidget(noiseMarginDownLabel, 2, 1);
    values->addWidget(rateDownLabel, 2, 2);
    row->addLayout(values);
}

void ToolBar::setTexts(const QString& uptime, const QString& nmUp, const QString& nmDown,
                       const QString& rateUp, const QString& rateDown) {
    uptimeLabel->setText(uptime);
    noiseMarginUpLabel->setText(nmUp);
    noiseMarginDownLabel->setText(nmDown);
    rateUpLabel->setText(rateUp);
    rateDownLabel->setText(rateDown);
}
