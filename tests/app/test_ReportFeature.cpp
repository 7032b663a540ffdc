// The report to the provider: the period chosen (the last 7 or 30 days, or from and to, refused
// when from comes after to), the letter prefilled for the period and the details until the user
// edits it, the dialog forwarding its controls, and the feature writing the PDF where the user
// chose with the user's letter and keeping the details in the settings file; the File menu item
// and the Line Drops window's button both open it.
#include "app/drops/LineDropsWindow.h"
#include "app/report/ReportFeature.h"
#include "app/report/ReportRequest.h"
#include "app/report/ReportToProviderDialog.h"
#include "app/window/MainWindow.h"
#include "core/ProgramPaths.h"
#include "drops/DropRecordFile.h"
#include "storage/Settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "FeatureRig.h"
#include "FindNamed.h"
#include "PdfText.h"
#include "TestFiles.h"
#include "WindowDependencies.h"

namespace {

const QDate kToday(2026, 12, 8); // FakeClock's day

// A drop whose last reading with sync was at day, time.
DropEvent dropAt(const QDate& day, const QTime& time, qint64 lostMin, qint64 lostMax,
                 DropEvent::Kind kind = DropEvent::Kind::Drop) {
    DropEvent e;
    e.kind = kind;
    e.before = {QDateTime(day, time), 6.2, 6.1, 1097, 15623};
    e.after = {QDateTime(day, time).addSecs(lostMax), 6.2, 6.1, 1097, 15623};
    e.durationSeconds = lostMax;
    e.samplesDown = kind == DropEvent::Kind::Drop ? 2 : 0;
    e.startLatest = e.before.time.addSecs(30);
    e.endEarliest = e.after.time.addSecs(-30);
    e.lostMinSeconds = kind == DropEvent::Kind::Drop ? lostMin : 0;
    e.lostMaxSeconds = kind == DropEvent::Kind::Drop ? lostMax : 0;
    return e;
}

// One drop in the last 7 days, another in the last 30, a retrain before them.
std::vector<DropEvent> record() {
    return {dropAt(QDate(2026, 10, 30), QTime(9, 0), 0, 0, DropEvent::Kind::Retrain),
            dropAt(QDate(2026, 11, 20), QTime(22, 15), 300, 360),
            dropAt(QDate(2026, 12, 3), QTime(3, 10), 2400, 2460)};
}

ReportRequest::Source sourceOf(std::vector<DropEvent> events) {
    ReportRequest::Source s;
    s.report.router = QStringLiteral("192.168.1.254");
    s.report.events = std::move(events);
    s.report.now = QDateTime(kToday, QTime(14, 23, 5));
    s.today = kToday;
    return s;
}

// Answers the next save dialog with a path (empty: Cancel), noting the path it offered; then
// runs afterwards (before the program goes on with the path).
struct SaveAnswer {
    bool asked = false;
    QString offered;

    void with(const QString& path, std::function<void()> afterwards = {}) {
        asked = false;
        offered.clear();
        QTimer::singleShot(0, [this, path, afterwards] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            asked = true;
            offered = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
            if (afterwards)
                afterwards();
        });
    }
};

// Each case starts from the last 7 days and chooses once.
TEST(ReportRequest, ThePeriodChosenOrRefused) {
    using S = ReportRequest::Span;
    const ReportPeriod last7{QDate(2026, 12, 2), kToday};
    struct Case {
        const char* name;
        S span;
        QDate from, to;
        ReportPeriod period;
        QString problem;
    };
    const std::vector<Case> cases = {
        {"last 30 days", S::Last30Days, {}, {}, {QDate(2026, 11, 9), kToday}, {}},
        {"last 7 days", S::Last7Days, {}, {}, last7, {}},
        {"from and to",
         S::FromTo,
         QDate(2026, 11, 1),
         QDate(2026, 11, 30),
         {QDate(2026, 11, 1), QDate(2026, 11, 30)},
         {}},
        {"one day", S::FromTo, kToday, kToday, {kToday, kToday}, {}},
        {"a last day after today is today",
         S::FromTo,
         QDate(2026, 12, 1),
         QDate(2027, 1, 15),
         {QDate(2026, 12, 1), kToday},
         {}},
        {"from after to", S::FromTo, QDate(2026, 12, 6), QDate(2026, 12, 3), last7,
         "The From date (2026-12-06) is after the To date (2026-12-03)."},
        {"from after today", S::FromTo, QDate(2026, 12, 10), QDate(2026, 12, 12), last7,
         "The From date (2026-12-10) is after today (2026-12-08)."},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        ReportRequest r(sourceOf(record()), {}, dir.path());
        EXPECT_EQ(r.period(), (ReportPeriod{QDate(2026, 11, 9), kToday})) << "the default";
        r.choose(S::Last7Days);
        r.choose(c.span, c.from, c.to);
        EXPECT_EQ(r.span(), c.span) << c.name;
        EXPECT_EQ(r.period(), c.period) << c.name;
        EXPECT_EQ(r.problem(), c.problem) << c.name;
        EXPECT_EQ(r.input().period, c.period) << c.name;
        if (c.problem.isEmpty())
            continue;
        // Nothing is written for a refused period, and a span chosen next is taken.
        const QString path = dir.filePath(QStringLiteral("refused.pdf"));
        const ReportRequest::Outcome outcome = r.write(path);
        EXPECT_FALSE(outcome.written) << c.name;
        EXPECT_TRUE(outcome.text.contains(c.problem)) << outcome.text.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        r.choose(S::Last30Days);
        EXPECT_EQ(r.problem(), "") << c.name;
        EXPECT_EQ(r.period().dayCount(), 30) << c.name;
    }
}

// The letter counts the events of the chosen period and heads with the details; once the user
// edits it, neither changes it until it is reset.
TEST(ReportRequest, TheLetterFollowsUntilEditedAndIsKeptAfter) {
    ReportRequest r(sourceOf(record()), {QStringLiteral("  Ann Example "), {}, {}, {}},
                    QDir::homePath());
    EXPECT_TRUE(r.letter().startsWith("Ann Example\n")) << r.letter().toStdString();
    EXPECT_TRUE(r.letter().contains("Between 9 November and 8 December 2026 my line lost sync "
                                    "twice"))
        << r.letter().toStdString();
    EXPECT_FALSE(r.letterEdited());

    r.choose(ReportRequest::Span::Last7Days);
    EXPECT_TRUE(r.letter().contains("Between 2 and 8 December 2026 my line lost sync once"))
        << r.letter().toStdString();
    r.setDetails({QStringLiteral("Ann Example"), QStringLiteral("AC-1234"),
                  QStringLiteral("01632 960123"), QStringLiteral("Example Broadband")});
    EXPECT_TRUE(r.letter().contains("Account number: AC-1234")) << r.letter().toStdString();
    EXPECT_TRUE(r.letter().contains("To Example Broadband")) << r.letter().toStdString();

    const QString edited = r.letter() + QStringLiteral("\n\nPlease call me after 6 pm.");
    r.editLetter(edited);
    EXPECT_TRUE(r.letterEdited());
    r.choose(ReportRequest::Span::Last30Days);
    r.setDetails({QStringLiteral("Bob Example"), {}, {}, {}});
    EXPECT_EQ(r.letter(), edited);
    EXPECT_EQ(r.input().letter, edited) << "the user's letter is the one written";
    EXPECT_EQ(r.details().name, "Bob Example");

    r.resetLetter();
    EXPECT_FALSE(r.letterEdited());
    EXPECT_TRUE(r.letter().startsWith("Bob Example\n")) << r.letter().toStdString();
    EXPECT_TRUE(r.letter().contains("lost sync twice")) << r.letter().toStdString();

    // An edit taken back is no edit: the letter follows again.
    const QString prefilled = r.letter();
    r.editLetter(prefilled + QStringLiteral("x"));
    r.editLetter(prefilled);
    EXPECT_FALSE(r.letterEdited());
    r.choose(ReportRequest::Span::Last7Days);
    EXPECT_TRUE(r.letter().contains("lost sync once")) << r.letter().toStdString();
}

TEST(ReportRequest, TheFileOfferedAndTheDetailsKept) {
    ReportRequest r(sourceOf({}), {}, QStringLiteral("/srv/reports"));
    EXPECT_EQ(r.suggestedPath(), "/srv/reports/Lintrove5A-report-20261208.pdf");
    EXPECT_EQ(ReportRequest::fileName(QDate(2027, 1, 2)), "Lintrove5A-report-20270102.pdf");

    Settings s;
    const ReportDetails details{"Ann", "AC-1", "01632 960123", "Example Broadband"};
    ReportRequest::storeDetails(details, s);
    EXPECT_EQ(s.ReportName, "Ann");
    EXPECT_EQ(s.ReportAccount, "AC-1");
    EXPECT_EQ(s.ReportPhone, "01632 960123");
    EXPECT_EQ(s.ReportProvider, "Example Broadband");
    EXPECT_EQ(ReportRequest::detailsIn(s), details);
}

// The dialog's controls forward to the request and show it back.
class ReportDialogTest : public ::testing::Test {
protected:
    ReportDialogTest()
        : dialog(std::make_unique<ReportRequest>(sourceOf(record()),
                                                 ReportDetails{"Ann Example", "AC-1234", "", ""},
                                                 QDir::homePath())) {}

    template <typename T> T* get(const char* name) { return findNamed<T>(&dialog, name); }
    QString letterShown() { return get<QPlainTextEdit>("txtLetter")->toPlainText(); }

    ReportToProviderDialog dialog;
};

TEST_F(ReportDialogTest, ItsControlsAndWhatTheyStartWith) {
    EXPECT_EQ(dialog.windowTitle(), "Report to provider");
    EXPECT_TRUE(dialog.isModal());
    const std::vector<std::pair<const char*, QString>> buttons = {
        {"rbLast7", "Last 7 days"},
        {"rbLast30", "Last 30 days"},
        {"rbFromTo", "From"},
        {"btnResetLetter", "Reset letter"},
        {"btnWritePdf", "Write PDF..."},
        {"btnCancel", "Cancel"}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(get<QAbstractButton>(name)->text(), text) << name;
    EXPECT_TRUE(get<QRadioButton>("rbLast30")->isChecked());
    for (const char* name : {"dtFrom", "dtTo"}) {
        auto* box = get<QDateEdit>(name);
        EXPECT_TRUE(box->calendarPopup()) << name;
        EXPECT_EQ(box->displayFormat(), "yyyy-MM-dd") << name;
        EXPECT_FALSE(box->isEnabled()) << name << ": only for From";
    }
    EXPECT_EQ(get<QDateEdit>("dtFrom")->date(), QDate(2026, 11, 9));
    EXPECT_EQ(get<QDateEdit>("dtTo")->date(), kToday);
    EXPECT_EQ(get<QLineEdit>("edName")->text(), "Ann Example");
    EXPECT_EQ(get<QLineEdit>("edAccount")->text(), "AC-1234");
    for (const char* name : {"edName", "edAccount", "edPhone", "edProvider"})
        EXPECT_LE(get<QLineEdit>(name)->maxLength(), 100) << name;
    EXPECT_EQ(letterShown(), dialog.request().letter());
    EXPECT_FALSE(get<QPushButton>("btnResetLetter")->isEnabled());
    EXPECT_TRUE(get<QPushButton>("btnWritePdf")->isEnabled());
}

TEST_F(ReportDialogTest, FromAfterToIsRefusedUntilPutRight) {
    get<QRadioButton>("rbFromTo")->click();
    auto* from = get<QDateEdit>("dtFrom");
    auto* to = get<QDateEdit>("dtTo");
    ASSERT_TRUE(from->isEnabled());
    EXPECT_EQ(dialog.request().span(), ReportRequest::Span::FromTo);
    // From starts on the days the last choice showed.
    EXPECT_EQ(dialog.request().period(), (ReportPeriod{QDate(2026, 11, 9), kToday}));

    to->setDate(QDate(2026, 12, 1));
    from->setDate(QDate(2026, 12, 5));
    auto* problem = get<QLabel>("lblPeriodProblem");
    EXPECT_EQ(problem->text(), "The From date (2026-12-05) is after the To date (2026-12-01).");
    EXPECT_EQ(problem->textFormat(), Qt::PlainText);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_FALSE(get<QPushButton>("btnWritePdf")->isEnabled());

    from->setDate(QDate(2026, 11, 25));
    EXPECT_TRUE(problem->isHidden());
    EXPECT_TRUE(get<QPushButton>("btnWritePdf")->isEnabled());
    EXPECT_EQ(dialog.request().period(), (ReportPeriod{QDate(2026, 11, 25), QDate(2026, 12, 1)}));
    EXPECT_TRUE(letterShown().contains("Between 25 November and 1 December 2026"))
        << letterShown().toStdString();

    get<QRadioButton>("rbLast7")->click();
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(from->date(), QDate(2026, 12, 2));
    EXPECT_EQ(dialog.request().period(), (ReportPeriod{QDate(2026, 12, 2), kToday}));
}

// Typing in the letter keeps it through changes of the details; Reset brings the prefilled one
// with the details as they are now.
TEST_F(ReportDialogTest, TheLetterShownFollowsUntilTypedIn) {
    auto* name = get<QLineEdit>("edName");
    name->setText("Bob Example");
    EXPECT_TRUE(letterShown().startsWith("Bob Example\n")) << letterShown().toStdString();
    EXPECT_FALSE(dialog.request().letterEdited()) << "a refill is not an edit";

    auto* letter = get<QPlainTextEdit>("txtLetter");
    letter->moveCursor(QTextCursor::End);
    letter->insertPlainText("\nPlease call me after 6 pm.");
    const QString typed = letterShown();
    EXPECT_TRUE(get<QPushButton>("btnResetLetter")->isEnabled());
    name->setText("Cy Example");
    get<QRadioButton>("rbLast7")->click();
    EXPECT_EQ(letterShown(), typed);
    EXPECT_EQ(dialog.request().letter(), typed);

    get<QPushButton>("btnResetLetter")->click();
    EXPECT_TRUE(letterShown().startsWith("Cy Example\n")) << letterShown().toStdString();
    EXPECT_TRUE(letterShown().contains("lost sync once")) << letterShown().toStdString();
    EXPECT_FALSE(letterShown().contains("6 pm"));
    EXPECT_FALSE(get<QPushButton>("btnResetLetter")->isEnabled());
}

// The feature over a session whose record holds the drops above, with the settings written to
// the program folder's settings file as the window writes them.
class ReportFeatureTest : public ::testing::Test {
protected:
    ReportFeatureTest() {
        writeFile(DropRecordFile::PathIn(rig.programFolder), DropRecordFile::Csv(record()));
        rig.services->saveSettings = [this](const std::function<void(Settings&)>& adjust,
                                            QString* error) {
            Settings toSave = rig.settings;
            if (adjust)
                adjust(toSave);
            return toSave.save(ProgramPaths::settingsFile(rig.programFolder), error);
        };
        for (QComboBox* box : {&user1, &user2})
            box->addItems({"Max Data Rate", "Line Attenuation", "Signal Attenuation"});
        user2.setCurrentIndex(1);
        rig.window.setGeometry(100, 80, 1000, 700);
        feature = std::make_unique<ReportFeature>(*rig.services,
                                                  ReportFeature::Controls{item, user1, user2},
                                                  ReportFeature::Hooks{[this](const QString& text) {
                                                      shown << text;
                                                      return showInWindow;
                                                  }});
    }

    ReportToProviderDialog* opened() {
        item.trigger();
        auto* dialog = qobject_cast<ReportToProviderDialog*>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(dialog, feature->dialog());
        return dialog;
    }
    void write(ReportToProviderDialog* dialog, const QString& path) {
        save.with(path);
        findNamed<QPushButton>(dialog, "btnWritePdf")->click();
        EXPECT_TRUE(save.asked);
    }

    FeatureRig rig;
    QComboBox user1, user2;
    QAction item{"Report to provider..."};
    QStringList shown; // told through the hook
    bool showInWindow = true;
    std::unique_ptr<ReportFeature> feature;
    SaveAnswer save;
};

TEST_F(ReportFeatureTest, WritesTheLetterToThePdfChosenAndKeepsTheDetails) {
    ReportToProviderDialog* dialog = opened();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Placed before it shows, when its frame is not known yet.
    EXPECT_LE(
        (dialog->frameGeometry().center() - rig.window.frameGeometry().center()).manhattanLength(),
        8)
        << "centred on the window";
    findNamed<QLineEdit>(dialog, "edName")->setText("Ann Example");
    findNamed<QLineEdit>(dialog, "edAccount")->setText("AC-1234");
    findNamed<QLineEdit>(dialog, "edPhone")->setText("01632 960123");
    findNamed<QLineEdit>(dialog, "edProvider")->setText("Example Broadband");
    auto* letter = findNamed<QPlainTextEdit>(dialog, "txtLetter");
    EXPECT_TRUE(letter->toPlainText().contains("lost sync twice"))
        << "the record's drops of the last 30 days: " << letter->toPlainText().toStdString();
    letter->moveCursor(QTextCursor::End);
    letter->insertPlainText("\n\nPlease call me after 6 pm.");

    const QString pdf = rig.home.filePath("to-the-provider.pdf");
    write(dialog, pdf);
    EXPECT_EQ(save.offered, QDir(QDir::homePath()).filePath("Lintrove5A-report-20261208.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(shown, QStringList{"Report written to " + pdf});
    EXPECT_TRUE(rig.messages.informed.isEmpty()) << rig.messages.informed.join('\n').toStdString();

    Settings stored;
    stored.load(ProgramPaths::settingsFile(rig.programFolder));
    EXPECT_EQ(ReportRequest::detailsIn(stored),
              (ReportDetails{"Ann Example", "AC-1234", "01632 960123", "Example Broadband"}));
    EXPECT_TRUE(readFile(ProgramPaths::settingsFile(rig.programFolder)).contains("[Report]"));

    // Opened again: the details kept, the letter prefilled afresh, the last report's folder.
    dialog = opened();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(findNamed<QLineEdit>(dialog, "edPhone")->text(), "01632 960123");
    EXPECT_FALSE(findNamed<QPlainTextEdit>(dialog, "txtLetter")->toPlainText().contains("6 pm"));
    save.with(QString());
    findNamed<QPushButton>(dialog, "btnWritePdf")->click();
    EXPECT_EQ(save.offered, rig.home.filePath("Lintrove5A-report-20261208.pdf"));
    EXPECT_TRUE(dialog->isVisible()) << "a cancelled save leaves the dialog open";
    findNamed<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_FALSE(dialog->isVisible());

    if (!popplerInstalled())
        GTEST_SKIP() << "poppler-utils are not installed: the PDF's text is not read";
    const QString text = pdfText(pdf).simplified();
    for (const char* part : {"Please call me after 6 pm.", "Ann Example", "Account number: AC-1234",
                             "To Example Broadband", "lost sync twice"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
}

// A file that cannot be written is named in a message box; the dialog stays with the user's
// letter, and the details are kept all the same. Written, it is told in a box where the hook
// has no window to tell it in.
TEST_F(ReportFeatureTest, AFailedWriteKeepsTheDialogAndTheLetter) {
    showInWindow = false;
    ReportToProviderDialog* dialog = opened();
    ASSERT_NE(dialog, nullptr);
    findNamed<QLineEdit>(dialog, "edName")->setText("Ann Example");
    auto* letter = findNamed<QPlainTextEdit>(dialog, "txtLetter");
    letter->setPlainText("My own letter.");

    // The folder chosen is gone by the time the file is written (a stick pulled out).
    const QString folder = rig.home.filePath("stick");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString unwritable = folder + "/report.pdf";
    save.with(unwritable, [&] { QDir(folder).removeRecursively(); });
    findNamed<QPushButton>(dialog, "btnWritePdf")->click();
    ASSERT_TRUE(save.asked);
    ASSERT_EQ(rig.messages.informed.size(), 1);
    EXPECT_TRUE(rig.messages.informed[0].startsWith("The report could not be written to " +
                                                    unwritable + ": "))
        << rig.messages.informed[0].toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(letter->toPlainText(), "My own letter.");
    EXPECT_EQ(rig.settings.ReportName, "Ann Example");
    EXPECT_TRUE(shown.isEmpty());

    const QString pdf = rig.home.filePath("second-try.pdf");
    write(dialog, pdf);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(shown, QStringList{"Report written to " + pdf});
    EXPECT_EQ(rig.messages.informed.value(1), "Report written to " + pdf);
}

// In the program: the File menu item (after "Save Visible Graph As...") and the Line Drops
// window's button beside "Export report..." both open the dialog; a report written from the
// Line Drops window is told on its status line.
TEST(ReportInTheWindow, TheMenuItemAndTheButtonOpenTheDialog) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    writeFile(home.filePath("lintrove5a.ini"),
              "[LT-BT]\r\nAddress=127.0.0.1:1\r\nPassword=\x9e\x9d\x9c\r\nPrompt=0\r\n");
    writeFile(DropRecordFile::PathIn(home.path()), DropRecordFile::Csv(record()));
    FakeClock clock;
    FakeBrowser browser;
    NoShell shell;
    ScriptedMessages messages;
    auto w = createdWindow(windowDependencies(home.path(), browser, clock, shell, messages));
    w->show();

    auto* item = findNamed<QAction>(w.get(), "mnuReportToProvider");
    EXPECT_EQ(item->text(), "Report to provider...");
    const QList<QAction*> file = findNamed<QMenu>(w.get(), "File1")->actions();
    EXPECT_EQ(file.indexOf(item), file.indexOf(findNamed<QAction>(w.get(), "mnuSaveAs")) + 1);

    item->trigger();
    auto* dialog = qobject_cast<ReportToProviderDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), w.get());
    findNamed<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    findNamed<QToolButton>(w.get(), "btnDrops")->click();
    auto* drops = findNamed<LineDropsWindow>(w.get(), "LineDropsWindow");
    auto* button = findNamed<QPushButton>(drops, "btnReportToProvider");
    EXPECT_EQ(button->text(), "Report to provider...");
    button->click();
    dialog = qobject_cast<ReportToProviderDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(findNamed<QPlainTextEdit>(dialog, "txtLetter")->toPlainText().contains("twice"));

    const QString pdf = home.filePath("from-the-drops-window.pdf");
    SaveAnswer save;
    save.with(pdf);
    findNamed<QPushButton>(dialog, "btnWritePdf")->click();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(drops->statusText(), "Report written to " + pdf);
    EXPECT_TRUE(messages.informed.isEmpty()) << messages.informed.join('\n').toStdString();
}

} // namespace
