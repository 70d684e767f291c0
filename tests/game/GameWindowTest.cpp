// The game window around the play field: its settings, its menu bar and
// debug title, its close, and starting, stopping and closing in any order,
// also before the play field has opened.
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

#include "GameFixture.h"
#include "game/wndGame.h"
#include "platform/app/MenuItems.h"
#include <QAction>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

namespace {

// A game window whose play field is not open yet (it opens when shown).
class GameWindowTest : public GameTest {
protected:
    // Turns null when the window deletes itself after a close, which makes the delete in TearDown
    // and in the tests harmless in that case.
    QPointer<wndGame> game;
    // Owned by the window and set again by NewWindow; not to be used once that window has been
    // deleted.
    SpriteSurfaceVedo* play = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        NewWindow();
    }
    // Puts a new recording engine into the fixture's engine as well, so Offered and
    // OfferedAnything speak of the latest window only. A window made earlier has to be deleted by
    // the caller first.
    void NewWindow() {
        game = new wndGame(RecordingServices(engine));
        game->Constructor();
        play = game->ssGame();
    }
    // The window goes before the base class takes down the title window and the preferences that
    // were set up ahead of it.
    void TearDown() override {
        delete game.data();
        GameTest::TearDown();
    }
    // What happens when the window is first shown.
    void OpenPlayField() { play->Event_Open(); }
    // There may be no frame timer until the field has opened, and that counts as not running.
    bool FramesRunning() const { return play->FrameTimer() && play->FrameTimer()->Running(); }
};

} // namespace

// Starting sets the game up at once, but the frames need an open field. Opening therefore has to
// notice a game that is already waiting and start its timer.
TEST_F(GameWindowTest, StartingBeforeThePlayFieldOpensRunsTheFramesOnceItOpens) {
    ASSERT_FALSE(play->IsOpen());
    EXPECT_NO_THROW(play->StartNewGame());
    EXPECT_TRUE(play->GameIsRunning());
    EXPECT_TRUE(play->SetupComplete());
    EXPECT_FALSE(FramesRunning());
    OpenPlayField();
    EXPECT_TRUE(FramesRunning()) << "the frame loop starts as the field opens";
    EXPECT_EQ(play->FrameTimer()->interval(), 16) << "one sixtieth of a second, as the window sets";
    // The test steps the frame itself: the clock moves on 16000 microseconds, then Update runs
    // once, and that one frame uses up 2 bonus points.
    clock->Advance(kFrame);
    play->Update();
    EXPECT_EQ(play->BonusPointsUsed(), 2) << "the game steps";
}

// Start and stop both come before the field opens. The stop also has to drop the wait for the
// frames, or opening would set them going for a game that has no sprites.
TEST_F(GameWindowTest, StoppingBeforeThePlayFieldOpensClearsTheGame) {
    play->StartNewGame();
    EXPECT_NO_THROW(play->StopGame(false, true));
    EXPECT_FALSE(play->GameIsRunning());
    EXPECT_EQ(play->spriteVedo(), nullptr);
    EXPECT_EQ(play->Backdrop(), nullptr);
    OpenPlayField();
    EXPECT_FALSE(FramesRunning()) << "a stopped game does not start its frames later";
}

TEST_F(GameWindowTest, ClosingBeforeThePlayFieldOpensStopsTheGame) {
    play->StartNewGame();
    EXPECT_NO_THROW(game->close());
    EXPECT_FALSE(play->GameIsRunning());
    EXPECT_FALSE(OfferedAnything());
}

// Runs each distinct order of the five steps on a new window and compares the play field after
// every step with a small model of what it should be.
TEST_F(GameWindowTest, StartStopOpenAndCloseAreSafeInAnyOrder) {
    enum Step { kStart, kStop, kOpen, kClose };
    const char* const names[] = {"start", "stop", "open", "close"};
    // Listed in ascending order, as next_permutation needs to reach them all. Start appears twice
    // to cover a start during a game and one after a stop or close; the two are alike, so there
    // are 5! / 2! = 60 orders.
    std::vector<Step> steps = {kStart, kStart, kStop, kOpen, kClose};
    int orders = 0;
    do {
        std::string trace;
        for (Step s : steps) trace += std::string(names[s]) + " ";
        SCOPED_TRACE(trace);
        delete game.data();
        NewWindow();
        // The model: start sets running, stop and close clear it, and opened stays set once the
        // field has opened, even after a close.
        bool running = false, opened = false;
        for (Step step : steps) {
            switch (step) {
            case kStart:
                EXPECT_NO_THROW(play->StartNewGame());
                running = true;
                break;
            case kStop:
                EXPECT_NO_THROW(play->StopGame(true, true));
                running = false;
                break;
            case kOpen:
                EXPECT_NO_THROW(OpenPlayField());
                opened = true;
                break;
            case kClose:
                // Closing leaves the deletion for later and no events are run in this loop, so the
                // steps after a close still have a living window and field.
                EXPECT_NO_THROW(game->close());
                running = false;
                break;
            }
            ASSERT_EQ(play->GameIsRunning(), running) << "after " << names[step];
            EXPECT_EQ(play->SetupComplete(), running);
            // The frames need both a running game and an open field, in whichever order the two
            // came about.
            EXPECT_EQ(FramesRunning(), running && opened) << "after " << names[step];
            EXPECT_EQ(play->spriteVedo() != nullptr, running);
        }
        // One more frame in whatever state the order ended, including stopped, closed or never
        // opened.
        clock->Advance(kFrame);
        EXPECT_NO_THROW(play->Update());
        ++orders;
    } while (std::next_permutation(steps.begin(), steps.end()));
    EXPECT_EQ(orders, 60);
    EXPECT_FALSE(OfferedAnything()) << "no game here ever had a score";
}

TEST_F(GameWindowTest, ClosingTheWindowStopsTheGameWithoutOfferingTheScore) {
    OpenPlayField();
    play->StartNewGame();
    // The frog of a new game stands where the gift is put, so they meet in the next frame and the
    // game has a score that could be offered.
    play->spritePresent()->SetX(300);
    play->spritePresent()->SetY(444);
    clock->Advance(kFrame);
    play->Update(); // the frog meets the gift: a score
    ASSERT_GT(play->ScorePoints(), 0);
    // Shows whether the field outlives its own close, which the checks after it rely on.
    QPointer<SpriteSurfaceVedo> watch(play);
    game->close();
    ASSERT_TRUE(watch) << "deleted later, not inside its own close";
    EXPECT_FALSE(play->GameIsRunning());
    EXPECT_FALSE(FramesRunning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull()) << "the window goes away";
    EXPECT_FALSE(OfferedAnything());
}

// Unlike closing the window, ending the game with Escape does offer the score, and the window then
// closes by itself.
TEST_F(GameWindowTest, TheGamesEndClosesTheWindow) {
    OpenPlayField();
    play->StartNewGame();
    play->spritePresent()->SetX(300);
    play->spritePresent()->SetY(444);
    clock->Advance(kFrame);
    play->Update();
    // Read before Escape is pressed, because the game is over once that frame has run.
    const int score = play->ScorePoints();
    ASSERT_GT(score, 0);
    Framework::Keyboard::Press(Key::Escape);
    clock->Advance(kFrame);
    play->Update(); // StopGame from inside the key poll closes the window
    Framework::Keyboard::Release(Key::Escape);
    // Level 2, because meeting the gift had already moved the game on from level 1.
    EXPECT_TRUE(Offered(score, 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());
}

TEST_F(GameWindowTest, TheMenuBarIsHiddenWhileAGameRuns) {
    // The menu bar is made together with the window, so the window from SetUp is replaced by one
    // made after the maker was set.
    delete game.data();
    WindowVDL::SetMenuBarMaker([](QWidget* w) { return new QMenuBar(w); });
    NewWindow();
    QMenuBar* bar = game->MenuBarVDL();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden()) << "shown when the window is made";
    OpenPlayField();
    play->StartNewGame();
    EXPECT_TRUE(bar->isHidden());
    // The field is centred in the whole window, with no room taken off for the menu bar, so hiding
    // or showing the bar does not move it.
    EXPECT_EQ(play->geometry(), QRect(QPoint((game->width() - 640) / 2, (game->height() - 480) / 2), QSize(640, 480)))
        << "the field stays where it was";
    play->StopGame(false, true);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(GameWindowTest, IsAFullScreenWindowWithACloseBoxOnly) {
    EXPECT_EQ(game->windowTitle(), QStringLiteral("Merivane"));
    EXPECT_EQ(game->geometry(), QGuiApplication::primaryScreen()->geometry()) << "the screen's, before any window manager";
    EXPECT_TRUE(game->HasCloseBoxVDL());
    EXPECT_FALSE(game->HasMinimizeBoxVDL());
    EXPECT_FALSE(game->HasMaximizeBoxVDL());
    EXPECT_FALSE(game->ResizeableVDL());
    EXPECT_EQ(game->minimumSize(), QSize(64, 64));
    EXPECT_FALSE(game->isVisible()) << "StartNewGame shows it";
    EXPECT_EQ(game->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(game->autoFillBackground());
    EXPECT_EQ(play->objectName(), QStringLiteral("ssGame"));
    EXPECT_EQ(play->FrameSpeed(), 1.0f);
    EXPECT_FALSE(play->ClickToStop());
    EXPECT_EQ(play->focusPolicy(), Qt::StrongFocus);
    game->Show(true);
    EXPECT_TRUE(game->windowState() & Qt::WindowFullScreen);
}

// Each corner is half the difference in size: (1440 - 640) / 2 = 400 and (900 - 480) / 2 = 210. A
// window smaller than the field gives a negative corner, (600 - 640) / 2 = -20, so the field is
// cut off evenly on both sides and never scaled.
TEST_F(GameWindowTest, ThePlayFieldIsCentredOnAnyWindowSize) {
    const struct {
        QSize window;
        QPoint corner;
    } cases[] = {{{1440, 900}, {400, 210}},
                 {{1280, 1024}, {320, 272}},
                 {{641, 481}, {0, 0}},  // the half pixel is dropped
                 {{643, 483}, {1, 1}},
                 {{640, 480}, {0, 0}},
                 {{600, 400}, {-20, -40}}};
    for (const auto& c : cases) {
        // As the window system reports a new size (a hidden window gets none).
        const QSize before = game->size();
        game->setGeometry(QRect(QPoint(0, 0), c.window));
        QResizeEvent resized(c.window, before);
        QCoreApplication::sendEvent(game, &resized);
        EXPECT_EQ(play->pos(), c.corner) << c.window.width() << " x " << c.window.height();
        EXPECT_EQ(play->size(), QSize(640, 480));
    }
}

TEST_F(GameWindowTest, OnlyCloseIsEnabledAmongItsCommands) {
    for (const char* name : {"WindowMinimize", "WindowZoom", "FileClose"}) {
        auto* item = new QAction(game);
        item->setObjectName(QLatin1String(name));
        // All three start disabled, so FileClose can only be enabled below because the window
        // enabled it.
        item->setEnabled(false);
        Framework::MenuItems::Register(item);
    }
    game->Event_EnableMenuItems();
    EXPECT_FALSE(Framework::MenuItems::Item(QStringLiteral("WindowMinimize"))->isEnabled());
    EXPECT_FALSE(Framework::MenuItems::Item(QStringLiteral("WindowZoom"))->isEnabled());
    EXPECT_TRUE(Framework::MenuItems::Item(QStringLiteral("FileClose"))->isEnabled());
    play->StartNewGame();
    EXPECT_TRUE(game->HandleMenuItem(QStringLiteral("FileClose")));
    EXPECT_FALSE(play->GameIsRunning()) << "File > Close stops the game";
    EXPECT_FALSE(OfferedAnything());
}

// The rate is a million divided by the frame's microseconds, with at least two digits: a seventh
// of a second gives "07 fps".
TEST_F(GameWindowTest, DebugTitleShowsTheFrameRateAndSkipsTimelessFrames) {
    OpenPlayField();
    play->StartNewGame();
    // Switched on after the game has started, so the setting has to be looked up while frames run
    // and not just once at the start.
    CorePreferences::SetPrefsValue("ShowDebugMenu", true);
    const struct {
        double microseconds;
        const char* title;
    } frames[] = {{1'000'000.0 / 60, "60 fps"}, {1'000'000.0 / 7, "07 fps"}, {1'000'000.0 / 200, "200 fps"}};
    for (const auto& f : frames) {
        clock->Advance(f.microseconds);
        play->Update();
        EXPECT_EQ(game->windowTitle(), f.title);
    }
    // Called directly with no time passed, where a rate would mean dividing by zero; the title
    // keeps its last value.
    play->Event_NextFrame(0); // no time has passed: no rate to show
    EXPECT_EQ(game->windowTitle(), "200 fps");
    CorePreferences::SetPrefsValue("ShowDebugMenu", false);
    // This frame would read "30 fps" if the title were still being written.
    clock->Advance(1'000'000.0 / 30);
    play->Update();
    EXPECT_EQ(game->windowTitle(), "200 fps") << "the title is never set back";
}

// Here ShowDebugMenu is left at its default, and a frame does not touch the title.
TEST_F(GameWindowTest, WithoutDebuggingTheTitleStays) {
    OpenPlayField();
    play->StartNewGame();
    clock->Advance(kFrame);
    play->Update();
    EXPECT_EQ(game->windowTitle(), "Merivane");
}
