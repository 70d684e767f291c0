// The game window around the play field, and the debug frame-rate title.
#include <QCoreApplication>
#include <QPointer>

#include "GameFixture.h"
#include "game/wndGame.h"

TEST_F(GameTest, DebugTitleShowsTheFrameRateAndSkipsTimelessFrames) {
    CorePreferences::SetPrefsValue("ShowDebugMenu", true);
    Start();
    Frame(1'000'000.0 / 60);
    EXPECT_EQ(window->windowTitle(), "60 fps");
    Frame(1'000'000.0 / 7);
    EXPECT_EQ(window->windowTitle(), "07 fps");
    field->Event_NextFrame(0); // no time has passed: no rate to show
    EXPECT_EQ(window->windowTitle(), "07 fps");
    CorePreferences::SetPrefsValue("ShowDebugMenu", false);
    Frame(1'000'000.0 / 30);
    EXPECT_EQ(window->windowTitle(), "07 fps") << "the title is never set back";
}

namespace {

class GameWindowTest : public GameTest {
protected:
    QPointer<wndGame> game;
    void SetUp() override {
        GameTest::SetUp();
        game = new wndGame();
        game->ssGame()->Event_Open();
        game->StartGameWhenOpen();
        ASSERT_TRUE(game->ssGame()->GameIsRunning);
    }
    void TearDown() override {
        delete game.data();
        GameTest::TearDown();
    }
};

} // namespace

TEST_F(GameWindowTest, ClosingTheWindowStopsTheGameWithoutOfferingTheScore) {
    game->ssGame()->ScorePoints = 4321;
    SpriteSurfaceVedo* play = game->ssGame();
    QPointer<SpriteSurfaceVedo> watch(play);
    game->close();
    ASSERT_TRUE(watch) << "deleted later, not inside its own close";
    EXPECT_FALSE(play->GameIsRunning);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull()) << "the window goes away";
    EXPECT_FALSE(OfferedAnything());
}

TEST_F(GameWindowTest, TheGamesEndClosesTheWindow) {
    SpriteSurfaceVedo* play = game->ssGame();
    play->ScorePoints = 50;
    Framework::Keyboard::Press(Key::Escape);
    clock->Advance(kFrame);
    play->Update(); // StopGame from inside the key poll closes the window
    Framework::Keyboard::Release(Key::Escape);
    EXPECT_TRUE(Offered(50, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());
}
