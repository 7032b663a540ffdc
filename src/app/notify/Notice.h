#pragma once
// One desktop notification: a short title and a plain-text body (never markup: the body may
// carry the router's own words).
#include <QString>

struct Notice {
    QString title;
    QString body;
    bool operator==(const Notice&) const = default;
};
