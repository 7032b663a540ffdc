#pragma once
// Draws the calendar of days as a grid a week to a row, Monday first: each day's colour, hatched
// where the router was not read, its day of the month, and a key underneath. The Line Drops
// window and the PDF draw it alike.
#include "drops/DayCalendar.h"

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

class QPainter;

class CalendarPainter {
public:
    // The size the days and key take at the given cell size.
    static QSizeF sizeFor(const std::vector<DayCalendar::Day>& days, double cell);
    static void paint(QPainter& painter, const QRectF& area,
                      const std::vector<DayCalendar::Day>& days);
    // The index of the day whose cell is at point when paint draws the days in area; none
    // between the cells, on the labels or on the key (a window's tooltip for a day).
    static std::optional<std::size_t>
    dayAt(const QRectF& area, const std::vector<DayCalendar::Day>& days, const QPointF& point);
};
