#include "app/window/HomeHubTab.h"

#include "app/common/NamedWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

HomeHubTab::HomeHubTab(QWidget* browserView, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabHomeHub"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    auto* stack = new QWidget;
    auto* grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    if (browserView)
        grid->addWidget(browserView, 0, 0);
    connectingPanel =
        named(new QLabel(QStringLiteral("Please wait. Connecting to the Home Hub....")), "Panel4");
    connectingPanel->setAlignment(Qt::AlignCenter);
    connectingPanel->setAutoFillBackground(true);
    QFont f = connectingPanel->font();
    f.setPointSize(12);
    connectingPanel->setFont(f);
    grid->addWidget(connectingPanel, 0, 0);
    l->addWidget(stack, 1);
    statusLine = named(new QLabel, "Label2");
    statusLine->setTextFormat(Qt::PlainText); // may name what the router showed instead
    l->addWidget(statusLine);
}
