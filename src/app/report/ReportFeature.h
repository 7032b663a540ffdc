#pragma once
// The report to the provider: the File menu's "Report to provider..." item (and the Line Drops
// window's button, through the window) opens its dialog over the record as it stands; the PDF is
// written where the user chooses and the details are kept in the settings.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class ReportToProviderDialog;
struct WindowServices;

class ReportFeature : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QAction& reportItem;    // File > Report to provider...
        QComboBox& user1Choice; // the user graphs' names and quantities, for the report
        QComboBox& user2Choice;
    };
    struct Hooks {
        // Tells that the report was written where the user is looking (the Line Drops window's
        // status line while it is open); false, or none: a message box tells it.
        std::function<bool(const QString& text)> showWritten;
    };

    ReportFeature(WindowServices& services, Controls controls, Hooks hooks = {});
    ~ReportFeature() override;

    // The dialog, centred on the main window, anew with the details kept and the last 30 days;
    // one still open is brought forward.
    void openDialog();
    // Null before the first opening.
    ReportToProviderDialog* dialog() const;

private:
    void writeReport();

    WindowServices& services_;
    Controls c_;
    Hooks hooks_;
    QString folder_; // of the last report written; at first the home folder
    QPointer<ReportToProviderDialog> dialog_;
};
