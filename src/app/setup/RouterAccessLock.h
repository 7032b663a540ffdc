#pragma once
// The "Router Access" group's guards: the padlock that locks the router address box once the
// address has been seen to work, and the password question asked before the stored password is
// shown in plain text.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class UserMessages;

class RouterAccessLock : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLabel* closedPadlock = nullptr;
        QLabel* openPadlock = nullptr; // open padlock, same place
        QLineEdit* edAddress = nullptr;
        QLineEdit* edPassword1 = nullptr;
        QCheckBox* cbShowPlain = nullptr;
        // The question is asked only while this window is visible; before, the box just sets
        // the mask (the settings being loaded).
        QWidget* window = nullptr;
    };
    // Asks for a text with a caption and a prompt; nothing when cancelled.
    using Question =
        std::function<std::optional<QString>(const QString& caption, const QString& prompt)>;

    // Starts open, waiting for the address to work (statisticsPageRead). Without a question, an
    // input box over the window asks. The padlock is reached with Tab and works with the space
    // bar or Enter as with a click.
    RouterAccessLock(const Controls& controls, UserMessages& messages, Question question = {},
                     QObject* parent = nullptr);

    void Image11Click(); // unlock
    void Image26Click(); // lock
    bool locked() const;
    // A statistics page was read from the address: the first since the start or since
    // awaitFirstRead locks the box, unless the user has worked the padlock meanwhile or is editing
    // the box (then the next page does it).
    void statisticsPageRead();
    // A new address that has not been read yet (the setup wizard's): the box opens and waits for
    // it to work.
    void awaitFirstRead();
    void cbShowPlainClick();

Q_SIGNALS:
    // Image26Click, before the box is disabled: its text is checked as when it is left.
    void aboutToLock();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLocked(bool locked);
    void setMasked(bool masked);
    void activate(QLabel* padlock);

    Controls c_;
    UserMessages& messages_;
    Question question_;
    bool awaitingRead_ = true; // the next statistics page locks the box
};
