#include "app/setup/RouterAccessLock.h"
#include "app/common/FormParts.h"

#include "core/UserMessages.h"

#include <QCheckBox>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

RouterAccessLock::RouterAccessLock(const Controls& controls, UserMessages& messages,
                                   Question question, QObject* parent)
    : QObject(parent), c_(controls), messages_(messages), question_(std::move(question)) {
    if (!question_) {
        QWidget* over = c_.window;
        question_ = [over](const QString& caption,
                           const QString& prompt) -> std::optional<QString> {
            bool ok = false;
            const QString answer =
                QInputDialog::getText(over, caption, prompt, QLineEdit::Password, {}, &ok);
            if (!ok)
                return std::nullopt;
            return answer;
        };
    }
    for (QLabel* padlock : {c_.closedPadlock, c_.openPadlock}) {
        padlock->installEventFilter(this);
        padlock->setCursor(Qt::PointingHandCursor);
        padlock->setFocusPolicy(Qt::StrongFocus);
        padlock->setAccessibleName(padlock->toolTip());
        // A picture draws no focus frame of its own.
        padlock->setStyleSheet(
            QStringLiteral("QLabel:focus { border: 1px dotted palette(text); }"));
    }
    connect(c_.cbShowPlain, &QCheckBox::toggled, this, &RouterAccessLock::cbShowPlainClick);
    // The lock is not saved: every start waits for the address to work before locking it.
    setLocked(false);
    setMasked(!c_.cbShowPlain->isChecked());
}

bool RouterAccessLock::eventFilter(QObject* watched, QEvent* event) {
    QLabel* padlock = watched == c_.closedPadlock ? c_.closedPadlock
                      : watched == c_.openPadlock ? c_.openPadlock
                                                  : nullptr;
    if (!padlock || !padlock->isVisible())
        return QObject::eventFilter(watched, event);
    bool pressed = false;
    if (event->type() == QEvent::MouseButtonRelease)
        pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        pressed = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (!pressed)
        return QObject::eventFilter(watched, event);
    activate(padlock);
    return true;
}

void RouterAccessLock::activate(QLabel* padlock) {
    const bool hadFocus = padlock->hasFocus();
    if (padlock == c_.closedPadlock)
        Image11Click();
    else
        Image26Click();
    // The other padlock takes the place, and the focus with it.
    if (hadFocus)
        (padlock == c_.closedPadlock ? c_.openPadlock : c_.closedPadlock)
            ->setFocus(Qt::OtherFocusReason);
}

void RouterAccessLock::Image11Click() {
    awaitingRead_ = false; // the user's own choice stands
    setLocked(false);
}

void RouterAccessLock::Image26Click() {
    awaitingRead_ = false;
    Q_EMIT aboutToLock();
    setLocked(true);
}

void RouterAccessLock::statisticsPageRead() {
    // A box that merely holds the focus is no edit in progress.
    const bool typing = c_.edAddress->hasFocus() && c_.edAddress->isModified();
    if (!awaitingRead_ || typing)
        return;
    Image26Click();
}

void RouterAccessLock::awaitFirstRead() {
    setLocked(false);
    awaitingRead_ = true;
}

bool RouterAccessLock::locked() const {
    return !c_.edAddress->isEnabled();
}

void RouterAccessLock::setLocked(bool locked) {
    c_.closedPadlock->setVisible(locked);
    c_.openPadlock->setVisible(!locked);
    c_.edAddress->setEnabled(!locked);
}

void RouterAccessLock::setMasked(bool masked) {
    FormParts::showPassword(*c_.edPassword1, !masked);
}

void RouterAccessLock::cbShowPlainClick() {
    if (!c_.cbShowPlain->isChecked()) {
        setMasked(true);
        return;
    }
    const QString password = c_.edPassword1->text();
    const bool loading = c_.window && !c_.window->isVisible();
    if (password.isEmpty() || loading) {
        setMasked(false);
        return;
    }
    // The password stays masked while the question is open.
    setMasked(true);
    const std::optional<QString> answer =
        question_(QStringLiteral("Password..."), QStringLiteral("Type Password"));
    if (answer && *answer == password) {
        setMasked(false);
        return;
    }
    c_.cbShowPlain->setChecked(false);
    if (answer && !answer->isEmpty())
        messages_.inform(QStringLiteral("Incorrect Password."));
}
