// Writes a program folder as a month of watching a line that drops would leave it: the settings
// (with the report's details), the graph data file, the drop record and the graph images of the
// longest drops, one of them since deleted. Days the program was closed are not in the data
// file. Usage: report-fixture <folder>   (the month ends now)
#include "drops/DropRecordFile.h"
#include "graphs/GraphSet.h"
#include "storage/DataRestoreFile.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kInterval = 60;

struct Outage {
    qint64 fromMs, toMs; // the readings without sync or unread, first to last
};

LineSample synced(qint64 minute, double rateDown) {
    LineSample s;
    s.HasNoiseMargin = s.HasDataRate = s.HasUser1 = s.HasUser2 = true;
    s.NoiseMarginUp = 6.0 + std::round(std::sin(minute / 300.0) * 8) / 10;
    s.NoiseMarginDown = 4.2 + std::round(std::cos(minute / 170.0) * 14) / 10;
    s.DataRateUp = 1180;
    s.DataRateDown = rateDown;
    s.User1Up = 1310;
    s.User1Down = rateDown + 1900;
    s.User2Up = 24.1;
    s.User2Down = 41.5;
    return s;
}

// A graph image as a capture would have it: a header line and a line that falls to zero during
// the drop.
void writeImage(const QString& path, const QString& title, const QDateTime& from,
                const QDateTime& to) {
    QImage image(720, 380, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    p.setPen(Qt::black);
    p.drawText(
        QRect(10, 6, 700, 20), Qt::AlignLeft,
        QStringLiteral("%1   Down 17388 Kbps  Up 1180 Kbps   Uptime 6 days, 04:05:06").arg(title));
    const QRect plot(50, 36, 650, 300);
    p.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int i = 0; i <= 5; ++i)
        p.drawLine(plot.left(), plot.top() + i * 60, plot.right(), plot.top() + i * 60);
    p.setPen(Qt::black);
    p.drawRect(plot);
    p.drawText(QRect(plot.left(), plot.bottom() + 6, 200, 20), Qt::AlignLeft,
               from.addSecs(-1800).toString(QStringLiteral("HH:mm")));
    p.drawText(QRect(plot.right() - 200, plot.bottom() + 6, 200, 20), Qt::AlignRight,
               to.addSecs(1800).toString(QStringLiteral("HH:mm")));
    QPainterPath line;
    const qint64 span = from.addSecs(-1800).secsTo(to.addSecs(1800));
    for (int x = 0; x <= plot.width(); x += 3) {
        const QDateTime t = from.addSecs(-1800 + span * x / plot.width());
        const bool down = t >= from && t <= to;
        const double y = down ? plot.bottom()
                              : plot.top() + 90 + 25 * std::sin(x / 23.0) + 10 * std::cos(x / 7.0);
        if (x == 0)
            line.moveTo(plot.left() + x, y);
        else
            line.lineTo(plot.left() + x, y);
    }
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 2));
    p.drawPath(line);
    p.end();
    image.save(path, "JPG", 90);
}

} // namespace

int main(int argc, char** argv) {
    // Fonts for the images, no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: report-fixture <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder + QStringLiteral("/Capture"));
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 endMs = now.toMSecsSinceEpoch() / 60000 * 60000;
    const qint64 startMs = endMs - 30LL * 86400 * 1000;

    Settings settings = Settings::defaults(folder, now, QSize());
    settings.Address = QStringLiteral("192.168.1.254");
    settings.Sample = kInterval;
    settings.User1 = 0;
    settings.User2 = 1;
    settings.ReportName = QStringLiteral("Alex Example");
    settings.ReportAccount = QStringLiteral("GB 1234 5678");
    settings.ReportPhone = QStringLiteral("01632 960 123");
    settings.ReportProvider = QStringLiteral("Example Broadband Ltd");
    QString error;
    if (!settings.save(QDir(folder).filePath(QStringLiteral("lintrove5a.ini")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The month's events, the program closed for three days in the middle.
    const qint64 closedFrom = startMs + 12LL * 86400 * 1000,
                 closedTo = closedFrom + 3LL * 86400 * 1000;
    std::mt19937 random(20261213);
    const auto next = [&random](int below) {
        return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    std::vector<DropEvent> events;
    std::vector<Outage> outages;
    double rateDown = 17388;
    for (int day = 0; day < 30; ++day) {
        const int count = day % 5 == 2 ? 0 : 1 + next(3);
        for (int k = 0; k < count; ++k) {
            const qint64 beforeMs =
                startMs + qint64(day) * 86400000 + qint64(k * 7 + 1 + next(6)) * 3600000;
            if ((beforeMs >= closedFrom - 86400000 && beforeMs < closedTo + 3600000) ||
                beforeMs > endMs - 3 * 3600000)
                continue;
            const int roll = next(12);
            const DropEvent::Kind kind = roll < 8    ? DropEvent::Kind::Drop
                                         : roll < 10 ? DropEvent::Kind::Retrain
                                         : roll < 11 ? DropEvent::Kind::RouterRestart
                                                     : DropEvent::Kind::NoReading;
            const int readings = kind == DropEvent::Kind::Drop ? 1 + next(day % 7 == 3 ? 70 : 12)
                                 : kind == DropEvent::Kind::NoReading ? 2 + next(8)
                                                                      : 0;
            const DropSide before{localSecond(beforeMs), 6.1, (42 + next(20)) / 10.0, 1180,
                                  rateDown};
            if (kind != DropEvent::Kind::NoReading)
                rateDown = 16400 + next(1600);
            const qint64 afterMs = beforeMs + qint64(readings + 1) * kInterval * 1000;
            const DropSide after{localSecond(afterMs), 6.0, (50 + next(20)) / 10.0, 1180, rateDown};
            DropEvent e;
            if (kind == DropEvent::Kind::NoReading) {
                e = DropEvent::evenlySampled(kind, before, after, 0, kInterval);
                e.samplesUnread = readings;
                e.startLatest = before.time.addSecs(kInterval);
                e.endEarliest = after.time.addSecs(-kInterval);
                e.unknownSeconds = e.durationSeconds;
                e.why = LineReading::Why::NotResponding;
            } else {
                e = DropEvent::evenlySampled(kind, before, after, readings, kInterval);
            }
            if (readings > 0)
                outages.push_back({beforeMs + kInterval * 1000, afterMs - kInterval * 1000});
            events.push_back(e);
        }
    }
    // The two longest drops have their graph images; one image has since been deleted.
    std::vector<size_t> byLength(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        byLength[i] = i;
    std::sort(byLength.begin(), byLength.end(), [&events](size_t a, size_t b) {
        return events[a].lostMaxSeconds > events[b].lostMaxSeconds;
    });
    for (size_t rank = 0; rank < std::min<size_t>(2, byLength.size()); ++rank) {
        DropEvent& e = events[byLength[rank]];
        const QString stamp = e.startLatest.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (const char* graph :
             {"NoiseMargin", "ConnectionSpeed", "Max Data Rate", "Line Attenuation"}) {
            const QString name = QStringLiteral("Ltrv-%1-%2.jpg").arg(QLatin1String(graph), stamp);
            e.images << name;
            if (rank == 1 && e.images.size() == 4)
                continue; // deleted since
            writeImage(QDir(folder).filePath(QStringLiteral("Capture/") + name),
                       QLatin1String(graph), e.startLatest, e.endEarliest);
        }
    }
    if (!DropRecordFile::Create(DropRecordFile::PathIn(folder), events, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The data file: a line a minute while the program ran, zeros in the outages.
    QByteArray lines;
    size_t outage = 0;
    for (qint64 ms = startMs; ms <= endMs; ms += kInterval * 1000) {
        if (ms >= closedFrom && ms < closedTo)
            continue;
        while (outage < outages.size() && outages[outage].toMs < ms)
            ++outage;
        LineSample s = synced(ms / 60000, 17388);
        if (outage < outages.size() && ms >= outages[outage].fromMs)
            s.setZeroSample();
        lines += DataRestoreFile::Line(GraphSet::PointLabel(localSecond(ms), true), s) + "\r\n";
    }
    QFile data(DataRestoreFile::PathIn(folder));
    if (!data.open(QIODevice::WriteOnly) || data.write(lines) != lines.size()) {
        std::fprintf(stderr, "%s\n", qPrintable(data.errorString()));
        return 1;
    }
    data.close();
    std::printf("%zu events in %s\n", events.size(), qPrintable(folder));
    return 0;
}
