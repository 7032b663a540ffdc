#include "app/notify/NotifyGroup.h"

#include "app/common/NamedWidget.h"
#include "storage/Settings.h"

#include <QCheckBox>
#include <QVBoxLayout>

NotifyGroup::NotifyGroup(Settings& settings, QWidget* parent)
    : QGroupBox(QStringLiteral("Notifications"), parent), settings_(settings) {
    setObjectName(QStringLiteral("GroupNotify"));
    setAutoFillBackground(true); // a menu's highlight paints the group, as the others
    notifyBox_ = named(new QCheckBox(QStringLiteral("Tell me when the line drops")), "cbNotify");
    notifyBox_->setToolTip(QStringLiteral(
        "A desktop notification when the line drops, when it comes back, and when the router "
        "has not been read for five minutes"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(notifyBox_);
    column->addStretch(1);
    connect(notifyBox_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.NotifyDrops = on;
        Q_EMIT notifyChanged(on);
    });
    load();
}

void NotifyGroup::load() {
    notifyBox_->setChecked(settings_.NotifyDrops);
    Q_EMIT notifyChanged(settings_.NotifyDrops);
}
