#include "report/CalendarTextObject.h"

#include "report/CalendarPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

CalendarTextObject::CalendarTextObject(std::vector<DayCalendar::Day> days, double cell,
                                       QObject* parent)
    : QObject(parent), days_(std::move(days)), cell_(cell) {}

void CalendarTextObject::insert(QTextCursor& cursor, std::vector<DayCalendar::Day> days,
                                double cell) {
    QTextDocument* doc = cursor.document();
    // Owned by the document, so it lives as long as the layout that calls it.
    auto* object = new CalendarTextObject(std::move(days), cell, doc);
    doc->documentLayout()->registerHandler(kObjectType, object);
    QTextCharFormat format;
    format.setObjectType(kObjectType);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

QSizeF CalendarTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat&) {
    return CalendarPainter::sizeFor(days_, cell_);
}

void CalendarTextObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                    const QTextFormat&) {
    CalendarPainter::paint(*painter, rect, days_);
}
