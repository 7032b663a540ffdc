#include "report/ReportDocument.h"

#include "drops/DropStatistics.h"
#include "graphs/UserGraphNames.h"
#include "report/CalendarPainter.h"
#include "report/CalendarTextObject.h"
#include "report/ComplaintLetter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>

// The PDF is drawn here with QPainter on a QPdfWriter, the flowing text laid out by QTextDocument
// and paged by hand, rather than printed by the browser engine: no browser process is needed, so
// it works from the command line on the offscreen platform and in the tests; the page breaks are
// ours (the letter alone on page one, two images a page); and the text stays text that a reader
// can search and copy.

namespace {

constexpr int kDpi = 300;

double mm(double millimetres) {
    return millimetres * kDpi / 25.4;
}

// A length in a text format: the layout scales those from 96 a inch to the device.
double fmm(double millimetres) {
    return millimetres * 96 / 25.4;
}

const QString kFontFamily = QStringLiteral("Liberation Sans");
const QColor kInk(0x22, 0x22, 0x22), kGrey(0x66, 0x66, 0x66), kRule(0xbb, 0xbb, 0xbb),
    kHeaderFill(0xee, 0xee, 0xee);

QFont fontOf(double points, bool bold = false) {
    QFont f(kFontFamily);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A heading's block is marked to stay on the page of what follows it.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 1;

// The page as drawn: the whole sheet in device pixels and the margins inside it.
struct Sheet {
    double width = 0, height = 0;
    double left = mm(20), right = mm(20), top = mm(18), bottom = mm(20);
    double contentWidth() const { return width - left - right; }
    double contentHeight() const { return height - top - bottom; }
    QRectF content() const { return {left, top, contentWidth(), contentHeight()}; }
};

// A document laid out page by page on the sheet: lines and table rows that would cross a page's
// bottom margin move to the next page, and a table's header row is repeated there.
std::unique_ptr<QTextDocument> pagedDocument(QPaintDevice& device, const Sheet& sheet,
                                             double points) {
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDefaultFont(fontOf(points));
    doc->setUndoRedoEnabled(false);
    doc->setPageSize(QSizeF(sheet.width, sheet.height));
    const double toFormat = 96.0 / kDpi;
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setLeftMargin(sheet.left * toFormat);
    root.setRightMargin(sheet.right * toFormat);
    root.setTopMargin(sheet.top * toFormat);
    root.setBottomMargin(sheet.bottom * toFormat);
    root.setBorder(0);
    root.setPadding(0);
    doc->rootFrame()->setFrameFormat(root);
    return doc;
}

// A heading left at the foot of a page, what it heads on the next, goes to the next page too.
// Each move only pushes text down, so a pass over the headings is repeated until none moves.
void keepHeadingsWithNext(QTextDocument& doc, const Sheet& sheet) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    // By the block's first line: a line that does not fit is moved down, its block's top not.
    const auto pageOf = [&](const QTextBlock& b) {
        double top = layout->blockBoundingRect(b).top();
        if (b.layout() && b.layout()->lineCount() > 0)
            top += b.layout()->lineAt(0).y();
        return int(std::floor(top / sheet.height));
    };
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextBlock next = b.next();
            if (!next.isValid() || !b.blockFormat().boolProperty(kKeepWithNext) ||
                b.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore ||
                pageOf(b) == pageOf(next))
                continue;
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).setBlockFormat(f);
            moved = true;
            break;
        }
        if (!moved)
            return;
    }
}

void drawDocumentPage(QPainter& painter, QTextDocument& doc, int page, const Sheet& sheet) {
    painter.save();
    const QRectF view(0, page * sheet.height, sheet.width, sheet.height);
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, kInk);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The flowing text, built with a cursor: whatever the user, the router or the files gave is
// inserted as text, never read as markup.
QTextCharFormat charFormat(double points, bool bold = false, QColor colour = kInk) {
    QTextCharFormat f;
    f.setFont(fontOf(points, bold));
    f.setForeground(colour);
    return f;
}

void block(QTextCursor& c, double topMm, double bottomMm, bool first) {
    QTextBlockFormat b;
    b.setTopMargin(fmm(topMm));
    b.setBottomMargin(fmm(bottomMm));
    if (first)
        c.setBlockFormat(b);
    else
        c.insertBlock(b);
}

void heading(QTextCursor& c, const QString& text, bool first = false, double points = 13) {
    block(c, first ? 0 : 6, 2.5, first);
    QTextBlockFormat keep = c.blockFormat();
    keep.setProperty(kKeepWithNext, true);
    c.setBlockFormat(keep);
    c.setBlockCharFormat(charFormat(points, true));
    c.insertText(text, charFormat(points, true));
}

void paragraph(QTextCursor& c, const QString& text, double points = 10, QColor colour = kInk) {
    block(c, 0, 2, false);
    c.setBlockCharFormat(charFormat(points, false, colour));
    c.insertText(text, charFormat(points, false, colour));
}

struct Cell {
    QString text;
    QColor colour = kInk;
    bool bold = false;
};
using Row = std::vector<Cell>;

// A table ruled between its rows, its first row the header (shaded, and repeated on every page
// the table spans), the widths in percent of the text's width. A row of fewer cells than columns
// has its last cell spread over the rest.
void table(QTextCursor& c, const Row& header, const std::vector<Row>& rows,
           const std::vector<double>& widths, double points = 9) {
    block(c, 0, 0, false);
    QTextTableFormat f;
    f.setBorderCollapse(true);
    f.setBorder(0);
    f.setCellSpacing(0);
    f.setCellPadding(fmm(1.2));
    f.setHeaderRowCount(header.empty() ? 0 : 1);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> constraints;
    for (const double w : widths)
        constraints << QTextLength(QTextLength::PercentageLength, w);
    f.setColumnWidthConstraints(constraints);
    f.setBottomMargin(fmm(2));
    const int columns = int(widths.size());
    const int rowCount = int(rows.size()) + (header.empty() ? 0 : 1);
    QTextTable* t = c.insertTable(rowCount, columns, f);
    int r = 0;
    const auto fill = [&](const Row& row, bool isHeader) {
        const int given = std::min(columns, int(row.size()));
        if (given > 0 && given < columns)
            t->mergeCells(r, given - 1, 1, columns - given + 1);
        for (int col = 0; col < given; ++col) {
            QTextTableCell cell = t->cellAt(r, col);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBottomBorder(fmm(0.25));
            cf.setBottomBorderBrush(kRule);
            cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            if (isHeader)
                cf.setBackground(kHeaderFill);
            cell.setFormat(cf);
            const Cell& content = row[size_t(col)];
            cell.firstCursorPosition().insertText(
                content.text, charFormat(points, isHeader || content.bold, content.colour));
        }
        ++r;
    };
    if (!header.empty())
        fill(header, true);
    for (const Row& row : rows)
        fill(row, false);
    c.movePosition(QTextCursor::End);
}

QString number(double v, int decimals) {
    return QLocale::c().toString(v, 'f', decimals);
}

QString rate(double kbps) {
    return QLocale::c().toString(qRound64(kbps)) + QStringLiteral(" Kbps");
}

QString decibels(double v) {
    return number(v, 1) + QStringLiteral(" dB");
}

// A user graph's value with its unit: the rates in Kbps, the attenuations in dB.
QString userValue(const QString& name, double v) {
    return name.contains(QLatin1String("Rate")) ? rate(v) : decibels(v);
}

QString when(const QDateTime& t) {
    return DropSummary::timeText(t);
}

// "2026-12-03 14:02:00 and 14:02:30": the second time without its date where it is the same.
QString between(const QDateTime& from, const QDateTime& to) {
    const QString a = when(from);
    QString b = when(to);
    if (from.date() == to.date() && b.size() > 11)
        b = b.mid(11);
    return a + QChar(QChar::LineSeparator) + QStringLiteral("and ") + b;
}

QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The mark of an event that may say more than happened, explained under the table.
QString mark(DropEvent::Source source) {
    switch (source) {
    case DropEvent::Source::Live:
        return {};
    case DropEvent::Source::History:
        return QStringLiteral(" *");
    case DropEvent::Source::EarlierVersion:
        return QStringLiteral(" \u2020");
    }
    return {};
}

QString verdictValue(const LineHealth::Verdict& v) {
    if (!v.value)
        return QStringLiteral("not known");
    switch (v.quantity) {
    case LineHealth::Quantity::NoiseMargin:
    case LineHealth::Quantity::Attenuation:
        return decibels(*v.value);
    case LineHealth::Quantity::DropsPerDay:
        return number(*v.value, 2) + QStringLiteral(" a day");
    }
    return {};
}

// Page 1: the letter as the user left it, plain text.
std::unique_ptr<QTextDocument> letterDocument(QPaintDevice& device, const Sheet& sheet,
                                              const QString& letter) {
    auto doc = pagedDocument(device, sheet, 11);
    QTextCursor c(doc.get());
    QTextBlockFormat b;
    b.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
    c.setBlockFormat(b);
    c.setBlockCharFormat(charFormat(11));
    c.insertText(letter, charFormat(11));
    // Every paragraph, as the user's line ends made them, gets the same spacing.
    for (QTextBlock it = doc->begin(); it.isValid(); it = it.next()) {
        QTextCursor bc(it);
        bc.setBlockFormat(b);
    }
    return doc;
}

// The line as last read with sync, the period's drops, the health and the reference values.
void appendSummary(QTextCursor& c, const ReportDocument::Input& in) {
    const DropReport::Input& r = in.report;
    heading(c, QStringLiteral("Line summary"), true, 16);

    std::vector<Row> line;
    line.push_back({{QStringLiteral("Period"), kInk, true},
                    {QStringLiteral("%1 (%2)").arg(in.period.text(),
                                                   plural(in.period.dayCount(), "day", "days"))}});
    line.push_back({{QStringLiteral("Router"), kInk, true},
                    {QStringLiteral("BT Home Hub 5A at %1").arg(r.router)}});
    if (r.lastSynced) {
        const LineSample& s = r.lastSynced->sample;
        line.push_back(
            {{QStringLiteral("Last reading with sync"), kInk, true}, {when(r.lastSynced->time)}});
        line.push_back({{QString()},
                        {QStringLiteral("Upstream"), kInk, true},
                        {QStringLiteral("Downstream"), kInk, true}});
        line.push_back({{QStringLiteral("Sync rate"), kInk, true},
                        {rate(s.DataRateUp)},
                        {rate(s.DataRateDown)}});
        line.push_back({{QStringLiteral("Noise margin"), kInk, true},
                        {decibels(s.NoiseMarginUp)},
                        {decibels(s.NoiseMarginDown)}});
        if (s.HasUser1 && !r.user1Name.isEmpty())
            line.push_back({{r.user1Name, kInk, true},
                            {userValue(r.user1Name, s.User1Up)},
                            {userValue(r.user1Name, s.User1Down)}});
        if (s.HasUser2 && !r.user2Name.isEmpty() && r.user2Name != r.user1Name)
            line.push_back({{r.user2Name, kInk, true},
                            {userValue(r.user2Name, s.User2Up)},
                            {userValue(r.user2Name, s.User2Down)}});
        if (!s.UptimeDisplay.isEmpty())
            line.push_back({{QStringLiteral("Router uptime"), kInk, true}, {s.UptimeDisplay}});
    } else {
        line.push_back({{QStringLiteral("Last reading with sync"), kInk, true},
                        {QStringLiteral("none recorded")}});
    }
    table(c, {}, line, {34, 33, 33}, 10);

    const ComplaintLetter::Facts f = ComplaintLetter::factsOf(r.events, in.period);
    const int counted = f.drops + f.retrains + f.restarts;
    heading(c, QStringLiteral("Drops in the period"));
    std::vector<Row> drops;
    drops.push_back({{QStringLiteral("Drops"), kInk, true},
                     {QStringLiteral("%1 (%2, %3, %4)")
                          .arg(counted)
                          .arg(plural(f.drops, "loss of sync", "losses of sync"),
                               plural(f.retrains, "retrain", "retrains"),
                               plural(f.restarts, "router restart", "router restarts"))}});
    drops.push_back({{QStringLiteral("Time without sync"), kInk, true},
                     {counted == 0 || f.lostMaxSeconds == 0
                          ? DropSummary::durationText(0)
                          : DropSummary::rangeText(f.lostMinSeconds, f.lostMaxSeconds)}});
    if (f.longest)
        drops.push_back(
            {{QStringLiteral("Longest drop"), kInk, true},
             {QStringLiteral("%1, from %2")
                  .arg(DropSummary::rangeText(f.longest->lostMinSeconds, f.longest->lostMaxSeconds),
                       when(f.longest->before.time))}});
    drops.push_back({{QStringLiteral("Days with drops"), kInk, true},
                     {QStringLiteral("%1 of %2").arg(f.daysWithDrops).arg(in.period.dayCount())}});
    drops.push_back({{QStringLiteral("Router not read"), kInk, true},
                     {f.unreadPeriods == 0 ? QStringLiteral("never")
                                           : QStringLiteral("%1 (listed, not counted as drops)")
                                                 .arg(plural(f.unreadPeriods, "time", "times"))}});
    table(c, {}, drops, {34, 66}, 10);

    heading(c, QStringLiteral("Line health"));
    const LineHealth::Level overall = LineHealth::overall(in.health);
    paragraph(c, QStringLiteral("Overall: %1. Judged from %2 and the drops of the period.")
                     .arg(LineHealth::levelText(overall),
                          r.lastSynced ? QStringLiteral("the last reading with sync (%1)")
                                             .arg(when(r.lastSynced->time))
                                       : QStringLiteral("no reading with sync")));
    std::vector<Row> health;
    for (const LineHealth::Verdict& v : in.health)
        health.push_back({{LineHealth::quantityText(v.quantity), kInk, true},
                          {verdictValue(v)},
                          {QStringLiteral("\u25cf"), QColor(LineHealth::colourName(v.level))},
                          {LineHealth::levelText(v.level), kInk, true},
                          {v.reason}});
    table(c,
          {{QStringLiteral("Quantity")},
           {QStringLiteral("Value")},
           {QString()},
           {QStringLiteral("Level")},
           {QStringLiteral("Why")}},
          health, {18, 13, 4, 12, 53});

    heading(c, QStringLiteral("Reference values"));
    std::vector<Row> references;
    for (const LineHealth::Reference& ref : LineHealth::references())
        references.push_back(
            {{ref.quantity, kInk, true}, {ref.good}, {ref.marginal}, {ref.poor}, {ref.source}});
    table(c,
          {{QStringLiteral("Quantity")},
           {QStringLiteral("Good")},
           {QStringLiteral("Marginal")},
           {QStringLiteral("Poor")},
           {QStringLiteral("Source")}},
          references, {20, 14, 14, 14, 38}, 8.5);
}

// The period's days as a calendar, as large as it reads well and no larger than a page.
void appendCalendar(QTextCursor& c, const ReportDocument::Input& in, const Sheet& sheet) {
    const QSizeF unit = CalendarPainter::sizeFor(in.calendar, 1.0);
    if (in.calendar.empty() || unit.isEmpty())
        return;
    heading(c, QStringLiteral("The period at a glance"));
    const double cell = std::min({mm(10), sheet.contentWidth() * 0.7 / unit.width(),
                                  sheet.contentHeight() * 0.85 / unit.height()});
    block(c, 1, 2, false);
    QTextBlockFormat centred = c.blockFormat();
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    CalendarTextObject::insert(c, in.calendar, cell);
}

// Every event of the period, oldest first, with what is known of it.
void appendEvents(QTextCursor& c, const ReportDocument::Input& in) {
    const std::vector<DropEvent>& events = in.report.events;
    heading(c, QStringLiteral("Events"), false, 16);
    if (events.empty()) {
        paragraph(c, QStringLiteral("No events in the period."));
        return;
    }
    QString note =
        QStringLiteral(
            "%1 in the period, oldest first. Each lies between the last reading with sync before "
            "it "
            "and the first after it; it started and ended somewhere in the two ranges given. Time "
            "lost is a range: at least the time between readings without sync, at most the time "
            "between the readings with sync less any time the router was not read or not watched, "
            "shown as unknown.")
            .arg(plural(int(events.size()), "event", "events"));
    const auto any = [&events](DropEvent::Source s) {
        return std::any_of(events.begin(), events.end(),
                           [s](const DropEvent& e) { return e.source == s; });
    };
    if (any(DropEvent::Source::History))
        note += QStringLiteral(" Events marked * were filled from the data file's history; they "
                               "may include times the router was not read.");
    if (any(DropEvent::Source::EarlierVersion))
        note += QStringLiteral(" Events marked \u2020 were recorded by an earlier version, which "
                               "counted every zero point and every gap as lost.");
    paragraph(c, note, 9, kGrey);
    std::vector<Row> rows;
    rows.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const DropEvent& e = events[i];
        QString samples = QString::number(e.samplesDown);
        if (e.samplesUnread > 0)
            samples = (e.samplesDown > 0 ? samples + QChar(QChar::LineSeparator) : QString()) +
                      QStringLiteral("%1 not read").arg(e.samplesUnread);
        rows.push_back({{QString::number(i + 1)},
                        {DropSummary::kindText(e) + mark(e.source)},
                        {between(e.before.time, e.startLatest)},
                        {between(e.endEarliest, e.after.time)},
                        {DropSummary::lengthText(e)},
                        {samples}});
    }
    table(c,
          {{QStringLiteral("#")},
           {QStringLiteral("Kind")},
           {QStringLiteral("Started between")},
           {QStringLiteral("Ended between")},
           {QStringLiteral("Time lost")},
           {QStringLiteral("Readings without sync")}},
          rows, {4, 15, 19.5, 19.5, 30, 12}, 8.5);
}

// Page two on: the summary, the health, the reference values, the calendar and the events.
std::unique_ptr<QTextDocument> bodyDocument(QPaintDevice& device, const Sheet& sheet,
                                            const ReportDocument::Input& in) {
    auto doc = pagedDocument(device, sheet, 10);
    QTextCursor c(doc.get());
    appendSummary(c, in);
    appendCalendar(c, in, sheet);
    appendEvents(c, in);
    keepHeadingsWithNext(*doc, sheet);
    return doc;
}

// One half of an image page: an image of an event, or the name of one that is missing.
struct ImageSlot {
    size_t event = 0; // index in the period's events
    QString name;
    QString path; // empty: missing
};

std::vector<ImageSlot> imageSlots(const ReportDocument::Input& in) {
    std::vector<ImageSlot> pictures;
    const QDir folder(in.report.imageFolder);
    for (size_t i = 0; i < in.report.events.size(); ++i)
        for (const QString& name : in.report.events[i].images) {
            const QString path = folder.filePath(name);
            const bool there = !in.report.imageFolder.isEmpty() && QFileInfo(path).isFile();
            pictures.push_back({i, name, there ? path : QString()});
        }
    return pictures;
}

void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
              const QColor& colour, int flags) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

void drawSlot(QPainter& p, const QRectF& area, const ImageSlot& slot,
              const ReportDocument::Input& in) {
    const DropEvent& e = in.report.events[slot.event];
    const QFont captionFont = fontOf(10.5, true), smallFont = fontOf(8.5);
    const double captionHeight = QFontMetricsF(captionFont, p.device()).height();
    const double smallHeight = QFontMetricsF(smallFont, p.device()).height();
    const QString caption =
        QStringLiteral("%1. %2 at %3: %4")
            .arg(slot.event + 1)
            .arg(DropSummary::kindText(e), when(e.before.time), DropSummary::lengthText(e));
    const int single = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const QFontMetricsF captionMetrics(captionFont, p.device());
    drawText(p, QRectF(area.left(), area.top(), area.width(), captionHeight),
             captionMetrics.elidedText(caption, Qt::ElideRight, area.width()), captionFont, kInk,
             single);
    const QFontMetricsF smallMetrics(smallFont, p.device());
    drawText(p, QRectF(area.left(), area.top() + captionHeight, area.width(), smallHeight),
             smallMetrics.elidedText(slot.name, Qt::ElideMiddle, area.width()), smallFont, kGrey,
             single);
    const QRectF frame = area.adjusted(0, captionHeight + smallHeight + mm(2), 0, 0);
    QImage image;
    if (!slot.path.isEmpty()) {
        QImageReader reader(slot.path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull()) {
        p.setPen(QPen(QColor(0xa0, 0x00, 0x00), mm(0.3), Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        const QRectF box(frame.left(), frame.top(), frame.width(),
                         std::min(frame.height(), mm(30)));
        p.drawRect(box);
        const QString folder = QDir::toNativeSeparators(in.report.imageFolder);
        drawText(
            p, box.adjusted(mm(4), mm(3), -mm(4), -mm(3)),
            slot.path.isEmpty()
                ? QStringLiteral("Image missing: %1 is no longer in %2.").arg(slot.name, folder)
                : QStringLiteral("Image missing: %1 cannot be read.").arg(slot.name),
            fontOf(10), QColor(0xa0, 0x00, 0x00),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        return;
    }
    QSizeF size = image.size();
    size.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.left() + (frame.width() - size.width()) / 2, frame.top(),
                        size.width(), size.height());
    p.drawImage(target, image);
    p.setPen(QPen(kRule, mm(0.2)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(target);
}

void drawFooter(QPainter& p, const Sheet& sheet, const QString& period, int page, int pages) {
    const QString text = QStringLiteral("Lintrove 5A \u2014 %1 \u2014 page %2 of %3")
                             .arg(period)
                             .arg(page)
                             .arg(pages);
    drawText(p,
             QRectF(sheet.left, sheet.height - sheet.bottom + mm(8), sheet.contentWidth(), mm(6)),
             text, fontOf(8), kGrey, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine);
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

ReportDocument::Input ReportDocument::assemble(const ReportPeriod& period,
                                               const ReportDetails& details,
                                               DropReport::Input report,
                                               const DayCalendar& calendar, int user1Index,
                                               int user2Index, const QDate& today) {
    Input in;
    in.period = period;
    in.details = details;
    std::vector<DropEvent> kept;
    for (DropEvent& e : report.events)
        if (period.contains(e))
            kept.push_back(std::move(e));
    report.events = std::move(kept);

    in.calendar = calendar.days(period.first, period.last, today);
    LineHealth::Input h;
    if (report.lastSynced) {
        const LineSample& s = report.lastSynced->sample;
        h.state = LineReading::State::Synced;
        h.noiseMarginDownDb = s.NoiseMarginDown;
        h.rateDownKbps = s.DataRateDown;
        if (user1Index == UserGraphNames::kLineAttenuation && s.HasUser1)
            h.attenuationDownDb = s.User1Down;
        else if (user2Index == UserGraphNames::kLineAttenuation && s.HasUser2)
            h.attenuationDownDb = s.User2Down;
    }
    // Drops a day say nothing of a period nobody watched: no readings, no events.
    const bool watched = std::any_of(in.calendar.begin(), in.calendar.end(), [](const auto& d) {
        return d.look() != DayCalendar::Day::Look::Unwatched &&
               d.look() != DayCalendar::Day::Look::Future;
    });
    if (period.isValid() && watched) {
        const auto drops = std::count_if(report.events.begin(), report.events.end(),
                                         [](const DropEvent& e) { return e.countsAsDrop(); });
        h.daysJudged = period.dayCount();
        h.dropsPerDay = double(drops) / h.daysJudged;
    }
    in.health = LineHealth::assess(h);
    in.letter =
        ComplaintLetter::text(ComplaintLetter::factsOf(report.events, period), details, today);
    in.report = std::move(report);
    return in;
}

QPageSize::PageSizeId ReportDocument::pageSizeFor(const QLocale& locale) {
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                   : QPageSize::A4;
}

bool ReportDocument::writePdf(const QString& path, const Input& input, QString* error,
                              const QLocale& locale) {
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(shown, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(pageSizeFor(locale)));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Line drops report %1").arg(input.period.text()));
        writer.setCreator(QStringLiteral("Lintrove 5A"));
        Sheet sheet;
        sheet.width = writer.width();
        sheet.height = writer.height();

        // Everything is laid out first, for the page count in every footer.
        const auto letter = letterDocument(writer, sheet, input.letter);
        const auto body = bodyDocument(writer, sheet, input);
        const std::vector<ImageSlot> pictures = imageSlots(input);
        const QFont headingFont = fontOf(13, true);
        const double headingHeight = QFontMetricsF(headingFont, &writer).height() + mm(3);
        const int letterPages = letter->pageCount(), bodyPages = body->pageCount();
        const int pages = letterPages + bodyPages + int(pictures.size() + 1) / 2;
        const QString period = input.period.text();

        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(error, QStringLiteral("%1: the PDF could not be started").arg(shown));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int page = 0;
        const auto newPage = [&] {
            if (page > 0)
                writer.newPage();
            ++page;
            drawFooter(painter, sheet, period, page, pages);
        };
        for (int i = 0; i < letterPages; ++i) {
            newPage();
            drawDocumentPage(painter, *letter, i, sheet);
        }
        for (int i = 0; i < bodyPages; ++i) {
            newPage();
            drawDocumentPage(painter, *body, i, sheet);
        }
        const QRectF content = sheet.content();
        for (size_t i = 0; i < pictures.size(); i += 2) {
            newPage();
            drawText(painter, QRectF(content.left(), content.top(), content.width(), headingHeight),
                     QStringLiteral("Graph images"), headingFont, kInk,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
            const double top = content.top() + headingHeight;
            const double half = (content.bottom() - top - mm(8)) / 2;
            drawSlot(painter, QRectF(content.left(), top, content.width(), half), pictures[i],
                     input);
            if (i + 1 < pictures.size())
                drawSlot(painter, QRectF(content.left(), top + half + mm(8), content.width(), half),
                         pictures[i + 1], input);
        }
        if (!painter.end()) {
            file.cancelWriting();
            return fail(error, QStringLiteral("%1: the PDF could not be finished").arg(shown));
        }
    }
    if (!file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(shown, file.errorString()));
    return true;
}

namespace {

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// What the PDF adds to the HTML report: the letter, the health with its reference values, and
// the calendar of the period.
QByteArray htmlLetter(const ReportDocument::Input& in) {
    return QStringLiteral("<h2>Letter</h2>\n<div style=\"white-space: pre-wrap; max-width: 45em; "
                          "border: 1px solid #ccc; padding: 12px\">%1</div>\n<p>Period: %2</p>\n")
        .arg(esc(in.letter), esc(in.period.text()))
        .toUtf8();
}

QByteArray htmlHealth(const ReportDocument::Input& in) {
    QString h = QStringLiteral("<h2>Line health</h2>\n<p>Overall: %1.</p>\n<table>\n<tr><th>"
                               "Quantity</th><th>Value</th><th>Level</th><th>Why</th></tr>\n")
                    .arg(esc(LineHealth::levelText(LineHealth::overall(in.health))));
    for (const LineHealth::Verdict& v : in.health)
        h += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td><span style=\"color:%3\">"
                            "&#9679;</span> %4</td><td>%5</td></tr>\n")
                 .arg(esc(LineHealth::quantityText(v.quantity)), esc(verdictValue(v)),
                      QLatin1String(LineHealth::colourName(v.level)),
                      esc(LineHealth::levelText(v.level)), esc(v.reason));
    h += QStringLiteral("</table>\n<h2>Reference values</h2>\n<table>\n<tr><th>Quantity</th><th>"
                        "Good</th><th>Marginal</th><th>Poor</th><th>Source</th></tr>\n");
    for (const LineHealth::Reference& r : LineHealth::references())
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                 .arg(esc(r.quantity), esc(r.good), esc(r.marginal), esc(r.poor), esc(r.source));
    h += QStringLiteral("</table>\n");
    return h.toUtf8();
}

QString htmlDayCell(const DayCalendar::Day& d) {
    QString style = QStringLiteral("background-color:%1").arg(d.colourName());
    if (d.hatched())
        style += QStringLiteral(";background-image:repeating-linear-gradient(45deg,transparent 0 "
                                "5px,#444 5px 6px)");
    if (d.future)
        style += QStringLiteral(";border-color:#ddd");
    return QStringLiteral("<td style=\"%1;width:2.4em;height:2.4em;text-align:center\" "
                          "title=\"%2\"><b style=\"background:%3;padding:0 2px\">%4</b></td>")
        .arg(style, esc(d.text()), d.colourName())
        .arg(d.date.day());
}

QByteArray htmlCalendar(const ReportDocument::Input& in) {
    if (in.calendar.empty())
        return {};
    QString h = QStringLiteral("<h2>The period at a glance</h2>\n<table>\n<tr><th></th>");
    for (const char* d : {"M", "T", "W", "T", "F", "S", "S"})
        h += QStringLiteral("<th>%1</th>").arg(QLatin1String(d));
    h += QStringLiteral("</tr>\n");
    const QDate first = in.calendar.front().date;
    QDate monday = first.addDays(1 - first.dayOfWeek());
    size_t i = 0;
    while (i < in.calendar.size()) {
        QString label;
        QString cells;
        for (int col = 0; col < 7; ++col) {
            const QDate date = monday.addDays(col);
            if (i < in.calendar.size() && in.calendar[i].date == date) {
                const DayCalendar::Day& d = in.calendar[i++];
                if (d.date == first || d.date.day() == 1)
                    label = QLocale(QLocale::English).toString(d.date, QStringLiteral("MMM yyyy"));
                cells += htmlDayCell(d);
            } else {
                cells += QStringLiteral("<td style=\"border:none\"></td>");
            }
        }
        h += QStringLiteral("<tr><th>%1</th>%2</tr>\n").arg(esc(label), cells);
        monday = monday.addDays(7);
    }
    h += QStringLiteral("</table>\n<p><small>Green: synced; yellow to red: without sync (lighter: "
                        "shorter); hatched: not read; grey: not watched. Each day's figures "
                        "show when the pointer rests on it.</small></p>\n");
    return h.toUtf8();
}

bool hasExtension(const QString& path, std::initializer_list<const char*> extensions) {
    const QString suffix = QFileInfo(path).suffix();
    return std::any_of(extensions.begin(), extensions.end(), [&suffix](const char* e) {
        return suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool ReportDocument::checkName(const QString& path, QString* error) {
    if (hasExtension(path, {"pdf", "html", "htm"}))
        return true;
    return fail(error, QStringLiteral("%1: the report is written as .pdf or .html")
                           .arg(QFileInfo(path).fileName()));
}

bool ReportDocument::write(const QString& path, const Input& input, QString* error,
                           const QLocale& locale) {
    if (!checkName(path, error))
        return false;
    if (hasExtension(path, {"pdf"}))
        return writePdf(path, input, error, locale);
    QByteArray html = DropReport::html(input.report);
    const QByteArray made = "</small></p>\n";
    const qsizetype afterMade = html.indexOf(made);
    const QByteArray letter = htmlLetter(input);
    qsizetype events = html.indexOf("<h2>Events</h2>");
    if (events < 0)
        events = html.lastIndexOf("</body>");
    if (events < 0)
        events = html.size();
    html.insert(events, htmlHealth(input) + htmlCalendar(input));
    if (afterMade >= 0)
        html.insert(afterMade + made.size(), letter);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                        file.errorString()));
    return true;
}
