#pragma once
// The status bar's traffic light for the line's health: a small coloured dot before its text
// ("Line: Good"), the reasons in its tooltip. It only shows what the health feature gives it.
#include <QColor>
#include <QLabel>

class HealthLight : public QLabel {
    Q_OBJECT
public:
    explicit HealthLight(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    // Where the dot's centre is drawn, for the tests that look at it.
    QPoint dotCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};
