/*
 * These tests exercise RouterAccessLock on a hand-built window holding its two padlock labels,
 * address box, password box and show-plain check box. A recorded message sink stands in for
 * dialogs, and so does a scripted password prompt. Each test arranges the widgets before calling
 * bind(), because the lock takes its starting state from them when it is built. The tests cover
 * padlock clicks, locking after a statistics page, and the question asked before the password is
 * shown.
 */
#include "app/setup/RouterAccessLock.h"

#include "RecordingMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class RouterAccessLockTest : public testing::Test {
protected:
    RouterAccessLockTest() {
        // The layout reparents every heap-made control to window, so window deletes them; none is
        // deleted by hand.
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{closedPadlock, openPadlock, edAddress,
                                                          edPassword1, cbShowPlain})
            layout->addWidget(w);
        // An empty label would have no size to click in; a fixed 22 by 22 gives QTest::mouseClick
        // a point inside each padlock.
        closedPadlock->setFixedSize(22, 22);
        openPadlock->setFixedSize(22, 22);
    }

    // The group as the window builds it, then the lock bound to it.
    RouterAccessLock& bind() {
        lock = std::make_unique<RouterAccessLock>(
            RouterAccessLock::Controls{closedPadlock, openPadlock, edAddress, edPassword1,
                                       cbShowPlain, &window},
            messages, [this](const QString& caption, const QString& prompt) {
                // Each question is logged as caption and prompt joined by a bar, e.g.
                // "Password...|Type Password". The mask is sampled at that moment so the tests can
                // tell the password stayed hidden while asking.
                asked << caption + '|' + prompt;
                maskedWhileAsking = edPassword1->echoMode() == QLineEdit::Password;
                return answer;
            });
        return *lock;
    }

    QWidget window;
    QLabel* closedPadlock = new QLabel;
    QLabel* openPadlock = new QLabel;
    QLineEdit* edAddress = new QLineEdit(QStringLiteral("192.168.1.254"));
    QLineEdit* edPassword1 = new QLineEdit;
    QCheckBox* cbShowPlain = new QCheckBox(QStringLiteral("Show password in plain text"));
    RecordingMessages messages;
    // std::nullopt acts as a cancelled prompt, and an empty QString as an empty answer; the cases
    // below treat the two apart.
    std::optional<QString> answer;
    QStringList asked;
    bool maskedWhileAsking = false;
    // Declared last, so it is destroyed before window and the controls it holds pointers to.
    std::unique_ptr<RouterAccessLock> lock;
};

TEST_F(RouterAccessLockTest, PadlockUnlocksAndLocksTheAddressBox) {
    bind();
    window.show();
    auto expectLocked = [&](bool locked) {
        EXPECT_EQ(lock->locked(), locked);
        EXPECT_EQ(edAddress->isEnabled(), !locked);
        EXPECT_EQ(closedPadlock->isVisible(), locked);
        EXPECT_EQ(openPadlock->isVisible(), !locked);
    };
    expectLocked(false);
    QTest::mouseClick(openPadlock, Qt::LeftButton);
    expectLocked(true);
    QTest::mouseClick(closedPadlock, Qt::LeftButton);
    expectLocked(false);
    QTest::mouseClick(openPadlock, Qt::LeftButton);
    expectLocked(true);
    // A right click is not taken as a click on the padlock: the address stays locked.
    QTest::mouseClick(closedPadlock, Qt::RightButton);
    expectLocked(true);
}

// Every start, and every new address, waits open for the first statistics page; the user typing
// in the box puts the locking off to the next page, and the user's own click on the padlock
// stands against later pages.
TEST_F(RouterAccessLockTest, TheAddressLocksOnceAPageWasReadFromIt) {
    // The state is set to the opposite of unlocked before binding, to show that bind() itself
    // opens the lock and shows the open padlock.
    edAddress->setEnabled(false);
    openPadlock->hide();
    bind();
    window.show();
    QApplication::setActiveWindow(&window);
    int aboutToLock = 0;
    QObject::connect(lock.get(), &RouterAccessLock::aboutToLock, [&] { ++aboutToLock; });
    EXPECT_FALSE(lock->locked());
    EXPECT_TRUE(openPadlock->isVisible());

    edAddress->setFocus();
    ASSERT_TRUE(edAddress->hasFocus());
    QTest::keyClick(edAddress, Qt::Key_9);
    // The page arrives while the user is editing the focused box, so locking waits for a later
    // page.
    lock->statisticsPageRead();
    EXPECT_FALSE(lock->locked());
    edPassword1->setFocus();
    lock->statisticsPageRead();
    EXPECT_TRUE(lock->locked());
    EXPECT_EQ(aboutToLock, 1); // the box's text is taken as when it is left

    // Arming again for a new address reopens the lock, as after the wizard.
    lock->awaitFirstRead();
    EXPECT_FALSE(lock->locked());
    lock->Image26Click(); // locked by hand before the page
    lock->Image11Click(); // and opened again
    // Because the last change came from the user's click, this page leaves the address open.
    lock->statisticsPageRead();
    EXPECT_FALSE(lock->locked());
}

TEST_F(RouterAccessLockTest, PasswordQuestionBeforeShowingThePassword) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        bool shown;
        QStringList messages;
    };
    const QList<Case> cases{
        {"right answer", QStringLiteral("s3cret"), true, {}},
        {"wrong answer", QStringLiteral("guess"), false, {"Incorrect Password."}},
        {"nearly right", QStringLiteral("s3cret "), false, {"Incorrect Password."}},
        {"empty answer", QString(), false, {}},
        {"cancelled", std::nullopt, false, {}},
    };
    bind();
    edPassword1->setText(QStringLiteral("s3cret"));
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts unticked with a clean log, so each click is a fresh request to show
        // the password.
        cbShowPlain->setChecked(false);
        asked.clear();
        messages.informed.clear();
        answer = c.answer;
        QTest::mouseClick(cbShowPlain, Qt::LeftButton);
        EXPECT_EQ(asked, QStringList{"Password...|Type Password"});
        EXPECT_TRUE(maskedWhileAsking);
        EXPECT_EQ(cbShowPlain->isChecked(), c.shown);
        EXPECT_EQ(edPassword1->echoMode(), c.shown ? QLineEdit::Normal : QLineEdit::Password);
        EXPECT_EQ(messages.informed, c.messages);
    }
    // Unticking masks without a question.
    answer = QStringLiteral("s3cret");
    // Ticking with the right answer first, so the untick below starts from a shown password.
    QTest::mouseClick(cbShowPlain, Qt::LeftButton);
    ASSERT_EQ(edPassword1->echoMode(), QLineEdit::Normal);
    asked.clear();
    QTest::mouseClick(cbShowPlain, Qt::LeftButton);
    EXPECT_FALSE(cbShowPlain->isChecked());
    EXPECT_EQ(edPassword1->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(RouterAccessLockTest, NoQuestionForAnEmptyPasswordOrWhileLoadingTheSettings) {
    bind();
    EXPECT_EQ(edPassword1->echoMode(), QLineEdit::Password);

    // Settings loaded before the window shows: the box takes its state from the file.
    edPassword1->setText(QStringLiteral("s3cret"));
    // The window is not shown yet, so the tick comes from loading settings and unmasks without a
    // question.
    cbShowPlain->setChecked(true);
    EXPECT_EQ(edPassword1->echoMode(), QLineEdit::Normal);
    cbShowPlain->setChecked(false);

    window.show();
    // With the password empty there is nothing to guard, so ticking unmasks at once.
    edPassword1->clear();
    QTest::mouseClick(cbShowPlain, Qt::LeftButton);
    EXPECT_TRUE(cbShowPlain->isChecked());
    EXPECT_EQ(edPassword1->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(messages.informed.isEmpty());
}

TEST_F(RouterAccessLockTest, TheMaskFollowsTheBoxAtBinding) {
    // Both are set before binding, so the unmasked state is taken from the box without a question.
    cbShowPlain->setChecked(true);
    edPassword1->setText(QStringLiteral("s3cret"));
    bind();
    EXPECT_EQ(edPassword1->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
