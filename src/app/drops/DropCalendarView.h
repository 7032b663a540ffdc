#pragma once
// The Line Drops window's calendar of the last days, drawn as the report draws it; the tooltip
// over a day says what the record knows of that day.
#include "drops/DayCalendar.h"

#include <QWidget>
#include <vector>

class DropCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit DropCalendarView(QWidget* parent = nullptr);

    // The days to draw, oldest first.
    void setDays(std::vector<DayCalendar::Day> days);
    const std::vector<DayCalendar::Day>& days() const { return days_; }
    // The text of the day drawn at point; empty between the days, on the labels and the key.
    QString toolTipAt(const QPoint& point) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<DayCalendar::Day> days_;
};
