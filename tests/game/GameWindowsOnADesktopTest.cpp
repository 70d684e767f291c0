// The game's windows under a window manager, as on a desktop: the name
// entry and the high-score list stand in front of the full-screen game
// window and title screen, where the player can see them.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "GameWindowsFixture.h"
#include "harness/EventWaits.h"
#include "harness/WindowManager.h"

namespace {

WindowManagerEnvironment* const kWindowManager =
    static_cast<WindowManagerEnvironment*>(::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment));

// Whether the widget's pixels are what the screen shows where it lies.
bool OnTop(QWidget* widget) {
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect where(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (own.size() != shown.size()) return false;
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == shown.pixel(x, y);
    return same > own.width() * own.height() * 9 / 10;
}

TEST_F(GameWindows, TheNameEntryAndTheListStandInFrontOfTheFullScreenGame) {
    ASSERT_TRUE(kWindowManager->Running()) << "no window manager";
    CoreEngine::StartNewGame();
    QPointer<wndGame> game = CoreEngine::GameWindow();
    ASSERT_TRUE(game);
    ASSERT_TRUE(WaitFor([&] { return game->geometry() == QGuiApplication::primaryScreen()->geometry(); }))
        << "the game covers the screen";
    bool entryShown = false, listShown = false;
    OnNameEntry([&](wndEnterScore* entry) {
        entryShown = WaitFor([&] { return OnTop(entry->btnDone()) && OnTop(entry->lblnfo()); });
        QTest::keyClicks(entry->txtName(), QStringLiteral("Fay"));
        entry->btnDone()->click();
        listShown = List() && WaitFor([&] { return OnTop(List()->lstScores()); });
    });
    // As at the game's own end: the score is handed over while the game
    // window still covers the screen.
    CoreEngine::HandleNewsScore(640, 1);
    EXPECT_TRUE(entryShown) << "the name entry is hidden behind the game";
    EXPECT_TRUE(listShown) << "the list is hidden behind the game";
    game->close();
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return OnTop(List()->lstScores()); })) << "the list stays in front of the title";
}

} // namespace
