// The real program's first start in a home of its own: the setup assistant
// comes before anything else, is walked to its end with the mouse and the
// keyboard, and the title screen follows; the next start goes straight to
// the title. Cancelling the assistant ends the program, and it comes back
// at the next start.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "Driving.h"

namespace {

std::optional<bool> StoredSetupDone(const QString& home) {
    const std::optional<QVariant> done = StoredValue(home, QStringLiteral("CompletedInitialSetup"));
    return done ? std::optional<bool>(done->toBool()) : std::nullopt;
}

bool Grey(QRgb p, int level) { return Near(p, qRgb(level, level, level)); }

} // namespace

// A first start in a home of its own, up to the setup assistant on the screen.
class SetupEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        environment = HomeEnvironment(home.path());
        ASSERT_TRUE(LaunchProgram(program, environment));
        std::optional<ProgramWindow> assistant;
        ASSERT_TRUE(WaitUntil([&] { return (assistant = SetupAssistant(program)).has_value(); }, kStartCeiling))
            << "no setup assistant";
        // Drawn once the step list down its left side shows.
        ASSERT_TRUE(WaitUntil(
            [&] { return DarkPixels(Screen(QRect(assistant->rect.topLeft() + QPoint(41, 60), QSize(128, 17)))) > 40; },
            kStepCeiling))
            << "the setup assistant was not drawn";
    }
    void TearDown() override {
        if (program.state() == QProcess::NotRunning) return;
        program.kill();
        program.waitForFinished(kStepCeiling * Patience());
    }
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};

TEST_F(SetupEndToEnd, AFirstStartWalksTheAssistantToTheTitleAndTheNextGoesStraightThere) {
    EXPECT_EQ(ProgramWindows(program.processId()).size(), 1) << "the assistant comes alone";
    EXPECT_FALSE(TitleShows(program)) << "the title came before the setup was done";

    // The assistant as drawn: its grey, the lighter page area with the
    // introduction's text on it, and the step list's bold labels.
    const QPoint at = SetupAssistant(program)->rect.topLeft();
    const QImage shot = Screen().copy(QRect(at, QSize(621, 418)));
    EXPECT_TRUE(Grey(shot.pixel(610, 10), 232)) << std::hex << shot.pixel(610, 10);
    EXPECT_TRUE(Grey(shot.pixel(590, 45), 245)) << std::hex << shot.pixel(590, 45);
    EXPECT_GT(DarkPixels(shot.copy(193, 170, 394, 48)), 200) << "the introduction's text";
    EXPECT_GT(DarkPixels(shot.copy(41, 60, 128, 17)), 40) << "the step list";

    ASSERT_TRUE(WalkSetupAssistant(program)) << "the assistant could not be walked to its end";
    ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStepCeiling)) << "no title screen after the setup";
    EXPECT_EQ(StoredSetupDone(home.path()), std::optional<bool>(true));
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_TRUE(QuitsWithCtrlQ(program, title));
    EXPECT_EQ(program.exitCode(), 0);

    // The second start shows no assistant.
    QProcess again;
    ASSERT_TRUE(LaunchProgram(again, environment));
    bool assistantSeen = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            assistantSeen = assistantSeen || SetupAssistant(again).has_value();
            return TitleShows(again);
        },
        kStartCeiling))
        << "no title screen the second time";
    EXPECT_FALSE(assistantSeen);
    const QString titleAgain = SoleWindow(again);
    ASSERT_FALSE(titleAgain.isEmpty());
    ASSERT_TRUE(QuitsWithCtrlQ(again, titleAgain));
    EXPECT_EQ(again.exitCode(), 0);
}

TEST_F(SetupEndToEnd, QuittingTheAssistantEndsTheProgramAndItComesBackNextTime) {
    // Ctrl+Q asks the assistant to close: it asks first.
    ASSERT_TRUE(KeyIn(SetupAssistant(program)->id, QStringLiteral("ctrl+q")));
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindows(program.processId()).size() == 2; }, kStepCeiling))
        << "no confirmation";
    std::optional<ProgramWindow> confirmation;
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() != QSize(621, 418)) confirmation = w;
    ASSERT_TRUE(confirmation.has_value());
    // Escape answers Quit.
    ASSERT_TRUE(KeyIn(confirmation->id, QStringLiteral("Escape")));
    // The title screen must not show on the way out either.
    bool titleSeen = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            titleSeen = titleSeen || TitleShows(program);
            return program.waitForFinished(0);
        },
        kStepCeiling))
        << "the program went on";
    EXPECT_FALSE(titleSeen);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << "quitting the assistant is an ordinary end";
    EXPECT_EQ(StoredSetupDone(home.path()), std::optional<bool>(false));

    QProcess again;
    ASSERT_TRUE(LaunchProgram(again, environment));
    EXPECT_TRUE(WaitUntil([&] { return SetupAssistant(again).has_value(); }, kStartCeiling)) << "no assistant the next time";
    again.kill();
    again.waitForFinished(kStepCeiling * Patience());
}

// A termination signal ends the program at once, whatever the assistant
// shows: nobody is asked whether to quit setup, and setup comes back next
// time.
struct SignalStage {
    const char* name;
    int signal;
    bool confirmationOpen;  // the "quit setup?" confirmation shows already
};

void PrintTo(const SignalStage& stage, std::ostream* os) { *os << stage.name; }

class SignalAtTheAssistant : public SetupEndToEnd, public testing::WithParamInterface<SignalStage> {};

TEST_P(SignalAtTheAssistant, EndsTheProgramWithoutAsking) {
    if (GetParam().confirmationOpen) {
        ASSERT_TRUE(KeyIn(SetupAssistant(program)->id, QStringLiteral("ctrl+q")));
        ASSERT_TRUE(WaitUntil([&] { return ProgramWindows(program.processId()).size() == 2; }, kStepCeiling))
            << "no confirmation";
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().signal), 0);
    bool asked = false;
    const bool ended = WaitUntil(
        [&] {
            if (!GetParam().confirmationOpen) asked = asked || ProgramWindows(program.processId()).size() > 1;
            return program.waitForFinished(0);
        },
        kStepCeiling);
    EXPECT_TRUE(ended) << "still running, waiting for someone to answer";
    EXPECT_FALSE(asked) << "the signal opened the confirmation";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended through its quit path";
    EXPECT_EQ(StoredSetupDone(home.path()), std::optional<bool>(false));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtTheAssistant,
                         testing::Values(SignalStage{"SIGTERM", SIGTERM, false}, SignalStage{"SIGINT", SIGINT, false},
                                         SignalStage{"SIGHUP", SIGHUP, false},
                                         SignalStage{"SIGTERMWhileAsking", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

