#include "app/health/HealthLight.h"

#include <QPainter>

namespace {

constexpr int kDot = 10, kGap = 5;

} // namespace

HealthLight::HealthLight(QWidget* parent) : QLabel(parent), colour_(Qt::gray) {
    setObjectName(QStringLiteral("HealthLight"));
    setTextFormat(Qt::PlainText);
    // The text starts after the dot.
    setContentsMargins(kDot + kGap, 0, 0, 0);
}

void HealthLight::setColour(const QColor& colour) {
    if (colour_ == colour)
        return;
    colour_ = colour;
    update();
}

QPoint HealthLight::dotCentre() const {
    return QPoint(1 + kDot / 2, height() / 2);
}

void HealthLight::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_.darker(150), 1));
    painter.setBrush(colour_);
    const QPoint c = dotCentre();
    painter.drawEllipse(QRectF(c.x() - kDot / 2.0, c.y() - kDot / 2.0, kDot, kDot));
}
