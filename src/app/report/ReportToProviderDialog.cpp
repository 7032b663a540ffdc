#include "app/report/ReportToProviderDialog.h"

#include "app/common/NamedWidget.h"
#include "app/report/ReportRequest.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit* dateBox(const char* name, const QDate& today) {
    auto* box = named(new QDateEdit, name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setMaximumDate(today); // days to come hold nothing to report
    return box;
}

QLineEdit* detailBox(const char* name, int maxLength, const QString& text) {
    auto* box = named(new QLineEdit, name);
    box->setMaxLength(maxLength);
    box->setText(text);
    return box;
}

} // namespace

ReportToProviderDialog::ReportToProviderDialog(std::unique_ptr<ReportRequest> request,
                                               QWidget* parent)
    : QDialog(parent), request_(std::move(request)) {
    setObjectName(QStringLiteral("ReportToProviderDialog"));
    setWindowTitle(QStringLiteral("Report to provider"));
    setModal(true);
    resize(640, 680);
    ReportRequest& r = *request_;

    auto* period = named(new QGroupBox(QStringLiteral("Period")), "GroupPeriod");
    rbLast7 = named(new QRadioButton(QStringLiteral("Last 7 days")), "rbLast7");
    rbLast30 = named(new QRadioButton(QStringLiteral("Last 30 days")), "rbLast30");
    rbFromTo = named(new QRadioButton(QStringLiteral("From")), "rbFromTo");
    dtFrom = dateBox("dtFrom", r.today());
    dtTo = dateBox("dtTo", r.today());
    lblPeriodProblem = named(new QLabel, "lblPeriodProblem");
    lblPeriodProblem->setTextFormat(Qt::PlainText);
    lblPeriodProblem->setWordWrap(true);
    lblPeriodProblem->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* periodGrid = new QGridLayout(period);
    periodGrid->addWidget(rbLast7, 0, 0, 1, 4);
    periodGrid->addWidget(rbLast30, 1, 0, 1, 4);
    periodGrid->addWidget(rbFromTo, 2, 0);
    periodGrid->addWidget(dtFrom, 2, 1);
    periodGrid->addWidget(new QLabel(QStringLiteral("to")), 2, 2);
    periodGrid->addWidget(dtTo, 2, 3);
    periodGrid->setColumnStretch(4, 1);
    periodGrid->addWidget(lblPeriodProblem, 3, 0, 1, 5);

    auto* details = named(new QGroupBox(QStringLiteral("Your details")), "GroupDetails");
    const ReportDetails& d = r.details();
    edName = detailBox("edName", ReportRequest::kNameLength, d.name);
    edAccount = detailBox("edAccount", ReportRequest::kAccountLength, d.account);
    edPhone = detailBox("edPhone", ReportRequest::kPhoneLength, d.phone);
    edProvider = detailBox("edProvider", ReportRequest::kProviderLength, d.provider);
    auto* form = new QFormLayout(details);
    form->addRow(QStringLiteral("Name"), edName);
    form->addRow(QStringLiteral("Account number"), edAccount);
    form->addRow(QStringLiteral("Phone number of the line"), edPhone);
    form->addRow(QStringLiteral("Provider"), edProvider);

    auto* letter = named(new QGroupBox(QStringLiteral("Letter")), "GroupLetter");
    txtLetter = named(new QPlainTextEdit, "txtLetter");
    txtLetter->setTabChangesFocus(true);
    btnResetLetter = named(new QPushButton(QStringLiteral("Reset letter")), "btnResetLetter");
    btnResetLetter->setAutoDefault(false);
    auto* letterColumn = new QVBoxLayout(letter);
    letterColumn->addWidget(txtLetter, 1);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(btnResetLetter);
    letterColumn->addLayout(resetRow);

    btnWritePdf = named(new QPushButton(QStringLiteral("Write PDF...")), "btnWritePdf");
    btnWritePdf->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel")), "btnCancel");
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnWritePdf);
    buttons->addWidget(btnCancel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(period);
    column->addWidget(details);
    column->addWidget(letter, 1);
    column->addLayout(buttons);

    switch (r.span()) {
    case ReportRequest::Span::Last7Days:
        rbLast7->setChecked(true);
        break;
    case ReportRequest::Span::Last30Days:
        rbLast30->setChecked(true);
        break;
    case ReportRequest::Span::FromTo:
        rbFromTo->setChecked(true);
        break;
    }
    showRequest();

    for (QRadioButton* rb : {rbLast7, rbLast30, rbFromTo})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                choosePeriod();
        });
    for (QDateEdit* box : {dtFrom, dtTo})
        connect(box, &QDateEdit::dateChanged, this, [this] {
            if (!showing_)
                choosePeriod();
        });
    for (QLineEdit* box : {edName, edAccount, edPhone, edProvider})
        connect(box, &QLineEdit::textChanged, this, [this] { takeDetails(); });
    connect(txtLetter, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_)
            return;
        request_->editLetter(txtLetter->toPlainText());
        btnResetLetter->setEnabled(request_->letterEdited());
    });
    connect(btnResetLetter, &QPushButton::clicked, this, [this] {
        request_->resetLetter();
        showRequest();
    });
    connect(btnWritePdf, &QPushButton::clicked, this, &ReportToProviderDialog::writeRequested);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReportToProviderDialog::~ReportToProviderDialog() = default;

void ReportToProviderDialog::choosePeriod() {
    if (rbLast7->isChecked())
        request_->choose(ReportRequest::Span::Last7Days);
    else if (rbLast30->isChecked())
        request_->choose(ReportRequest::Span::Last30Days);
    else
        request_->choose(ReportRequest::Span::FromTo, dtFrom->date(), dtTo->date());
    showRequest();
}

void ReportToProviderDialog::takeDetails() {
    request_->setDetails({edName->text(), edAccount->text(), edPhone->text(), edProvider->text()});
    showRequest();
}

void ReportToProviderDialog::showRequest() {
    const ReportRequest& r = *request_;
    showing_ = true;
    const bool fromTo = r.span() == ReportRequest::Span::FromTo;
    dtFrom->setEnabled(fromTo);
    dtTo->setEnabled(fromTo);
    // A chosen span shows its days, which a From choice then starts from.
    if (!fromTo) {
        dtFrom->setDate(r.period().first);
        dtTo->setDate(r.period().last);
    }
    lblPeriodProblem->setText(r.problem());
    lblPeriodProblem->setVisible(!r.problem().isEmpty());
    btnWritePdf->setEnabled(r.problem().isEmpty());
    if (txtLetter->toPlainText() != r.letter())
        txtLetter->setPlainText(r.letter());
    btnResetLetter->setEnabled(r.letterEdited());
    showing_ = false;
}
