/*
 * Checks how CaptureFolder turns the capture-folder text from the settings into a path, reports on
 * it and asks for a new one. ChoosingShell stands in for the desktop shell, so GetFolder opens no
 * dialog and the test can read the title and start folder it was given.
 */
#include "capture/CaptureFolder.h"
#include "core/DesktopShell.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CaptureFolder, ResolvesRelativeTextsBesideTheProgram) {
    const struct {
        const char* text;
        const char* resolved;
    } cases[] = {{"", ""},
                 {"Capture", "/opt/lt/Capture"},
                 {"./pics/../Capture", "/opt/lt/Capture"},
                 {"/home/u/Capture/", "/home/u/Capture"},
                 {"/", "/"}};
    // Relative text is joined to the program folder and normalised; empty text stays empty, and a
    // trailing separator is dropped except on the root.
    for (const auto& c : cases)
        EXPECT_EQ(CaptureFolder::resolve(QString::fromUtf8(c.text), QStringLiteral("/opt/lt")),
                  QString::fromUtf8(c.resolved))
            << c.text;
}

TEST(CaptureFolder, EmptyTextIsNeverAFolder) {
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Capture"));
    // Empty text resolves to empty, so it is never taken as the program folder itself.
    EXPECT_FALSE(CaptureFolder::exists(QString(), program.path()));
    EXPECT_TRUE(CaptureFolder::exists(QStringLiteral("Capture"), program.path()));
    EXPECT_FALSE(CaptureFolder::exists(QStringLiteral("Missing"), program.path()));
}

// The status field says what there is, or why there is none.
TEST(CaptureFolder, StatusTextNamesAMissingFolder) {
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Capture"));
    const QString p = program.path();
    // Blank text counts as none chosen, a missing folder is named by its resolved absolute path,
    // and an existing empty folder shows the no-files text.
    const std::pair<QString, QString> cases[] = {
        {"Capture", "Capture folder:  [no files]"},
        {"", "No capture folder chosen"},
        {" ", "No capture folder chosen"},
        {"Missing", "Capture folder not found: " + p + "/Missing"},
        {p + "/gone/Capture", "Capture folder not found: " + p + "/gone/Capture"},
    };
    for (const auto& [text, status] : cases)
        EXPECT_EQ(CaptureFolder::statusText(text, p), status) << text.toStdString();
}

class ChoosingShell : public DesktopShell {
public:
    QString answer, title, start;
    QString chooseFolder(QWidget*, const QString& t, const QString& s, bool) override {
        title = t;
        start = s;
        return answer;
    }
};

// Cancelling returns an empty answer and GetFolder then keeps the old text; the chooser starts in
// the resolved folder, or in the program folder when the text is empty.
TEST(CaptureFolder, GetFolderKeepsTheTextOnCancel) {
    ChoosingShell shell;
    EXPECT_EQ(CaptureFolder::GetFolder(shell, nullptr, QStringLiteral("Capture"), "/opt/lt"),
              QStringLiteral("Capture"));
    EXPECT_EQ(shell.title, QStringLiteral("Select folder"));
    EXPECT_EQ(shell.start, QStringLiteral("/opt/lt/Capture"));
    shell.answer = QStringLiteral("/home/u/pics");
    EXPECT_EQ(CaptureFolder::GetFolder(shell, nullptr, QString(), "/opt/lt"),
              QStringLiteral("/home/u/pics"));
    EXPECT_EQ(shell.start, QStringLiteral("/opt/lt"));
}

} // namespace
