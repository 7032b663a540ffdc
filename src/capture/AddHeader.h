#pragma once
// The header and footer drawn on every graph image: the date and the connection speeds, the
// router uptime on images wider than 600 pixels, and a small italic product line. Fonts have
// fixed pixel sizes so that images look the same on every display.
#include "core/LineReading.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace ImageHeader {

// The texts the header shows: whole Kbps and the uptime as read; an empty one was not read.
struct Texts {
    QString rateUp;
    QString rateDown;
    QString uptime;
};

// The latest reading's texts while it read the line (with sync or without); none before the
// first reading or while the router is not read: its zeros are no measurement.
Texts textsOf(const std::optional<LineReading>& latest);

// Shown for a value that was not read.
inline QString notRead() {
    return QStringLiteral("not read");
}
// The product line at the bottom right.
QString footerText();
// "ddd dd mmm." + 15 blanks + "Upstream Rate: ... Kbps.   Downstream Rate: ... Kbps.", a rate
// not read as "Upstream Rate: not read."
QString headerLine(const Texts& texts, const QDateTime& now);
// "Uptime: " + the uptime, or "Uptime: not read".
QString uptimeLine(const Texts& texts);

// Pixel sizes of the 8-point header and 7-point footer at 96 dots per inch.
constexpr int HeaderPixels = 11;
constexpr int FooterPixels = 9;
constexpr int UptimeMinWidth = 601;

} // namespace ImageHeader

// Draws the header onto the bitmap of a chart (the bitmap has the chart's size).
void AddHeader(QImage& bitmap, const ImageHeader::Texts& texts, const QDateTime& now);
