/*
 * Small builders for the window: named pictures and groups, a plain-text tooltip, the palette
 * change for a group's highlight, and the echo mode of a password box.
 */
#include "app/common/FormParts.h"

#include "app/common/NamedWidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace FormParts {

QLabel* picture(const char* name, const QString& resource, const QString& hint) {
    auto* l = named(new QLabel, name);
    // The resource name is taken from the Qt resource root ":/".
    l->setPixmap(QPixmap(QStringLiteral(":/") + resource));
    l->setToolTip(hint);
    l->setFixedSize(22, 22);
    return l;
}

QGroupBox* group(const char* name, const QString& title) {
    auto* g = named(new QGroupBox(title), name);
    g->setAutoFillBackground(true);
    return g;
}

QString plainToolTip(const QString& text) {
    // convertFromPlainText escapes markup characters; WhiteSpaceNoWrap keeps a long path on one
    // line.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

void highlight(QGroupBox* group) {
    QPalette p = group->palette();
    p.setColor(QPalette::Window, Qt::white);
    group->setPalette(p);
}

void clearHighlight(QGroupBox* group) {
    // A default QPalette brings back the application's palette.
    group->setPalette(QPalette());
}

void showPassword(QLineEdit& box, bool plain) {
    box.setEchoMode(plain ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace FormParts
