#pragma once
// The Configure tab's "Log" group: "Enable logging", the log file's name with Browse..., and the
// log's Maintenance button with its tick. It loads its own keys from the settings and writes
// every change straight back; the Configure menu's Start and Stop Logging act on it.
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Settings;

class LogGroup : public QGroupBox {
    Q_OBJECT
public:
    // programFolder: where the log file chooser opens.
    LogGroup(Settings& settings, QString programFolder, QWidget* parent = nullptr);

    // Shows the stored choice; the file reads the log after the Advanced tab's options.
    void load(const Settings& s);

    // "Start Logging": ticks the box, asking for a log file first when its folder is missing.
    void startLogging();
    void stopLogging();

    bool logging() const;
    QString logFile() const;

    QCheckBox* cbLog = nullptr;
    QLineEdit* edLog = nullptr;
    QPushButton *btnBrowseLog = nullptr, *btnLogMaintain = nullptr;
    QLabel* trimTick = nullptr; // beside Maintenance while the log is trimmed daily

Q_SIGNALS:
    void loggingChanged(bool on);
    void logFileChanged(const QString& path);

private:
    QString chooseLogFile();
    void browse();

    Settings& settings_;
    QString programFolder_;
};
