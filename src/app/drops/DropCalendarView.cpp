#include "app/drops/DropCalendarView.h"

#include "report/CalendarPainter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

// A cell's size on the screen: a month beside the summary without crowding the table.
constexpr double kCell = 24;

} // namespace

DropCalendarView::DropCalendarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DropsCalendar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DropCalendarView::setDays(std::vector<DayCalendar::Day> days) {
    days_ = std::move(days);
    updateGeometry();
    update();
}

QSize DropCalendarView::sizeHint() const {
    const QSizeF size = CalendarPainter::sizeFor(days_, kCell);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QString DropCalendarView::toolTipAt(const QPoint& point) const {
    const std::optional<std::size_t> i = CalendarPainter::dayAt(QRectF(rect()), days_, point);
    return i ? days_[*i].text() : QString();
}

bool DropCalendarView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void DropCalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CalendarPainter::paint(painter, QRectF(rect()), days_);
}
