#pragma once
// The window message boxes for tests: every message and question is recorded, and questions are
// answered as the test says.
#include "app/common/WindowMessages.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class ScriptedMessages final : public WindowMessages {
public:
    void inform(const QString& text) override { informed << text; }
    void error(const QString& text) override { errors << text; }
    bool confirm(const QString& text, QPoint topLeft) override {
        questions << text;
        positions << topLeft;
        return answerYes;
    }
    bool answerYes = true;
    QStringList informed, errors, questions;
    QList<QPoint> positions; // where each question was asked
};
