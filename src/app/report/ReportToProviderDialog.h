#pragma once
// The "Report to provider" dialog: the period, the user's details and the letter, shown from a
// ReportRequest and forwarded to it; "Write PDF..." is the feature's to act on.
#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ReportRequest;

class ReportToProviderDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportToProviderDialog(std::unique_ptr<ReportRequest> request,
                                    QWidget* parent = nullptr);
    ~ReportToProviderDialog() override;

    ReportRequest& request() { return *request_; }

Q_SIGNALS:
    void writeRequested();

private:
    void choosePeriod();
    void takeDetails();
    // The controls as the request stands: dates, the period's problem, the letter, the buttons.
    void showRequest();

    std::unique_ptr<ReportRequest> request_;
    bool showing_ = false; // the controls are being set from the request, not by the user
    QRadioButton *rbLast7 = nullptr, *rbLast30 = nullptr, *rbFromTo = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QLabel* lblPeriodProblem = nullptr;
    QLineEdit *edName = nullptr, *edAccount = nullptr, *edPhone = nullptr, *edProvider = nullptr;
    QPlainTextEdit* txtLetter = nullptr;
    QPushButton *btnResetLetter = nullptr, *btnWritePdf = nullptr, *btnCancel = nullptr;
};
