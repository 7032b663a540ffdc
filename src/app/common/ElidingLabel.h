#pragma once
// A status-bar panel whose text, when wider than the panel, is drawn shortened in the middle
// (a long folder keeps its start and its end) and shown whole in the tooltip. text() stays whole.
#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);
    // The text as drawn at the panel's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
