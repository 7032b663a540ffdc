#pragma once
// Whole-file reads and writes for tests that set up or inspect files.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A router page from the test fixtures (tests/fixtures/pages).
inline QString fixturePage(const QString& name) {
    return QString::fromUtf8(
        readFile(qEnvironmentVariable("LINTROVE_FIXTURES") + "/pages/" + name));
}

// The router's statistics page with sync, or without (rates and margins zero: the router is
// read, the line is down), showing an uptime of so many seconds (the capture's own: 90061).
inline QString statsPage(bool sync, qint64 uptimeSeconds = 90061) {
    QString markup = fixturePage(QStringLiteral("helpdesk-adsl.html"))
                         .replace(QStringLiteral("wait = 90061"),
                                  QStringLiteral("wait = %1").arg(uptimeSeconds));
    if (!sync)
        markup.replace(QStringLiteral("1097 / 15623"), QStringLiteral("0 / 0"))
            .replace(QStringLiteral("6.2 / 6.1"), QStringLiteral("0.0 / 0.0"));
    return markup;
}
