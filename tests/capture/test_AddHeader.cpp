#include "capture/AddHeader.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2021, 3, 2), QTime(9, 15, 0));

QImage withHeader(int width, const QString& uptime) {
    QImage image(width, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    AddHeader(image, {QStringLiteral("1000"), QStringLiteral("15000"), uptime}, kNow);
    return image;
}

// Whether any pixel of the rectangle differs between the images, or from white when b is null.
bool differs(const QImage& a, const QImage& b, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != (b.isNull() ? qRgb(255, 255, 255) : b.pixel(x, y)))
                return true;
    return false;
}

// The header shows the latest reading's values while it read the line; before the first one and
// while the router is not read (a loss: a page of zeros, or none) it says "not read", never an
// empty slot or the zeros.
TEST(AddHeader, HeaderLineText) {
    LineSample synced;
    synced.DataRateUp = 1000;
    synced.DataRateDown = 15000;
    synced.NoiseMarginDown = 6;
    synced.HasNoiseMargin = synced.HasDataRate = true;
    synced.DataRateUpText = QStringLiteral("1000");
    synced.DataRateDownText = QStringLiteral("15000");
    synced.UptimeDisplay = QStringLiteral("1 day, 01:01:02");
    LineSample noSync = synced;
    noSync.DataRateUp = noSync.DataRateDown = 0;
    noSync.DataRateUpText = noSync.DataRateDownText = QStringLiteral("0");
    LineSample zeros; // what a page without the statistics leaves
    zeros.setZeroSample();
    LineReading notRead = LineReading::ofPage(kNow, zeros);
    notRead.state = LineReading::State::NotRead;
    const QString date = QStringLiteral("Tue 02 Mar.               ");
    const struct {
        const char* what;
        std::optional<LineReading> latest;
        QString line, uptime;
    } cases[] = {
        {"synced", LineReading::ofPage(kNow, synced),
         date + "Upstream Rate: 1000 Kbps.   Downstream Rate: 15000 Kbps.",
         "Uptime: 1 day, 01:01:02"},
        {"no sync, as read", LineReading::ofPage(kNow, noSync),
         date + "Upstream Rate: 0 Kbps.   Downstream Rate: 0 Kbps.", "Uptime: 1 day, 01:01:02"},
        {"router not read", notRead, date + "Upstream Rate: not read.   Downstream Rate: not read.",
         "Uptime: not read"},
        {"no reading yet", std::nullopt,
         date + "Upstream Rate: not read.   Downstream Rate: not read.", "Uptime: not read"},
    };
    for (const auto& c : cases) {
        const ImageHeader::Texts texts = ImageHeader::textsOf(c.latest);
        EXPECT_EQ(ImageHeader::headerLine(texts, kNow), c.line) << c.what;
        EXPECT_EQ(ImageHeader::uptimeLine(texts), c.uptime) << c.what;
    }
}

TEST(AddHeader, UptimeOnlyBeyondSixHundredPixels) {
    const QRect uptimeArea(450, 0, 150, 16);
    const struct {
        int width;
        bool shown;
    } cases[] = {{500, false}, {600, false}, {601, true}, {1000, true}};
    for (const auto& c : cases) {
        const QImage a = withHeader(c.width, QStringLiteral("1 days, 01:01:02"));
        const QImage b = withHeader(c.width, QStringLiteral("9 days, 23:59:59"));
        EXPECT_EQ(differs(a, b, uptimeArea.intersected(a.rect())), c.shown) << c.width;
    }
}

TEST(AddHeader, DrawsTheHeaderAtTheTopAndTheFooterAboveTheBottomRight) {
    const QImage image = withHeader(700, QString());
    EXPECT_TRUE(differs(image, {}, QRect(20, 0, 200, 14)));
    EXPECT_FALSE(differs(image, {}, QRect(0, 20, 700, 210)));
    const QRect footer(700 - 175, 300 - 62, 175, 14);
    EXPECT_TRUE(differs(image, {}, footer));
    // The footer is grey, never black.
    for (int y = footer.top(); y <= footer.bottom(); ++y)
        for (int x = footer.left(); x < 700; ++x)
            ASSERT_GE(qGray(image.pixel(x, y)), 100) << x << "," << y;
}

} // namespace
