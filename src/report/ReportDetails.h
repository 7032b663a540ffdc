#pragma once
// Who complains, as the letter's head gives it: the user's name, the account number, the phone
// number of the line and the provider. Kept in the settings file's [Report] section.
#include <QString>

struct ReportDetails {
    QString name, account, phone, provider;
    bool operator==(const ReportDetails&) const = default;
};
