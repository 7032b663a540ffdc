#pragma once
// The text of a PDF as poppler's tools read it, for tests of written reports. A test skips when
// the tools (poppler-utils) are not installed.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <optional>

// The output of one of poppler's tools; none when it is not installed or fails.
inline std::optional<QString> popplerTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool popplerInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// The text of the whole file, or of one page (from 1), laid out as on the page.
inline QString pdfText(const QString& path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    return popplerTool(QStringLiteral("pdftotext"), arguments).value_or(QString());
}

// Whether the words of phrase stand in text in their order, whatever lies between them: a
// table cell's text wraps, and the other columns' text comes between its lines.
inline bool wordsInOrder(const QString& text, const QString& phrase) {
    qsizetype from = 0;
    for (const QString& word : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        from = text.indexOf(word, from);
        if (from < 0)
            return false;
        from += word.size();
    }
    return true;
}
