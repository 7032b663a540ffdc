#pragma once
// The "Notifications" group of the Advanced tab: "Tell me when the line drops". It loads its own
// key from the settings and writes every change straight back.
#include <QGroupBox>

class QCheckBox;
struct Settings;

class NotifyGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit NotifyGroup(Settings& settings, QWidget* parent = nullptr);

    // Shows the stored choice (at start, after the settings file was read).
    void load();

    QCheckBox& notifyBox() { return *notifyBox_; }

Q_SIGNALS:
    void notifyChanged(bool on);

private:
    Settings& settings_;
    QCheckBox* notifyBox_ = nullptr;
};
