// The message convention and the app-wide commands, with the window work
// done by a recording stand-in.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"

namespace {

using GlobalMethods::MessageParts;

// --- The message convention ---

struct SplitCase {
    // This becomes the last part of the test's name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    QString text;
    bool quoteFix;
    QString headline;
    QString explanation;
};

class SplitMessage : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitMessage, GivesTheHeadlineAndTheExplanation) {
    const SplitCase& c = GetParam();
    const MessageParts parts = GlobalMethods::SplitMessageVDL(c.text, c.quoteFix);
    EXPECT_EQ(parts.headline, c.headline);
    EXPECT_EQ(parts.explanation, c.explanation);
}

// The first two are joined by a blank line into one message in the table below. The third has no
// blank line and must come back whole as a headline.
const QString kBusy = QStringLiteral("Cannot check for updates while an update is in progress.");
const QString kWait = QStringLiteral("Please wait for the existing update check to complete and try again.");
const QString kActive =
    QStringLiteral("Cannot check for updates while another update checking process is still active.");

// A line ending is LF, CR or a CrLf pair, and the first two in a row split the text. In "What
// failed.\r\n\r\n\r\nWhat to do." the first two pairs are used up as the separator and the third
// stays, as "\n", at the start of the explanation. Later blank lines are kept, single endings
// never split, and whatever endings remain come out as LF. The quote fix turns apostrophes into
// double quotes in both parts, and markup passes through as plain text.
INSTANTIATE_TEST_SUITE_P(
    Messages, SplitMessage,
    ::testing::Values(
        SplitCase{"HeadlineBlankLineExplanation", kBusy + "\n\n" + kWait, false, kBusy, kWait},
        SplitCase{"NoBlankLineIsAllHeadline", kActive, false, kActive, ""},
        SplitCase{"LeadingBlankLineHasNoHeadline", "\n\nJust the explanation.", false, "", "Just the explanation."},
        SplitCase{"EmptyText", "", false, "", ""},
        SplitCase{"LineFeeds", "What failed.\n\nWhat to do.", false, "What failed.", "What to do."},
        SplitCase{"CarriageReturns", "What failed.\r\rWhat to do.", false, "What failed.", "What to do."},
        SplitCase{"CrLfPairs", "What failed.\r\n\r\nWhat to do.", false, "What failed.", "What to do."},
        SplitCase{"LfThenCr", "What failed.\n\rWhat to do.", false, "What failed.", "What to do."},
        SplitCase{"ThreeLineEndingsKeepTheThird", "What failed.\n\n\nWhat to do.", false, "What failed.",
                  "\nWhat to do."},
        SplitCase{"ThreeCrLfKeepTheThird", "What failed.\r\n\r\n\r\nWhat to do.", false, "What failed.",
                  "\nWhat to do."},
        SplitCase{"OnlyTheFirstBlankLineSeparates", "One.\n\nTwo.\n\nThree.", false, "One.", "Two.\n\nThree."},
        SplitCase{"SingleLineEndingsStayInTheHeadline", "First line\rsecond line\r\nthird", false,
                  "First line\nsecond line\nthird", ""},
        SplitCase{"ExplanationLinesBecomeLineFeeds", "Head.\r\n\r\nOne\rTwo\r\nThree", false, "Head.",
                  "One\nTwo\nThree"},
        SplitCase{"QuoteFixTurnsApostrophes", "You can't do that.\n\nIt's late.", true, "You can\"t do that.",
                  "It\"s late."},
        SplitCase{"WithoutQuoteFixApostrophesStay", "You can't do that.", false, "You can't do that.", ""},
        SplitCase{"MarkupStaysText", "<b>x</b><img src=file:///etc/passwd>\n\n<a href=x>y</a>", false,
                  "<b>x</b><img src=file:///etc/passwd>", "<a href=x>y</a>"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// --- The commands, with the window work recorded ---

struct Recorded {
    // One string per call, in call order, with its kind first and its arguments after bars.
    // Comparing the whole list therefore checks the number, order and arguments of the calls at
    // once.
    QStringList calls;
};

class RecordingWindows : public GlobalMethods::WindowCommands {
public:
    // The record is borrowed, not owned, so it must outlive this object's last call.
    explicit RecordingWindows(Recorded* record) : mRecord(record) {}
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
        // All three values go into a single arg() call, so a "%2" inside a headline is not taken
        // for a placeholder. An empty explanation leaves two bars together, as in
        // "message|Saved.||modeless".
        mRecord->calls << QStringLiteral("message|%1|%2|%3").arg(headline, explanation, modal ? "modal" : "modeless");
    }
    void ShowAboutWindow() override { mRecord->calls << QStringLiteral("about"); }
    void ShowPreferencesWindow() override { mRecord->calls << QStringLiteral("preferences"); }
    void RebuildWindowMenu() override { mRecord->calls << QStringLiteral("window menu"); }

private:
    Recorded* mRecord;
};

class Commands : public ::testing::Test {
protected:
    // The recorder is handed over for good, while the record stays in the fixture where the test
    // can read it. Each test has its own fixture object and so starts with an empty record.
    void SetUp() override { GlobalMethods::SetWindowCommands(std::make_unique<RecordingWindows>(&record)); }
    Recorded record;
};

// The second argument is the quote fix and the third is modality. The first call has both on, so
// "Can't" is recorded as Can"t; the second has both off and no blank line, so its explanation is
// empty.
TEST_F(Commands, AMessageIsSplitAndShownAsAsked) {
    GlobalMethods::MsgBoxVDL(QStringLiteral("Can't save.\r\n\r\nTry again."), true, true);
    GlobalMethods::MsgBoxVDL(QStringLiteral("Saved."), false, false);
    EXPECT_EQ(record.calls, (QStringList{"message|Can\"t save.|Try again.|modal", "message|Saved.||modeless"}));
}

// This uses no fixture, so it installs no recorder. Headline and explanation must then arrive
// together in one log line. The size is asserted first because first() may not be called on an
// empty list.
TEST(MessagesWithoutWindows, GoToTheSystemLog) {
    Framework::LogCapture log;
    GlobalMethods::MsgBoxVDL(QStringLiteral("Failed to load sound effects.\n\nReinstall."), false, true);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().contains(QStringLiteral("Failed to load sound effects.")));
    EXPECT_TRUE(log.Lines().first().contains(QStringLiteral("Reinstall.")));
}

// ShowAboutWindow is called with both values of its flag, and each must reach the window work as
// the same plain "about".
TEST_F(Commands, AboutAndPreferencesAreShownByTheWindowWork) {
    GlobalMethods::ShowAboutWindow(false);
    GlobalMethods::ShowAboutWindow(true);
    GlobalMethods::ShowPreferencesWindow(false);
    GlobalMethods::CreateWindowMenuEnable();
    EXPECT_EQ(record.calls, (QStringList{"about", "about", "preferences", "window menu"}));
}

TEST(WindowCommandsAbsent, ShowNothingAndFailNothing) {
    EXPECT_NO_THROW(GlobalMethods::ShowAboutWindow(true));
    EXPECT_NO_THROW(GlobalMethods::ShowPreferencesWindow(false));
    EXPECT_NO_THROW(GlobalMethods::CreateWindowMenuEnable());
}

TEST(SmallCommands, FontSizesPassUnchanged) {
    EXPECT_EQ(GlobalMethods::Win32FixFontSize(QStringLiteral("System"), 11), 11);
    EXPECT_EQ(GlobalMethods::Win32FixFontSize(QStringLiteral("SmallSystem"), 0), 0);
}

// --- Enabling the application-wide items ---

class GlobalItems : public ::testing::Test {
protected:
    // A new QAction is enabled by default, so it is switched off here; an item found enabled later
    // was enabled by the code under test. The returned pointer stays valid as more items are
    // added, because growing the vector moves the owning pointers and not the actions.
    QAction* Add(const char* name) {
        auto item = std::make_unique<QAction>(QLatin1String(name));
        item->setObjectName(QLatin1String(name));
        item->setEnabled(false);
        Framework::MenuItems::Register(item.get());
        mItems.push_back(std::move(item));
        return mItems.back().get();
    }
    // Owns the actions until the test ends; Register is given only a raw pointer.
    std::vector<std::unique_ptr<QAction>> mItems;
};

// The first round runs without the palette and update items, whose absence must not be an error.
// They are then added and the same call is repeated, which must enable them as well.
TEST_F(GlobalItems, TheHelpItemsAndThoseThatExistAreEnabled) {
    QAction* about = Add("HelpAbout");
    QAction* help = Add("HelpHelp");
    QAction* notes = Add("HelpReleaseNotes");
    QAction* bug = Add("HelpReportaBug");
    QAction* other = Add("FileNewGame");
    GlobalMethods::EnableGlobalMenuItems();
    for (QAction* item : {about, help, notes, bug}) EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_FALSE(other->isEnabled()) << "only the application-wide items";

    QAction* palette = Add("EditSpecialCharactersCarbon");
    QAction* updates = Add("HelpCheckForUpdates");
    GlobalMethods::EnableGlobalMenuItems();
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_TRUE(updates->isEnabled());
}

// HelpAbout is the one help item left out. The palette and update items are enabled before the
// exception and stay so, since nothing is rolled back, while HelpHelp is not reached.
TEST_F(GlobalItems, AMissingHelpItemIsAFailureAfterTheItemsBeforeIt) {
    QAction* palette = Add("EditSpecialCharactersCarbon");
    QAction* updates = Add("HelpCheckForUpdates");
    QAction* help = Add("HelpHelp");
    Add("HelpReleaseNotes");
    Add("HelpReportaBug");
    EXPECT_THROW(GlobalMethods::EnableGlobalMenuItems(), Framework::NilObjectException);
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_TRUE(updates->isEnabled());
    EXPECT_FALSE(help->isEnabled()) << "About comes before Help";
}

// --- Release notes ---

class ReleaseNotes : public Commands {
protected:
    // The base SetUp must run too, since it installs the recorder that the message checks read. A
    // failed ASSERT in SetUp keeps the test body from running.
    void SetUp() override {
        Commands::SetUp();
        ASSERT_TRUE(mRoot.isValid());
        // A folder name that a hand-made file URL would get wrong.
        mFolder = mRoot.path() + QStringLiteral("/Merivane #1 100% (copy)");
        // In a URL a bare "#" starts the fragment and "%" starts an escape, so this path survives
        // only if it is properly encoded. The HTML folder is made here because opening a file for
        // writing does not create its parent folders.
        ASSERT_TRUE(QDir().mkpath(mFolder + QStringLiteral("/HTML")));
        Framework::Paths::SetSupportFolder(mFolder);
        // Returning true reports that the page was opened, so no message should follow.
        GlobalMethods::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // The path is relative to the support folder. The file is closed, and its text flushed, when
    // this returns.
    void Write(const QString& relative) {
        QFile file(mFolder + u'/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    QTemporaryDir mRoot;
    QString mFolder;
    QList<QUrl> opened;
};

const char* const kNotesMissing =
    "message|Failed to locate the release notes for this product.|Please redownload and install this application. "
    "If the problem persists, please contact Vandrel Software.|modal";

// Getting the same path back from toLocalFile() shows that the "#", "%" and spaces in the folder
// name were encoded correctly.
TEST_F(ReleaseNotes, AreOpenedInTheBrowserAsAFileUrl) {
    Write(QStringLiteral("HTML/releasenotes.html"));
    GlobalMethods::ShowReleaseNotes();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_EQ(opened.first().toLocalFile(), mFolder + QStringLiteral("/HTML/releasenotes.html"));
    EXPECT_TRUE(record.calls.isEmpty());
}

TEST_F(ReleaseNotes, WhenMissingTheUserIsToldAndNothingOpens) {
    GlobalMethods::ShowReleaseNotes();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(record.calls, QStringList{QLatin1String(kNotesMissing)});
}

// A folder is created under the file's own name, so a check that the path merely exists would not
// be enough.
TEST_F(ReleaseNotes, AFolderInTheirPlaceIsNoReleaseNotes) {
    ASSERT_TRUE(QDir().mkpath(mFolder + QStringLiteral("/HTML/releasenotes.html")));
    GlobalMethods::ShowReleaseNotes();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(record.calls, QStringList{QLatin1String(kNotesMissing)});
}

// When no browser can be opened the player is told, with the file that
// holds the notes: whether the stand-in opener refuses, or the desktop's
// opener (a stand-in "xdg-open" first on the PATH) ends with a failure.
TEST_F(ReleaseNotes, ABrowserThatCannotBeOpenedIsToldOfWithTheNotesFile) {
    Write(QStringLiteral("HTML/releasenotes.html"));
    const QString notes = mFolder + QStringLiteral("/HTML/releasenotes.html");
    const QString told = QStringLiteral("message|Failed to open the release notes in a web browser.|No web browser "
                                        "could be started to show them. They are in the file %1, which a web browser "
                                        "can open.|modal")
                             .arg(notes);

    GlobalMethods::SetUrlOpener([](const QUrl&) { return false; });
    GlobalMethods::ShowReleaseNotes();
    EXPECT_EQ(record.calls, QStringList{told}) << "the stand-in opener refused";
    // Cleared so that the next comparison sees only the messages of its own round.
    record.calls.clear();

    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    // The folder goes first so that its xdg-open is found before an installed one; the rest of the
    // search path stays usable.
    qputenv("PATH", (bin.path() + u':').toUtf8() + path);
    GlobalMethods::SetUrlOpener(nullptr);
    struct Opener {
        const char* name;
        int status;
        bool failure;
    };
    // Exit status 3 must lead to the message, and status 0 must leave the record empty.
    for (const Opener& o : {Opener{"finds no browser", 3, true}, Opener{"opens the page", 0, false}}) {
        SCOPED_TRACE(o.name);
        const QString asked = bin.path() + QStringLiteral("/asked");
        // Without this, the file left by the first round could pass for proof that the second
        // round's opener ran.
        QFile::remove(asked);
        QFile script(bin.path() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script saves its first argument, the URL, and exits with the chosen status. Passing
        // the URL through '%s' keeps printf from reading an escape such as %23 as a format, and no
        // newline is added that would spoil the comparison.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(asked).arg(o.status).toUtf8());
        // Closed before it is run, so that the whole script is on disk and no longer open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GlobalMethods::ShowReleaseNotes();
        // The opener has run and its end has been seen.
        const auto ended = [] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); };
        QElapsedTimer t;
        t.start();
        // processEvents() alone does not carry out deleteLater(), and no event loop is running
        // here, so deferred deletions are sent by hand. Without that a finished QProcess could
        // remain a child of the application until the ten seconds are up.
        while (!ended() && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(ended()) << "the opener never ended";
        QFile seen(asked);
        ASSERT_TRUE(seen.open(QIODevice::ReadOnly)) << "the desktop's opener was not asked";
        EXPECT_EQ(QUrl(QString::fromUtf8(seen.readAll())).toLocalFile(), notes);
        EXPECT_EQ(record.calls, o.failure ? QStringList{told} : QStringList{});
        record.calls.clear();
    }
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that follow.
    qputenv("PATH", path);
}

// --- Quitting ---

TEST(ForceQuit, ClosesEveryWindowAndEndsTheEventLoop) {
    struct Window : QWidget {
        bool closed = false;
        void closeEvent(QCloseEvent* e) override {
            closed = true;
            QWidget::closeEvent(e);
        }
    } window;
    window.show();
    // A zero timer fires only once exec() is running. Quitting before that would have no effect on
    // the loop.
    QTimer::singleShot(0, [] { GlobalMethods::ForceQuit(); });
    // A fallback: if ForceQuit does not end the loop, it ends after five seconds with 7, and the
    // comparison with 0 fails instead of the test hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(Framework::App()->exec(), 0);
    EXPECT_TRUE(window.closed);
}

} // namespace
