// The first-run setup assistant and the unsupported-system warning on the
// display, answered as a user would: the steps and what each shows, the way
// Continue, Go Back, the agreement sheet and the cancel confirmation move
// between them, what is stored, and the warning's two ways out.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "app/wndInitialSetup.h"
#include "app/wndSuggestUpgrade.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/FifoWatch.h"
#include "harness/TestEnvironment.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "support/Pictures.h"

namespace {

// Builds the setup windows on a real display, moves them with clicks, keys and direct step
// changes, then compares the widgets and the stored preferences with what each case expects.
// Assistant() and Warning() make a fresh window per test after the fixture has named the support
// folder and loaded the preferences, so a test that wants other files, settings or a server
// address puts them in place before calling either. A click that brings up a dialog does not
// return until the dialog is answered, so such actions run through Answering(), which replies from
// a timer while the action is still under way. The open windows are shared state: TearDown()
// deletes those left over before the base fixture is torn down.
const QString kCompleted = QStringLiteral("CompletedInitialSetup");

QString Resources() { return TestEnvironment::SourceDir() + QStringLiteral("/resources"); }

class SetupWindows : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        Framework::Paths::SetSupportFolder(Resources());
        // Comes after the base fixture's SetUp(), so that the load happens in the surroundings
        // that fixture prepares, and before a test makes its window. A test that stores a value
        // first, as FillingTakesTheStoredChoices does, does so after this load.
        CorePreferences::Load();
    }
    // Deletes the first window until none is left. This ends because a deleted window drops out of
    // the list that Window(0) reads; one that stayed listed would be deleted twice.
    void TearDown() override {
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        // Windows that closed themselves may only be marked for later deletion, and no event loop
        // runs here to carry that out. The flush destroys them while the fixture they were made
        // under still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CorePreferencesFixture::TearDown();
    }

    // A new assistant as the start-up makes it, on the screen.
    wndInitialSetup* Assistant() {
        auto* w = new wndInitialSetup;
        w->Constructor();
        // Constructor() alone leaves placeholder texts such as "Version ^0" and a hidden window,
        // the state the first test looks at. This step puts in the real texts and the check box
        // values, so whatever they are read from must be set before Assistant() is called.
        w->ConfigureControls();
        w->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // Answering() finds the cancel confirmation through this pointer. Being a QPointer, it
        // turns null when the window is deleted, so the poll never follows a dead one.
        mAssistant = w;
        return w;
    }

    // A closed window may be hidden but not yet deleted. Pending deletions are carried out first,
    // which turns the caller's QPointer null because it is passed by reference; after that,
    // deleted and merely hidden both count as gone.
    static bool Gone(const QPointer<wndInitialSetup>& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !w || !w->isVisible();
    }

    // What showed up while an action ran, and how it was answered.
    struct Seen {
        int sheets = 0;
        int confirmations = 0;
        QStringList unexpected;
    };

    // A click from the event loop, not from within the poll: a dialog it
    // brings up is then answered by the same poll.
    static void Press(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

    // Runs the action; each agreement sheet or cancel confirmation that
    // appears meanwhile takes the next answer ("agree", "read", "disagree";
    // "quit", "resume"). A dialog with no answer left is noted and sent away
    // (Read License, Resume Setup), so the test ends.
    Seen Answering(const std::function<void()>& action, std::deque<QString> answers) {
        Seen seen;
        // The dialogs already answered. One stays visible for some ticks between the queued click
        // and its closing, and without this memory it would use up a second answer. As QPointers
        // they become null with the dialog, so a later dialog at the same address is still taken
        // for a new one.
        QPointer<QWidget> lastSheet, lastBox;
        QTimer poll;
        poll.setInterval(10);
        // Runs inside the event loop that the dialog itself keeps going, while action() below is
        // still waiting. One tick handles one dialog at most, the sheet before the confirmation.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            wndAgreementConfirm* sheet = nullptr;
            // The test holds no pointer to the sheet, so it is looked for among all open windows.
            // The confirmation is reached through the assistant instead, which means that without
            // a call to Assistant() no confirmation would be seen.
            for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
                if (auto* s = qobject_cast<wndAgreementConfirm*>(WindowVDL::Window(i)); s && s->isVisible()) sheet = s;
            QMessageBox* box = mAssistant ? mAssistant->wMsg.data() : nullptr;
            auto next = [&](const QString& kind) {
                if (answers.empty()) {
                    seen.unexpected << kind;
                    return QString();
                }
                const QString a = answers.front();
                answers.pop_front();
                return a;
            };
            // With the answers "disagree", "resume": the sheet takes "disagree" and its button is
            // clicked from the event loop; the confirmation which that brings up is found on a
            // later tick and takes "resume". The counts end at one sheet and one confirmation.
            if (sheet && sheet != lastSheet) {
                lastSheet = sheet;
                ++seen.sheets;
                const QString a = next(QStringLiteral("sheet"));
                if (a == QLatin1String("agree")) Press(sheet->btnAgree());
                else if (a == QLatin1String("disagree")) Press(sheet->btnDisagree());
                else Press(sheet->btnReadLicense());
            } else if (box && box->isVisible() && box != lastBox) {
                lastBox = box;
                ++seen.confirmations;
                const QString a = next(QStringLiteral("confirmation"));
                // The button is picked by its text, not by its position or role. Any answer other
                // than "quit" leads to Resume Setup, so a misspelt answer keeps the assistant
                // open.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == (a == QLatin1String("quit") ? QStringLiteral("Quit") : QStringLiteral("Resume Setup")))
                        Press(b);
            }
        });
        poll.start();
        action();
        poll.stop();
        // An answer nobody took means that an expected dialog never came. It goes into the same
        // list as the dialogs that came uninvited, so one check for an empty list covers both.
        for (const QString& left : answers) seen.unexpected << QStringLiteral("unused answer ") + left;
        return seen;
    }

    QPointer<wndInitialSetup> mAssistant;
};

using SetupAssistant = SetupWindows;

// --- The steps ---

TEST_F(SetupAssistant, IsBuiltHiddenOnStepZeroBeforeItIsFilled) {
    // Assistant() is passed over here, because it would also fill and show the window.
    auto* w = new wndInitialSetup;
    w->Constructor();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("First Time Setup"));
    EXPECT_EQ(w->size(), QSize(621, 418));
    EXPECT_TRUE(w->HasCloseBoxVDL());
    EXPECT_FALSE(w->HasMinimizeBoxVDL());
    EXPECT_FALSE(w->HasMaximizeBoxVDL());
    EXPECT_FALSE(w->ResizeableVDL());
    // isVisibleTo() asks whether the button would show if the window did. Plain isVisible() is
    // false for every child of a hidden window and would prove nothing here.
    EXPECT_FALSE(w->btnBack()->isVisibleTo(w));
    EXPECT_EQ(w->btnForward()->text(), QStringLiteral("Continue"));
    for (CanvasVDL* bullet : {w->cvsIntroduction(), w->cvsReleaseNotes(), w->cvsLicenseAgreement(), w->cvsAdditional()})
        EXPECT_EQ(bullet->BackdropVDL(), nullptr) << bullet->objectName().toStdString();
    EXPECT_EQ(w->htmlPage()->geometry(), QRect(0, 427, 418, 331)) << "wholly below the bottom edge";
    EXPECT_EQ(w->lblSmallInfo(4)->Index(), 4);
    EXPECT_EQ(w->lblSmallInfo(0), nullptr) << "the small-print array has one member, index 4";
    ASSERT_NE(w->lblBigInfo(0), nullptr);
    ASSERT_NE(w->lblBigInfo(1), nullptr);
    EXPECT_NE(w->lblBigInfo(0), w->lblBigInfo(1));
    EXPECT_EQ(w->lblBigInfo(1)->Index(), 1);
    // Three pages serve four steps: steps 0, 2 and 3 use pages 0, 1 and 2, while step 1 hides the
    // pages and shows the release notes instead.
    EXPECT_EQ(w->panMain()->count(), 3);
    EXPECT_EQ(w->lblApplicationName()->text(), QStringLiteral("APPLICATION NAME"));
    EXPECT_EQ(w->lblAppVersion()->text(), QStringLiteral("Version ^0"));
    EXPECT_EQ(w->CurrentIndex(), 0);
    EXPECT_FALSE(w->HasAgreed);
}

TEST_F(SetupAssistant, FillingShowsTheProductTheVersionAndTheDefaultsAndStoresNothing) {
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    wndInitialSetup* w = Assistant();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Merivane Setup"));
    EXPECT_EQ(w->lblApplicationName()->text(), QStringLiteral("Merivane"));
    EXPECT_EQ(w->lblAppVersion()->text(), QStringLiteral("Version 1.2.3"));
    EXPECT_FALSE(w->chkDebugEnabled()->isChecked()) << "\"ShowDebugMenu\" is off by default";
    EXPECT_TRUE(w->chkSUCheckAtStartup()->isChecked()) << "\"CheckUpdatesAtStartup\" is on by default";
    // No value at all, as opposed to a stored one equal to the default: showing a default must not
    // write it.
    EXPECT_EQ(Stored(QStringLiteral("ShowDebugMenu")), std::nullopt);
    EXPECT_EQ(Stored(QStringLiteral("CheckUpdatesAtStartup")), std::nullopt);
    EXPECT_EQ(Stored(kCompleted), std::nullopt);
}

TEST_F(SetupAssistant, FillingTakesTheStoredChoices) {
    // Stored before the window is made, since the boxes take their state while the assistant is
    // being filled.
    StoreRaw(QStringLiteral("ShowDebugMenu"), true);
    StoreRaw(QStringLiteral("CheckUpdatesAtStartup"), false);
    wndInitialSetup* w = Assistant();
    EXPECT_TRUE(w->chkDebugEnabled()->isChecked());
    EXPECT_FALSE(w->chkSUCheckAtStartup()->isChecked());
}

TEST_F(SetupAssistant, EachStepShowsItsPageButtonsBulletsAndLabels) {
    wndInitialSetup* w = Assistant();
    const Framework::PicturePtr active = Pictures::picSetupActive(), finished = Pictures::picSetupFinished(),
                                notYet = Pictures::picSetupFinishedNot();
    ASSERT_TRUE(active && finished && notYet);
    // The notes are moved out of sight, not hidden. At (621, 418) they start at the bottom right
    // corner of the 621 by 418 window; at (-418, -331), with a size of 418 by 331, they end
    // exactly at its top left corner. The page -1 of step 1 is only a filler and is never
    // compared, as the pages are invisible there.
    const struct {
        int step;
        bool pagesVisible;
        int page;
        QPoint html;
        bool back;
        const char* forward;
        bool isDefault;
    } steps[] = {
        {0, true, 0, QPoint(621, 418), false, "Continue", false},
        {1, false, -1, QPoint(181, 37), true, "Continue", false},
        {2, true, 1, QPoint(-418, -331), true, "Continue", false},
        {3, true, 2, QPoint(-418, -331), true, "Done", true},
    };
    CanvasVDL* bullets[] = {w->cvsIntroduction(), w->cvsReleaseNotes(), w->cvsLicenseAgreement(), w->cvsAdditional()};
    QLabel* labels[] = {w->lblIntroduction(), w->lblReleaseNotes(), w->lblLicenseAgreement(), w->lblAdditional()};
    // Forward through the steps, then back again: each shows the same.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            // The second pass runs 3, 2, 1, 0. Step 3 is therefore set twice in a row, which also
            // covers a change to the step already shown.
            const auto& s = steps[pass == 0 ? i : 3 - i];
            SCOPED_TRACE(testing::Message() << "step " << s.step << " pass " << pass);
            w->ChangePane(s.step);
            EXPECT_EQ(w->CurrentIndex(), s.step);
            EXPECT_EQ(w->panMain()->isVisible(), s.pagesVisible);
            if (s.pagesVisible) {
                EXPECT_EQ(w->panMain()->currentIndex(), s.page);
            }
            EXPECT_EQ(w->htmlPage()->pos(), s.html);
            EXPECT_EQ(w->htmlPage()->size(), QSize(418, 331));
            EXPECT_EQ(w->btnBack()->isVisible(), s.back);
            EXPECT_EQ(w->btnForward()->text(), QString::fromLatin1(s.forward));
            EXPECT_EQ(w->btnForward()->isDefault(), s.isDefault);
            for (int b = 0; b < 4; ++b) {
                ASSERT_NE(bullets[b]->BackdropVDL(), nullptr);
                // On step 2, bullets 0 and 1 are finished, bullet 2 is active and bullet 3 is not
                // yet reached, while labels 0 to 2 are enabled.
                const Framework::PicturePtr want = b < s.step ? finished : b == s.step ? active : notYet;
                EXPECT_EQ(bullets[b]->BackdropVDL()->Pic(), want) << "bullet " << b;
                EXPECT_EQ(labels[b]->isEnabled(), b <= s.step) << "label " << b;
                // A label of a step ahead is drawn greyed, the others black.
                const QColor text = labels[b]->palette().color(
                    b <= s.step ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
                // Comparing the two truth values checks both directions: a reached step must be
                // black, and a step ahead must not be.
                EXPECT_EQ(text == QColor(Qt::black), b <= s.step) << "label " << b;
            }
        }
    }
}

TEST_F(SetupAssistant, AStepOutsideTheFourChangesOnlyTheIndexAndTheButtonsThenDoNothing) {
    wndInitialSetup* w = Assistant();
    w->ChangePane(2);
    // One past the last step and one before the first. Starting from step 2 leaves the licence
    // page on view, so buttons that went by the visible page instead of the index would bring up
    // the agreement sheet.
    for (int step : {4, -1}) {
        SCOPED_TRACE(step);
        w->ChangePane(step);
        EXPECT_EQ(w->CurrentIndex(), step);
        EXPECT_EQ(w->panMain()->currentIndex(), 1) << "step 2's page stays";
        EXPECT_EQ(w->htmlPage()->pos(), QPoint(-418, -331));
        // No sheet is expected, but the click still goes through Answering(): a sheet that did
        // appear would otherwise wait for an answer and hang the test.
        const Seen seen = Answering([&] { w->btnForward()->click(); }, {});
        EXPECT_EQ(seen.sheets, 0);
        w->btnBack()->click();
        EXPECT_EQ(w->CurrentIndex(), step);
    }
}

TEST_F(SetupAssistant, TheReleaseNotesAreLoadedEachTimeTheirStepShows) {
    wndInitialSetup* w = Assistant();
    w->ChangePane(1);
    EXPECT_TRUE(w->htmlPage()->toPlainText().contains(QStringLiteral("Seven levels of traffic")))
        << w->htmlPage()->toPlainText().toStdString();
    // Emptied by hand, so that the text can only come back if returning to the step loads it
    // again.
    w->htmlPage()->clear();
    w->ChangePane(0);
    w->ChangePane(1);
    EXPECT_TRUE(w->htmlPage()->toPlainText().contains(QStringLiteral("Seven levels of traffic")));
}

TEST_F(SetupAssistant, WithoutItsSupportFilesTheNotesSayTheyAreUnavailableAndThePaintingGoesOn) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Replaces the folder chosen in SetUp(), and has to come before Assistant() so that neither
    // the notes nor the licence nor the pictures are found.
    Framework::Paths::SetSupportFolder(empty.path());
    wndInitialSetup* w = Assistant();
    w->ChangePane(1);
    EXPECT_EQ(w->htmlPage()->toPlainText().trimmed(), QStringLiteral("Release notes are unavailable."));
    EXPECT_TRUE(w->txtSLA()->Text().isEmpty());
    // No pictures at all: the background is painted without the faded icon.
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(232, 232, 232));
}

// Release notes that are no file to read, or far too large to lay out, are
// said to be unavailable at once.
class UnreadableReleaseNotes : public SetupWindows, public testing::WithParamInterface<const char*> {};

TEST_P(UnreadableReleaseNotes, AreUnavailableAtOnce) {
    QTemporaryDir support;
    ASSERT_TRUE(support.isValid());
    ASSERT_TRUE(QDir(support.path()).mkpath(QStringLiteral("HTML")));
    const QString notes = support.path() + QStringLiteral("/HTML/releasenotes.html");
    std::optional<FifoWatch> fifo;
    // Opening a FIFO for reading normally blocks until someone opens it for writing. An assistant
    // that treated this path like an ordinary file would freeze on the release notes step.
    if (QLatin1String(GetParam()) == QLatin1String("aFifo")) {
        fifo.emplace(notes);
        ASSERT_TRUE(fifo->Made());
    } else {
        QFile large(notes);
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.write("<html><body><p>"));
        // The start of the file is plain HTML and the rest is only length, so it is the size that
        // makes it unfit to show. The file is closed at the end of this block, before the
        // assistant looks at it.
        ASSERT_TRUE(large.resize(50 * 1024 * 1024));  // sparse
    }
    Framework::Paths::SetSupportFolder(support.path());
    // Starts before the assistant exists, so that the message about the notes falls within the
    // capture.
    Framework::LogCapture log;
    wndInitialSetup* w = Assistant();
    w->ChangePane(1);
    if (fifo) {
        EXPECT_FALSE(fifo->Stop()) << "the assistant waited for someone to write to the FIFO";
    }
    EXPECT_EQ(w->htmlPage()->toPlainText().trimmed(), QStringLiteral("Release notes are unavailable."));
    EXPECT_TRUE(log.Contains(QStringLiteral("The release notes %1 cannot be shown").arg(notes)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableReleaseNotes, testing::Values("aFifo", "tooLarge"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SetupAssistant, TheAgreementIsTheShippedLicenceAndCannotBeChanged) {
    wndInitialSetup* w = Assistant();
    w->ChangePane(2);
    const QString text = w->txtSLA()->Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vandrel\nSoftware License Agreement\n\n"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GPL-3.0-or-later")));
    EXPECT_TRUE(text.contains(QStringLiteral("CC-BY-SA-4.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    EXPECT_TRUE(w->txtSLA()->isReadOnly());
    w->txtSLA()->setFocus();
    // Typing into the focused field tests what the read-only flag promises, not just the flag.
    QTest::keyClicks(w->txtSLA(), QStringLiteral("typed"));
    EXPECT_EQ(w->txtSLA()->Text(), text);
}

TEST_F(SetupAssistant, PaintsItsGreysTheFadedIconAndTheFrame) {
    wndInitialSetup* w = Assistant();
    const QImage shot = w->grab().toImage();
    // The pixel positions below hold only when one image pixel stands for one unit of the layout.
    // On a scaled display the image would be larger, and the test stops here.
    ASSERT_EQ(shot.size(), QSize(621, 418));
    EXPECT_EQ(QColor(shot.pixel(610, 10)), QColor(232, 232, 232)) << "the window's grey";
    EXPECT_EQ(QColor(shot.pixel(595, 300)), QColor(245, 245, 245)) << "the lighter page area";
    const QRgb dark = w->palette().color(QPalette::Dark).rgb();
    // The frame runs just outside the place of the release notes. Those start at (181, 37) and
    // measure 418 by 331, so they cover columns 181 to 598 and rows 37 to 367; the frame lies on
    // row 36, column 599 and row 368. The check on row 369 shows that its bottom line is one pixel
    // thick.
    EXPECT_EQ(shot.pixel(400, 36), dark) << "the frame's top";
    EXPECT_EQ(shot.pixel(599, 200), dark) << "the frame's right side";
    EXPECT_EQ(shot.pixel(400, 368), dark) << "the frame's bottom";
    EXPECT_NE(shot.pixel(400, 369), dark);
    // The faded icon: somewhere left of the page area it is not the plain grey.
    int icon = 0;
    // Samples every fourth pixel, 95 rows of 43 columns or 4085 points, and adds one for each that
    // differs from the grey. More than 50 is a low bar that a faint icon clears and a bare
    // background does not.
    for (int y = 20; y < 400; y += 4)
        for (int x = 0; x < 170; x += 4) icon += QColor(shot.pixel(x, y)) != QColor(232, 232, 232);
    EXPECT_GT(icon, 50);
}

// --- Navigation ---

struct Walk {
    const char* name;
    // Each line: an action ("continue", "back", "close", "menu-close"), then
    // the answers to the dialogs it brings up, in order.
    std::vector<std::vector<const char*>> script;
    // This and the agreed flag are compared only when the walk leaves the assistant open. For a
    // walk that closes it they merely describe where it ended.
    int step;
    bool agreed;
    bool open;
    // Empty means that no entry may exist on disk, which is different from a stored false.
    std::optional<bool> completed;
    int sheets;
    int confirmations;
};

TEST_F(SetupAssistant, NavigatesAsItsStepsAgreementAndConfirmationSay) {
    using S = std::vector<std::vector<const char*>>;
    // The two ways to the confirmation leave different traces. Disagreeing leaves false stored
    // even if the user then resumes, whereas closing and resuming stores nothing and only quitting
    // records false. Agreement, once given, lasts: going back over the licence and continuing
    // brings up no second sheet.
    const Walk walks[] = {
        {"continue twice reaches the licence", S{{"continue"}, {"continue"}}, 2, false, true, std::nullopt, 0, 0},
        {"continue on the licence asks; agree moves on",
         S{{"continue"}, {"continue"}, {"continue", "agree"}}, 3, true, true, std::nullopt, 1, 0},
        {"after agreeing, back and continue ask no more",
         S{{"continue"}, {"continue"}, {"continue", "agree"}, {"back"}, {"continue"}}, 3, true, true, std::nullopt,
         1, 0},
        {"read license stays on the licence and asks again",
         S{{"continue"}, {"continue"}, {"continue", "read"}, {"continue", "read"}}, 2, false, true, std::nullopt, 2, 0},
        {"disagree then resume stays on the licence",
         S{{"continue"}, {"continue"}, {"continue", "disagree", "resume"}}, 2, false, true, false, 1, 1},
        {"disagree then quit closes", S{{"continue"}, {"continue"}, {"continue", "disagree", "quit"}}, 2, false, false,
         false, 1, 1},
        {"back walks down a step at a time",
         S{{"continue"}, {"continue"}, {"continue", "agree"}, {"back"}, {"back"}, {"back"}, {"back"}}, 0, true, true,
         std::nullopt, 1, 0},
        {"closing asks; resume keeps the step", S{{"continue"}, {"close", "resume"}}, 1, false, true, std::nullopt, 0, 1},
        {"closing asks; quit closes and records it", S{{"close", "quit"}}, 0, false, false, false, 0, 1},
        {"the Close command asks too", S{{"continue"}, {"menu-close", "resume"}}, 1, false, true, std::nullopt, 0, 1},
        {"done finishes without asking",
         S{{"continue"}, {"continue"}, {"continue", "agree"}, {"continue"}}, 3, true, false, true, 1, 0},
        {"done after a resumed close finishes",
         S{{"continue"}, {"continue"}, {"continue", "agree"}, {"close", "resume"}, {"continue"}}, 3, true, false,
         true, 1, 1},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        // A fresh run with nothing stored.
        Restart();
        // Removed before the load below, so that nothing the previous walk stored, such as its
        // completed entry, carries over into this one.
        QFile::remove(Framework::Preferences::FilePath(Framework::PreferencesUser::Current,
                                                       Framework::PreferencesHost::Any));
        Framework::Paths::SetSupportFolder(Resources());
        CorePreferences::Load();
        QPointer<wndInitialSetup> w = Assistant();
        Seen total;
        for (const auto& line : walk.script) {
            const QString action = QString::fromLatin1(line.front());
            std::deque<QString> answers;
            for (std::size_t i = 1; i < line.size(); ++i) answers.push_back(QString::fromLatin1(line[i]));
            // A walk that closes too early stops here, before the action reaches through a pointer
            // that may already be null.
            ASSERT_FALSE(Gone(w)) << "closed before " << line.front();
            const Seen seen = Answering(
                [&] {
                    if (action == QLatin1String("continue")) w->btnForward()->click();
                    else if (action == QLatin1String("back")) w->btnBack()->click();
                    else if (action == QLatin1String("close")) w->close();
                    else w->HandleMenuItem(QStringLiteral("FileClose"));
                },
                answers);
            total.sheets += seen.sheets;
            total.confirmations += seen.confirmations;
            total.unexpected << seen.unexpected;
        }
        EXPECT_TRUE(total.unexpected.isEmpty()) << total.unexpected.join(u',').toStdString();
        EXPECT_EQ(total.sheets, walk.sheets);
        EXPECT_EQ(total.confirmations, walk.confirmations);
        // Read from disk, not from the window, because the window may be gone by now.
        const std::optional<QVariant> completed = OnDisk(kCompleted);
        if (walk.completed) {
            ASSERT_TRUE(completed.has_value());
            EXPECT_EQ(completed->toBool(), *walk.completed);
        } else {
            EXPECT_FALSE(completed.has_value());
        }
        if (walk.open) {
            ASSERT_FALSE(Gone(w)) << "it closed";
            EXPECT_EQ(w->CurrentIndex(), walk.step);
            EXPECT_EQ(w->HasAgreed, walk.agreed);
            // The confirmation must be released once it is answered, since the poll and the next
            // close both go by this pointer.
            EXPECT_EQ(w->wMsg, nullptr);
        } else {
            EXPECT_TRUE(Gone(w)) << "it stayed open";
        }
        while (WindowVDL* left = WindowVDL::Window(0)) delete left;
    }
}

TEST_F(SetupAssistant, TheConfirmationAsksPlainlyAndACloseMeanwhileIsRefused) {
    QPointer<wndInitialSetup> w = Assistant();
    bool refusedWhileAsking = false;
    QString message, explanation;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Has to be set up before close(), which returns only after the confirmation is answered. The
    // timer fires in the event loop that runs meanwhile, possibly before the dialog is up, so it
    // keeps processing events until it sees the dialog or five seconds have passed.
    QTimer::singleShot(0, [&] {
        QElapsedTimer t;
        t.start();
        while (!(w->wMsg && w->wMsg->isVisible()) && t.elapsed() < 5000) QCoreApplication::processEvents();
        ASSERT_TRUE(w->wMsg);
        message = w->wMsg->text();
        explanation = w->wMsg->informativeText();
        icon = w->wMsg->icon();
        for (QAbstractButton* b : w->wMsg->buttons()) buttons << b->text();
        // A second close while asking: refused at once, no second dialog.
        const QPointer<QMessageBox> first = w->wMsg;
        w->close();
        // Refused means that the assistant is still on the screen and that the dialog is the same
        // object as before, not a new one in its place.
        refusedWhileAsking = w->isVisible() && w->wMsg == first;
        for (QAbstractButton* b : w->wMsg->buttons())
            if (b->text() == QLatin1String("Resume Setup")) b->click();
    });
    w->close();
    ASSERT_FALSE(Gone(w));
    EXPECT_TRUE(refusedWhileAsking);
    EXPECT_EQ(message, QStringLiteral("If you cancel setup this software will exit."));
    EXPECT_EQ(explanation, QStringLiteral("Setup will resume next time this software is launched."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    // Sorted so that the comparison does not depend on the order in which QMessageBox lists its
    // buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Resume Setup")}));
}

TEST_F(SetupAssistant, ReturnPressesDoneOnlyOnTheLastStep) {
    QPointer<wndInitialSetup> w = Assistant();
    w->activateWindow();
    w->ChangePane(1);
    // Sent to the native window rather than to a widget, so that Qt's own handling of focus and
    // default buttons decides who gets the key.
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(w->CurrentIndex(), 1) << "Continue is no default button";
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(Gone(w)) << "Escape closes nothing";
    // Goes straight to the last step, so no agreement sheet comes up on the way and none has to be
    // answered.
    w->ChangePane(3);
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(Gone(w));
    EXPECT_EQ(OnDisk(kCompleted), std::optional<QVariant>(true));
}

TEST_F(SetupAssistant, TheCheckBoxesStoreAtOnceAndKeepTheirValueWhenSetupIsCancelled) {
    QPointer<wndInitialSetup> w = Assistant();
    w->ChangePane(3);
    w->chkDebugEnabled()->click();
    // Read right after the click, with no step change or Done in between: the box itself does the
    // storing.
    EXPECT_EQ(OnDisk(QStringLiteral("ShowDebugMenu")), std::optional<QVariant>(true));
    w->chkSUCheckAtStartup()->click();
    EXPECT_EQ(OnDisk(QStringLiteral("CheckUpdatesAtStartup")), std::optional<QVariant>(false));
    Answering([&] { w->close(); }, {QStringLiteral("quit")});
    EXPECT_TRUE(Gone(w));
    EXPECT_EQ(OnDisk(QStringLiteral("ShowDebugMenu")), std::optional<QVariant>(true));
    EXPECT_EQ(OnDisk(QStringLiteral("CheckUpdatesAtStartup")), std::optional<QVariant>(false));
    // Quitting records only that setup is unfinished. The two choices checked above are not rolled
    // back.
    EXPECT_EQ(OnDisk(kCompleted), std::optional<QVariant>(false));
}

TEST_F(SetupAssistant, TheVersionLabelTogglesItsEasterEggOnlyFromItsOwnTexts) {
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1"));
    wndInitialSetup* w = Assistant();
    QLabel* version = w->lblAppVersion();
    const QString egg = QStringLiteral("Kerfunkle! Easter-Egg Alert!");
    QTest::mouseClick(version, Qt::LeftButton);
    EXPECT_EQ(version->text(), egg);
    QTest::mouseClick(version, Qt::LeftButton);
    EXPECT_EQ(version->text(), QStringLiteral("Version 2.0.1"));
    // The click goes by the text now showing: the version text turns into the egg and the egg into
    // the version text. A third text matches neither and stays.
    version->setText(QStringLiteral("something else"));
    QTest::mouseClick(version, Qt::LeftButton);
    EXPECT_EQ(version->text(), QStringLiteral("something else"));
}

TEST_F(SetupAssistant, TheSupportLinkTurnsRedWhilePressedAndOpensOnRelease) {
    GlobalMethods::SetServerAddress(QStringLiteral("https://games.example.org/"));
    QList<QUrl> opened;
    // Takes the place of the browser, so the test can see which address would be opened and
    // nothing is started. Returning true reports success to the caller.
    GlobalMethods::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    wndInitialSetup* w = Assistant();
    QLabel* link = w->lblHelpURL();
    // Derived from the server address by adding "support/", so the address must be set before the
    // assistant is filled.
    EXPECT_EQ(link->text(), QStringLiteral("https://games.example.org/support/"));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QTest::mousePress(link, Qt::LeftButton);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(opened.isEmpty());
    // Released away from the label: it opens all the same.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://games.example.org/support/"))}));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(SetupAssistant, WithoutAServerTheSupportLinkIsEmptyAndOpensNothing) {
    GlobalMethods::SetServerAddress(QString());
    QList<QUrl> opened;
    GlobalMethods::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    wndInitialSetup* w = Assistant();
    EXPECT_TRUE(w->lblHelpURL()->text().isEmpty());
    QTest::mouseClick(w->lblHelpURL(), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

// --- The unsupported-system warning ---

class SuggestUpgrade : public SetupWindows {
protected:
    wndSuggestUpgrade* Warning() {
        auto* w = new wndSuggestUpgrade;
        w->Constructor();
        // Quit would otherwise end the test program itself. The replacement only notes the status
        // and returns. It writes into the fixture, which outlives the window because TearDown()
        // deletes whatever is left.
        w->ExitProcess = [this](int status) { exitStatus = status; };
        w->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Empty until the window asks to exit, which tells an exit with status zero apart from no exit
    // at all.
    std::optional<int> exitStatus;
};

TEST_F(SuggestUpgrade, IsLaidOutWithTwoButtonsAndNoCloseBox) {
    wndSuggestUpgrade* w = Warning();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Unsupported Operating System"));
    EXPECT_EQ(w->size(), QSize(458, 186));
    EXPECT_FALSE(w->HasCloseBoxVDL());
    EXPECT_FALSE(w->HasMinimizeBoxVDL());
    EXPECT_FALSE(w->HasMaximizeBoxVDL());
    EXPECT_FALSE(w->ResizeableVDL());
    EXPECT_EQ(w->lblBigBoldInfo()->text(),
              QStringLiteral("This application is not supported on this version of your operating system."));
    EXPECT_EQ(w->chkTigerWarning()->text(), QStringLiteral("Continue to show this warning"));
    EXPECT_FALSE(w->chkTigerWarning()->isChecked());
    EXPECT_EQ(w->btnQuit()->text(), QStringLiteral("Quit"));
    EXPECT_EQ(w->btnSubmitReport()->text(), QStringLiteral("Continue..."));
    EXPECT_EQ(w->btnSubmitReport()->geometry(), QRect(333, 146, 105, 20));
}

TEST_F(SuggestUpgrade, ContinueStoresTheBoxAndCloses) {
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        QPointer<wndSuggestUpgrade> w = Warning();
        // A new warning starts with the box unticked, so one click ticks it. The first round
        // leaves it alone and expects a stored false, not a missing entry.
        if (ticked) w->chkTigerWarning()->click();
        w->btnSubmitReport()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(OnDisk(QStringLiteral("ShowUnsupportedWarning")), std::optional<QVariant>(ticked));
        EXPECT_FALSE(exitStatus.has_value());
    }
}

TEST_F(SuggestUpgrade, QuitEndsWithStatusZeroAndStoresNothing) {
    wndSuggestUpgrade* w = Warning();
    // Ticked first, so that there is a changed choice which Quit could store by mistake.
    w->chkTigerWarning()->click();
    w->btnQuit()->click();
    EXPECT_EQ(exitStatus, std::optional<int>(0));
    EXPECT_EQ(OnDisk(QStringLiteral("ShowUnsupportedWarning")), std::nullopt);
}

TEST_F(SuggestUpgrade, ReturnAndEscapePressNeitherButton) {
    QPointer<wndSuggestUpgrade> w = Warning();
    w->activateWindow();
    // Covers the main Return key, the keypad's Enter and Escape. Continue would close the window
    // and store a value, and Quit would set the exit status, so the checks below would notice
    // either one being pressed.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(w->windowHandle(), key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_FALSE(exitStatus.has_value());
    EXPECT_EQ(OnDisk(QStringLiteral("ShowUnsupportedWarning")), std::nullopt);
}

} // namespace
