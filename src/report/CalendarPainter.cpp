#include "report/CalendarPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// The layout is worked out for a cell this wide and scaled to the cell or area asked for; the
// fonts are pixel sizes at this scale, so the calendar looks the same on any device.
constexpr double kCell = 100;
constexpr double kGap = 8;         // between cells
constexpr double kHeader = 56;     // the weekday initials' row
constexpr double kLabelFont = 30;  // weekday initials, month names
constexpr double kNumberFont = 36; // the day of the month
constexpr double kKeyGap = 40;     // between the days and the key
constexpr double kKeyLine = 52;    // one entry of the key
constexpr double kSwatch = 38;
constexpr double kKeyFont = 30;

QFont fontOf(double pixels, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

QString monthLabel(const QDate& date) {
    return QLocale(QLocale::English).monthName(date.month(), QLocale::ShortFormat) +
           QLatin1Char(' ') + QString::number(date.year());
}

// A day for the key, drawn with the colour DayCalendar gives such a day.
DayCalendar::Day keyDay(qint64 downSeconds, qint64 unreadSeconds, bool watched) {
    DayCalendar::Day d;
    d.date = QDate(2000, 1, 3);
    d.watchedSeconds = watched ? 86400 : 0;
    d.downMinSeconds = d.downMaxSeconds = downSeconds;
    d.drops = downSeconds > 0 ? 1 : 0;
    d.unreadSeconds = unreadSeconds;
    return d;
}

struct KeyEntry {
    std::vector<DayCalendar::Day> swatches;
    QString text;
};

std::vector<KeyEntry> keyEntries() {
    return {
        {{keyDay(0, 0, true)}, QStringLiteral("synced")},
        {{keyDay(60, 0, true), keyDay(1800, 0, true), keyDay(6 * 3600, 0, true)},
         QStringLiteral("without sync (lighter: shorter)")},
        {{keyDay(0, 1800, true)}, QStringLiteral("not read (hatched)")},
        {{keyDay(0, 0, false)}, QStringLiteral("not watched")},
    };
}

// Where everything goes, at the nominal cell size.
struct Layout {
    QDate firstMonday;
    int weeks = 0;
    double labelWidth = 0; // the month names' column
    double keyWidth = 0;
    QSizeF size{0, 0};

    double gridLeft() const { return labelWidth; }
    double gridTop() const { return kHeader; }
    double keyTop() const { return kHeader + weeks * kCell + kKeyGap; }
};

Layout layoutOf(const std::vector<DayCalendar::Day>& days) {
    Layout l;
    if (days.empty())
        return l;
    const QDate first = days.front().date, last = days.back().date;
    l.firstMonday = first.addDays(1 - first.dayOfWeek());
    const QDate lastSunday = last.addDays(7 - last.dayOfWeek());
    l.weeks = int(l.firstMonday.daysTo(lastSunday) + 1) / 7;
    const QFontMetricsF labels(fontOf(kLabelFont, true));
    for (const DayCalendar::Day& d : days)
        if (d.date == first || d.date.day() == 1)
            l.labelWidth = std::max(l.labelWidth, labels.horizontalAdvance(monthLabel(d.date)));
    l.labelWidth += kCell * 0.25;
    const QFontMetricsF key(fontOf(kKeyFont));
    for (const KeyEntry& e : keyEntries())
        l.keyWidth = std::max(l.keyWidth, double(e.swatches.size()) * (kSwatch + 6) + 10 +
                                              key.horizontalAdvance(e.text));
    const double gridWidth = l.labelWidth + 7 * kCell;
    l.size = QSizeF(std::max(gridWidth, l.labelWidth + l.keyWidth),
                    l.keyTop() + double(keyEntries().size()) * kKeyLine);
    return l;
}

// Dark text on light colours, white on dark ones.
QColor textOn(const QColor& fill) {
    const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luminance < 0.45 ? QColor(Qt::white) : QColor(0x22, 0x22, 0x22);
}

void paintCell(QPainter& p, const QRectF& r, const DayCalendar::Day& day, bool number) {
    if (day.future) {
        p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 2));
        p.setBrush(Qt::white);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(day.colourName()));
        p.drawRect(r);
    }
    if (day.hatched()) {
        // The pattern's lines a few to a cell whatever the scale: it follows the painter's
        // transform (NonCosmeticBrushPatterns), enlarged from its eight units a tile.
        QBrush hatch(QColor(0x44, 0x44, 0x44), Qt::BDiagPattern);
        hatch.setTransform(QTransform::fromScale(2.2, 2.2));
        p.setBrush(hatch);
        p.setBrushOrigin(r.topLeft());
        p.drawRect(r);
    }
    if (!number)
        return;
    const QColor fill = day.future ? QColor(Qt::white) : QColor(day.colourName());
    const QString text = QString::number(day.date.day());
    p.setFont(fontOf(kNumberFont, true));
    if (day.hatched()) {
        // A plate under the number keeps it readable over the hatching.
        const QFontMetricsF m(p.font());
        const QRectF plate(r.center().x() - m.horizontalAdvance(text) / 2 - 5,
                           r.center().y() - m.height() / 2, m.horizontalAdvance(text) + 10,
                           m.height());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(plate);
    }
    p.setPen(textOn(fill));
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

QSizeF CalendarPainter::sizeFor(const std::vector<DayCalendar::Day>& days, double cell) {
    const Layout l = layoutOf(days);
    return l.size * (cell / kCell);
}

void CalendarPainter::paint(QPainter& painter, const QRectF& area,
                            const std::vector<DayCalendar::Day>& days) {
    const Layout l = layoutOf(days);
    if (l.weeks == 0 || area.isEmpty())
        return;
    const double scale = std::min(area.width() / l.size.width(), area.height() / l.size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    // Centred across the area, from its top.
    painter.translate(area.left() + (area.width() - l.size.width() * scale) / 2, area.top());
    painter.scale(scale, scale);

    painter.setFont(fontOf(kLabelFont, true));
    painter.setPen(QColor(0x44, 0x44, 0x44));
    static const char* const initials[] = {"M", "T", "W", "T", "F", "S", "S"};
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRectF(l.gridLeft() + i * kCell, 0, kCell, kHeader),
                         Qt::AlignHCenter | Qt::AlignVCenter, QLatin1String(initials[i]));

    for (const DayCalendar::Day& d : days) {
        const qint64 index = l.firstMonday.daysTo(d.date);
        const int row = int(index / 7), column = int(index % 7);
        const QRectF cell(l.gridLeft() + column * kCell + kGap / 2,
                          l.gridTop() + row * kCell + kGap / 2, kCell - kGap, kCell - kGap);
        paintCell(painter, cell, d, true);
        if (d.date == days.front().date || d.date.day() == 1) {
            painter.setFont(fontOf(kLabelFont, true));
            painter.setPen(QColor(0x22, 0x22, 0x22));
            painter.drawText(
                QRectF(0, l.gridTop() + row * kCell, l.labelWidth - kCell * 0.15, kCell),
                Qt::AlignRight | Qt::AlignVCenter, monthLabel(d.date));
        }
    }

    double y = l.keyTop();
    for (const KeyEntry& e : keyEntries()) {
        double x = l.gridLeft();
        for (const DayCalendar::Day& d : e.swatches) {
            paintCell(painter, QRectF(x, y + (kKeyLine - kSwatch) / 2, kSwatch, kSwatch), d, false);
            x += kSwatch + 6;
        }
        painter.setFont(fontOf(kKeyFont));
        painter.setPen(QColor(0x22, 0x22, 0x22));
        painter.drawText(QRectF(x + 4, y, l.size.width() - x, kKeyLine),
                         Qt::AlignLeft | Qt::AlignVCenter, e.text);
        y += kKeyLine;
    }
    painter.restore();
}

std::optional<std::size_t> CalendarPainter::dayAt(const QRectF& area,
                                                  const std::vector<DayCalendar::Day>& days,
                                                  const QPointF& point) {
    const Layout l = layoutOf(days);
    if (l.weeks == 0 || area.isEmpty())
        return std::nullopt;
    // The same placing as paint's: scaled to fit, centred across the area, from its top.
    const double scale = std::min(area.width() / l.size.width(), area.height() / l.size.height());
    const QPointF at =
        (point - QPointF(area.left() + (area.width() - l.size.width() * scale) / 2, area.top())) /
        scale;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const qint64 index = l.firstMonday.daysTo(days[i].date);
        const QRectF cell(l.gridLeft() + int(index % 7) * kCell,
                          l.gridTop() + int(index / 7) * kCell, kCell, kCell);
        if (cell.contains(at))
            return i;
    }
    return std::nullopt;
}
