#pragma once
// The calendar of days as an object in the flow of a text document, drawn by CalendarPainter:
// it moves to the next page whole where the rest of a page cannot hold it.
#include "drops/DayCalendar.h"

#include <QObject>
#include <QTextObjectInterface>
#include <vector>

class QTextCursor;
class QTextDocument;

class CalendarTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 1;

    // Inserts the days at the cursor, each cell `cell` device units wide; the object belongs to
    // the cursor's document.
    static void insert(QTextCursor& cursor, std::vector<DayCalendar::Day> days, double cell);

    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override;

private:
    CalendarTextObject(std::vector<DayCalendar::Day> days, double cell, QObject* parent);

    std::vector<DayCalendar::Day> days_;
    double cell_;
};
