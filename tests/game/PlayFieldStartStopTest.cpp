// The play field surface: starting a game on it, its first state, stopping
// it, what it keeps to itself, and what it leaves to its window.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include "GameFixture.h"

// Starts, steps and stops games on a play field and reads back its state, its sprite list, the
// events it raises and the score it offers. Most tests go through the shared fixture: Start begins
// a game, Frame advances it by a given time, and counters such as stateChanges and frames record
// what the field reports. Sprites join and leave the field's list at a frame, so tests that look
// at the list run one first. Two tests stand apart: one runs this test binary again as a child
// process, the other asks the compiler which members outside code can assign.
TEST_F(GameTest, NewGameStartState) {
    field->StartNewGame();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(field->LivesRemaining(), 5);
    EXPECT_EQ(field->ScorePoints(), 0);
    EXPECT_EQ(field->LevelID(), 1);
    EXPECT_EQ(field->LevelPassPoints(), 2000);
    EXPECT_EQ(field->BonusPointsUsed(), 0);
    EXPECT_EQ(FrogX(), 300);
    EXPECT_EQ(FrogY(), 444);
    EXPECT_EQ(field->vedoOrientation(), 0);
    EXPECT_TRUE(field->GameIsRunning());
    EXPECT_TRUE(field->SetupComplete());
    EXPECT_TRUE(field->VedoAlive());
    EXPECT_EQ(field->ExtraVedoPower(), 0);
    EXPECT_EQ(field->Backdrop(), Pictures::picObjectBackdrop());
    EXPECT_EQ(Music(), "hollyjol.mid");
    ASSERT_NE(field->scoreString(), nullptr);
    ASSERT_NE(field->bonusString(), nullptr);
    EXPECT_EQ(field->scoreString()->FontName(), "Arial");
    EXPECT_EQ(field->scoreString()->FontSize(), 14);
    EXPECT_TRUE(field->scoreString()->Bold());
    EXPECT_EQ(field->bonusString()->FontName(), "Arial");
    EXPECT_EQ(field->bonusString()->FontSize(), 14);
    EXPECT_TRUE(field->bonusString()->Bold());
    // The score starts at 0, so -1 differs from it and the first comparison finds a change.
    EXPECT_EQ(field->ScorePointsLastUpdated(), -1) << "the first paint builds both texts";
    EXPECT_EQ(field->ScoreBonusLastUpdated(), -1);
    ASSERT_NE(field->FrameTimer(), nullptr);
    EXPECT_TRUE(field->FrameTimer()->Running());
}

TEST_F(GameTest, SpritesAreAttachedInDrawingOrderWithTheirGroups) {
    Start();
    Frame(); // the list takes in what was attached at the next frame
    const auto& sprites = field->Sprites();
    // One sea, one frog, one gift, 32 vehicles and 8 flyers make 43. The assertion stops the test
    // before the fixed indexes below could run past a shorter list; the flyers begin at 3 + 32 =
    // 35.
    ASSERT_EQ(sprites.size(), 43u);
    EXPECT_EQ(sprites[0], field->spriteSea());
    EXPECT_EQ(sprites[1], field->spriteVedo());
    EXPECT_EQ(sprites[2], field->spritePresent());
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(sprites[3 + i], field->spriteCar()[i]) << i;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(sprites[35 + i], field->spriteCandy()[i]) << i;
    EXPECT_EQ(field->spriteVedo()->Group(), 1);
    EXPECT_EQ(field->spritePresent()->Group(), 4);
    EXPECT_EQ(field->spriteSea()->Group(), 2);
    for (const auto& car : field->spriteCar()) EXPECT_EQ(car->Group(), 2);
    for (const auto& candy : field->spriteCandy()) EXPECT_EQ(candy->Group(), 2);
    EXPECT_EQ(field->spriteVedo()->CollisionMask(), Pictures::picVedoCollider())
        << "the frog collides with its body, whatever it shows";
    for (const auto& sprite : sprites) EXPECT_EQ(sprite->Surface(), field);
}

TEST_F(GameTest, GiftIsPlacedInsideItsZone) {
    // Fixed seeds give the same 40 placements on each run, so a failure can be repeated. The
    // generator is replaced before StartNewGame because the gift is placed while the game starts.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(seed));
        field->StartNewGame();
        const float x = field->spritePresent()->X(), y = field->spritePresent()->Y();
        // An assertion, as the next line dereferences the picture. It also ends the test at the
        // first seed when pictures are missing, which the child process test below relies on for
        // an ordinary failure instead of a crash.
        ASSERT_NE(field->spritePresent()->Image(), nullptr) << "the gift's picture was not read";
        const int h = field->spritePresent()->Image()->Height();
        EXPECT_TRUE(x >= 0 && x <= 600 && x == std::floor(x)) << x;
        // The gift's height is taken off the lower limit so that it ends by 90, but the limit
        // never drops under 38: a picture 40 high may start from 38 to 50, one 60 high only at 38.
        // The floor comparison demands whole pixels.
        EXPECT_TRUE(y >= 38 && y <= std::max(38, 90 - h) && y == std::floor(y)) << y;
        field->StopGame(false, true);
    }
}

TEST(PlayFieldData, MissingShippedPicturesFailTheTestWithAMessage) {
    // The same test binary, run where the shipped files cannot be found.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both the variable and the working directory could lead to the shipped files, so the child
    // gets neither.
    environment.remove(QStringLiteral("MERIVANE_SOURCE_DIR"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(elsewhere.path());
    // The message may go to standard output or standard error; merged, one readAll finds it in
    // either.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GameTest.GiftIsPlacedInsideItsZone")});
    // The wait is in milliseconds, two minutes at most, and also fails if the child could not be
    // started.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the test crashed:\n" << output.toStdString();
    // GoogleTest exits with 1 when a test fails. Together with the normal exit above, this tells a
    // reported failure from a crash and from a run that wrongly passed.
    EXPECT_EQ(child.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("MERIVANE_SOURCE_DIR"))) << output.toStdString();
}

TEST_F(GameTest, StopGameClearsTheFieldAndOffersOnlyAScore) {
    Start();
    field->StopGame(true, true);
    EXPECT_FALSE(field->GameIsRunning());
    EXPECT_FALSE(field->SetupComplete());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_FALSE(OfferedAnything()) << "a score of 0 is not offered";
    EXPECT_EQ(field->spriteVedo(), nullptr);
    EXPECT_EQ(field->spritePresent(), nullptr);
    EXPECT_EQ(field->spriteSea(), nullptr);
    for (const auto& c : field->spriteCar()) EXPECT_EQ(c, nullptr);
    for (const auto& c : field->spriteCandy()) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(field->Backdrop(), nullptr);
    EXPECT_FALSE(field->FrameTimer()->Running());
    EXPECT_EQ(field->LivesRemaining(), 5) << "the state keeps its values until the next game";
    // The field's own pointers are already null here, while its sprite list is checked after one
    // more frame, which lets closed sprites go.
    Frame();
    EXPECT_TRUE(field->Sprites().empty()) << "closed sprites leave the list";

    field->StopGame(true, true);
    EXPECT_EQ(stateChanges, 1) << "stopping a stopped game does nothing";

    field->StartNewGame();
    EXPECT_TRUE(field->GameIsRunning());
    EXPECT_NE(field->spriteVedo(), nullptr) << "everything is built anew";
    EXPECT_TRUE(field->FrameTimer()->Running());
    // A score above 0 is needed to see an offer, since the first stop in this test showed that 0
    // is not offered.
    WinALevel();
    const int score = field->ScorePoints();
    ASSERT_GT(score, 0);
    field->StopGame(true, true);
    EXPECT_TRUE(Offered(score, 2));
}

TEST_F(GameTest, StartingARunningGameStartsAfresh) {
    Start();
    WinALevel();
    ASSERT_GT(field->ScorePoints(), 0);
    field->StartNewGame();
    // The running game had points, yet restarting drops them without an offer, unlike the stop
    // with a score in the test before.
    EXPECT_FALSE(OfferedAnything());
    EXPECT_EQ(field->ScorePoints(), 0);
    EXPECT_EQ(field->LevelID(), 1);
    EXPECT_TRUE(field->GameIsRunning());
    Frame();
    // Still 43, not 86: the sprites of the replaced game have left the list and only the new set
    // is in it.
    EXPECT_EQ(field->Sprites().size(), 43u);
}

TEST_F(GameTest, NothingHappensBeforeAGameOrAfterIt) {
    Frame();
    EXPECT_EQ(frames, 0);
    Start();
    field->StopGame(false, true);
    Framework::Keyboard::Press(Key::Escape);
    Frame();
    // Neither the frame before the game nor the one after it counts, and Escape pressed after the
    // stop adds no second state change.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(GameTest, KeysReachTheGameThroughTheSurface) {
    Start();
    ClearTheField();
    Tap(Key::Up);
    // A full hop is 12 pixels, 444 to 432; with Shift it is 6, which brings the frog to 426.
    EXPECT_EQ(FrogY(), 432);
    Framework::Keyboard::SetModifiers(Qt::ShiftModifier);
    Tap(Key::W);
    Framework::Keyboard::SetModifiers(Qt::NoModifier);
    EXPECT_EQ(FrogY(), 426) << "Shift halves the hop";
    Tap(Key::Escape);
    EXPECT_FALSE(field->GameIsRunning());
    // The game has ended by now, so the key is consumed even with nothing running to use it.
    EXPECT_TRUE(field->Event_KeyDown("x")) << "every key press is consumed";
    EXPECT_TRUE(field->Event_KeyDown(""));
}

TEST_F(GameTest, ATapBetweenTwoFramesHopsOnceAndAutoRepeatNeverCounts) {
    // Key events of the up arrow as the desktop delivers them, before each
    // frame: p press, r release, A and R the press and release of an
    // auto-repeat. Then where the frog stands after each frame.
    struct Case {
        const char* name;
        bool allowKeyDown;
        // One string per frame, empty when no event comes before it. frogY runs parallel and is
        // read with the same index, so both lists of a case need the same length.
        std::vector<const char*> beforeFrame;
        std::vector<float> frogY;
    };
    // A hop takes 12 from y, starting at 444. A press released before the frame still hops, but
    // two taps before one frame make a single hop. A held key hops again at the next frame only
    // with AllowKeyDown. The auto-repeat pairs RA count neither as a release nor as a new press,
    // so the held key without AllowKeyDown stays at 432.
    const Case cases[] = {
        {"a tap between two frames", true, {"pr", "", ""}, {432, 432, 432}},
        {"two taps between two frames", true, {"prpr", ""}, {432, 432}},
        {"a tap, a frame, a tap", false, {"pr", "", "pr", ""}, {432, 432, 420, 420}},
        {"a key held repeats after the delay", true, {"p", "", "r", ""}, {432, 420, 420, 420}},
        {"a key held hops once without AllowKeyDown", false, {"p", "RA", "RARA", "r"}, {432, 432, 432, 432}},
        {"auto-repeat alone", true, {"A", "RA", "R"}, {444, 444, 444}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CorePreferences::SetPrefsValue(QStringLiteral("AllowKeyDown"), c.allowKeyDown);
        // Each case gets a new game, which puts the frog back at 444; the preference is set before
        // it starts.
        Start();
        ClearTheField();
        for (std::size_t frame = 0; frame < c.beforeFrame.size(); ++frame) {
            for (const char* e = c.beforeFrame[frame]; *e; ++e) {
                const bool press = *e == 'p' || *e == 'A';
                QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(),
                                *e == 'A' || *e == 'R');
                // sendEvent delivers before it returns, so the field has handled the whole string
                // when the frame runs, and the event may live on the stack.
                QCoreApplication::sendEvent(field, &event);
            }
            // Past the hop delay, so a held key may hop again.
            Frame(150000);
            EXPECT_EQ(FrogY(), c.frogY[frame]) << "after frame " << frame + 1;
        }
        field->StopGame(false, true);
        // Forgets key state left by this case, so that a press cannot carry over into the next
        // one.
        Framework::Keyboard::Clear();
    }
}

TEST_F(GameTest, ThePlayFieldLeavesItsWindowAlone) {
    // A window that is not the game window: the field only raises events.
    auto* bar = new QMenuBar(window.get());
    window->setWindowTitle(QStringLiteral("Somewhere"));
    CorePreferences::SetPrefsValue("ShowDebugMenu", true);
    std::vector<bool> requested;
    QStringList titles;
    QObject::connect(field, &SpriteSurfaceVedo::MenuBarVisibleRequested, [&](bool v) { requested.push_back(v); });
    QObject::connect(field, &SpriteSurfaceVedo::FrameRateTitle, [&](const QString& t) { titles << t; });
    Start();
    // One frame of a sixtieth of a second, about 16667 microseconds, gives the single title of 60
    // fps expected below.
    Frame(1'000'000.0 / 60);
    field->StopGame(false, true);
    // isHidden tells whether the bar itself was hidden, so the check does not depend on the window
    // being on the screen.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(window->windowTitle(), "Somewhere");
    // Starting asks for the menu bar to go and stopping asks for it back. They are requests only:
    // nothing here acts on them, so the bar stays as it was.
    EXPECT_EQ(requested, (std::vector<bool>{false, true}));
    EXPECT_EQ(titles, QStringList{"60 fps"});
}

namespace {

// Whether code outside the play field can write the member of that name.
#define MERIVANE_WRITABLE_FROM_OUTSIDE(member) \
    ([]<class F = SpriteSurfaceVedo>() { return requires(F& f) { f.member = f.member; }; }())

} // namespace

// The check is a requires expression on a template parameter, so an assignment that is not allowed
// yields false instead of stopping the build. Members that outside code reads through a function
// of the same name, such as LivesRemaining(), cannot be assigned and give false too.
TEST(PlayFieldState, OnlyTheFieldChangesItsState) {
    const struct {
        const char* name;
        bool writable;
    } members[] = {
#define MERIVANE_MEMBER(m) {#m, MERIVANE_WRITABLE_FROM_OUTSIDE(m)}
        MERIVANE_MEMBER(LivesRemaining),       MERIVANE_MEMBER(IncreasedVelocity1),
        MERIVANE_MEMBER(LevelPassPoints),      MERIVANE_MEMBER(LevelID),
        MERIVANE_MEMBER(CandyAccelerationHoriz), MERIVANE_MEMBER(IncreasedVelocity2),
        MERIVANE_MEMBER(spriteCar),            MERIVANE_MEMBER(spriteCandy),
        MERIVANE_MEMBER(spriteVedo),           MERIVANE_MEMBER(spritePresent),
        MERIVANE_MEMBER(spriteRoads),          MERIVANE_MEMBER(spriteSea),
        MERIVANE_MEMBER(spriteSnow),           MERIVANE_MEMBER(BonusPointsUsed),
        MERIVANE_MEMBER(VedoAlive),            MERIVANE_MEMBER(ExtraVedoPower),
        MERIVANE_MEMBER(IncreasedVelocity3),   MERIVANE_MEMBER(CandyAccelerationVert),
        MERIVANE_MEMBER(SetupComplete),        MERIVANE_MEMBER(VedoKeyStillDown),
        MERIVANE_MEMBER(dNextAllowVedoJumpMS), MERIVANE_MEMBER(CheatKeyStillDown),
        MERIVANE_MEMBER(dNextAllowEatBonusMS), MERIVANE_MEMBER(iGameSpeedMultiplier),
        MERIVANE_MEMBER(ScorePointsLastUpdated), MERIVANE_MEMBER(ScoreBonusLastUpdated),
        MERIVANE_MEMBER(vedoOrientation),      MERIVANE_MEMBER(scoreString),
        MERIVANE_MEMBER(bonusString),
#undef MERIVANE_MEMBER
    };
    // Expectations rather than assertions, so one run names every member that can be written.
    for (const auto& m : members) EXPECT_FALSE(m.writable) << m.name << " can be written from outside";
}
