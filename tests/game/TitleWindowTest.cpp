// The title screen: its picture centred on black over the whole screen, the
// four click areas over the picture's choices, its game commands, and
// quitting when it closes.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>

#include "GameWindowsFixture.h"
#include "game/GameSettings.h"
#include "platform/app/Application.h"
#include "support/Pictures.h"

namespace {

using LocalPreferences::xHighScores;

// Drives the title window with mouse events, resize events and menu commands, and checks the
// windows, stored scores and music that follow. The fixture opens the title with the music off,
// and its title pointer goes null once the window is deleted, so a test that needs another title
// builds one with new and Constructor and stores it there. Presses go straight to the click-area
// widgets, which makes their points relative to the area and not to the screen. Checks placed
// between a press and its release show which of the two an area answers to.
TEST_F(GameWindows, TheTitleFillsTheScreenWithItsPictureInTheMiddle) {
    EXPECT_EQ(title->windowTitle(), QStringLiteral("Merivane"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(title->geometry(), screen);
    EXPECT_TRUE(title->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(title->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(title->HasCloseBoxVDL());
    EXPECT_TRUE(title->HasMinimizeBoxVDL());
    EXPECT_FALSE(title->HasMaximizeBoxVDL());
    EXPECT_FALSE(title->ResizeableVDL());
    ASSERT_NE(title->MenuBarVDL(), nullptr);
    EXPECT_TRUE(title->MenuBarVDL()->isVisible());

    EXPECT_EQ(title->cvsGameTitle()->geometry(),
              QRect(QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2), QSize(640, 480)));
    ASSERT_NE(title->cvsGameTitle()->Backdrop(), nullptr);
    EXPECT_EQ(title->cvsGameTitle()->Backdrop(), Pictures::picGameMainScreen());
    EXPECT_TRUE(title->movGameMusic()->isHidden());
    EXPECT_EQ(title->movGameMusic()->geometry(), QRect(-8, -64, 32, 32));
    EXPECT_TRUE(title->movGameMusic()->Looping());

    // In the picture's own coordinates, from the top: New Game, High
    // Scores, Options, Quit; none overlaps another.
    const struct {
        GameCanvas* area;
        const char* name;
        QRect where;
    } areas[] = {{title->cvsNewGame(), "cvsNewGame", {383, 241, 187, 38}},
                 {title->cvsHighScores(), "cvsHighScores", {388, 287, 175, 38}},
                 {title->cvsOptions(), "cvsOptions", {395, 336, 161, 38}},
                 {title->cvsQuit(), "cvsQuit", {399, 381, 151, 38}}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.area->objectName(), QLatin1String(a.name));
        EXPECT_EQ(a.area->parentWidget(), title->cvsGameTitle());
        EXPECT_EQ(a.area->geometry(), a.where);
        EXPECT_EQ(a.area->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(a.area->Backdrop(), nullptr) << "draws nothing";
        for (const auto& b : areas) {
            if (a.area != b.area) {
                EXPECT_FALSE(a.where.intersects(b.where)) << b.name;
            }
        }
    }
}

TEST_F(GameWindows, ThePictureStaysCentredOnAnyWindowSize) {
    // The corner is ((width - 640) / 2, (height - 480) / 2) in whole numbers: 641 x 481 has half a
    // pixel to spare and stays at (0, 0), while 600 x 400 gives (-20, -40), so a small window cuts
    // the picture equally on opposite sides.
    const struct {
        QSize window;
        QPoint corner;
    } cases[] = {{{1440, 900}, {400, 210}}, {{1280, 1024}, {320, 272}}, {{641, 481}, {0, 0}},
                 {{643, 483}, {1, 1}},      {{640, 480}, {0, 0}},       {{600, 400}, {-20, -40}}};
    for (const auto& c : cases) {
        // Read before the geometry changes, because the event below has to carry the old size.
        const QSize before = title->size();
        title->setGeometry(QRect(QPoint(0, 0), c.window));
        // Sent by hand so that the resize handler has run for exactly this size before the
        // position is read, however the platform treats a new geometry on a full-screen window.
        QResizeEvent resized(c.window, before);
        QCoreApplication::sendEvent(title, &resized);
        EXPECT_EQ(title->cvsGameTitle()->pos(), c.corner) << c.window.width() << " x " << c.window.height();
    }
    // On 1440 x 900 the New Game area covers (783, 451) to (970, 489).
    const QSize before = title->size();
    title->setGeometry(0, 0, 1440, 900);
    QResizeEvent resized(QSize(1440, 900), before);
    QCoreApplication::sendEvent(title, &resized);
    // The picture's corner (400, 210) plus the area's own (383, 241) gives (783, 451). A QRect
    // made from two points includes the second one, so 187 x 38 pixels end at 783 + 186 = 969 and
    // 451 + 37 = 488.
    EXPECT_EQ(QRect(title->cvsNewGame()->mapTo(title, QPoint(0, 0)), title->cvsNewGame()->size()),
              QRect(QPoint(783, 451), QPoint(969, 488)));
}

TEST_F(GameWindows, APressOnNewGameStartsOneGame) {
    QTest::mousePress(title->cvsNewGame(), Qt::LeftButton, {}, QPoint(5, 5));
    wndGame* game = CoreEngine::GameWindow();
    ASSERT_NE(game, nullptr) << "on the press";
    EXPECT_TRUE(game->ssGame()->GameIsRunning());
    // Ends the first click, so that the next press is a new one made while the game is already
    // running.
    QTest::mouseRelease(title->cvsNewGame(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(title->cvsNewGame(), Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_EQ(Windows<wndGame>().size(), 1) << "a second press brings the same game forward";
}

TEST_F(GameWindows, APressOnHighScoresShowsTheList) {
    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    QTest::mousePress(title->cvsHighScores(), Qt::LeftButton, {}, QPoint(170, 2));
    ASSERT_NE(List(), nullptr) << "on the press";
    EXPECT_TRUE(List()->isVisible());
    // The row puts the third argument of Score before the second: Ann's 2 comes ahead of her 300.
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Ann", "2", "300"}}));
}

TEST_F(GameWindows, OptionsOpensThePreferencesOnTheReleaseWhereverItComes) {
    QTest::mousePress(title->cvsOptions(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(mRecord->preferencesShown, 0) << "not on the press";
    // The point lies far outside the 161 x 38 area. Qt sends a release to the widget that took the
    // press, so the area still hears it there.
    QTest::mouseRelease(title->cvsOptions(), Qt::LeftButton, {}, QPoint(-200, 150));
    EXPECT_EQ(mRecord->preferencesShown, 1);
    // The parent is the picture itself, and (5, 5) is clear of the four areas, the leftmost of
    // which begins at x 383.
    QTest::mouseClick(title->cvsNewGame()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(mRecord->preferencesShown, 1) << "a click elsewhere on the picture does nothing";
    EXPECT_EQ(CoreEngine::GameWindow(), nullptr);
}

TEST_F(GameWindows, ThePressOnQuitQuitsTheProgram) {
    // A quit only ends an event loop that is already running, so the press is made from inside the
    // loop; 0 is the exit code of an ordinary quit.
    EXPECT_EQ(RunEventLoop([this] { QTest::mousePress(title->cvsQuit(), Qt::LeftButton, {}, QPoint(10, 10)); }), 0);
}

TEST_F(GameWindows, ClosingTheTitleQuitsAndAQuitClosesItOnce) {
    for (const bool fromTheQuit : {false, true}) {
        SCOPED_TRACE(fromTheQuit ? "the quit closes the title" : "the title is closed");
        // The first round leaves the title deleted, so the second has to build and show one of its
        // own.
        if (!title) {
            title = new wndMain;
            title->Constructor();
            title->Show(true);
        }
        int closes = 0;
        // The counter lives for one round only; the connection ends with the title, which is
        // deleted before the round is over.
        QObject::connect(title, &WindowVDL::Close, [&] { ++closes; });
        EXPECT_EQ(RunEventLoop([&] {
                      if (fromTheQuit) {
                          Framework::Application::QuitApplication();
                      } else {
                          title->close();
                      }
                  }),
                  0);
        EXPECT_EQ(closes, 1);
        // Deletion was only posted, and the event loop that would have carried it out may have
        // ended first, so it is forced here before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(title.isNull());
    }
}

TEST_F(GameWindows, TheTitlesGameCommands) {
    EXPECT_TRUE(title->HandleMenuItem(QStringLiteral("FileNewGame")));
    ASSERT_NE(CoreEngine::GameWindow(), nullptr);
    CoreEngine::GameWindow()->close();

    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    // Puts the score on disk first; without it the later check that nothing is stored would pass
    // even if clearing never touched the file.
    ASSERT_TRUE(LocalPreferences::SaveLocalPreferences());
    EXPECT_TRUE(title->HandleMenuItem(QStringLiteral("FileShowScores")));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Rows().size(), 1);

    EXPECT_TRUE(title->HandleMenuItem(QStringLiteral("FileClearScores")));
    EXPECT_TRUE(xHighScores().isEmpty());
    EXPECT_EQ(Windows<wndHighScores>().size(), 1);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_TRUE(Rows().isEmpty()) << "the list shows the empty table";
    EXPECT_FALSE(OnDisk(QStringLiteral("HighScores")).has_value()) << "stored at once";
    // Writing all preferences again would bring the scores back if a copy of them were still held
    // in memory.
    ASSERT_TRUE(CorePreferences::Save());
    EXPECT_FALSE(OnDisk(QStringLiteral("HighScores")).has_value()) << "and the quit keeps it so";
}

TEST_F(GameWindows, TheTitleTunePlaysBeforeTheTitleShowsAndOnlyWithMusicOn) {
    for (const bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("MusicEnabled"), music));
        auto* another = new wndMain;
        another->Constructor();
        // Deleting the old window sets the fixture's pointer to null, so the new one is stored
        // only afterwards.
        delete title.data();
        title = another;
        // Called directly and without Show, which lets the tune be checked while the window is
        // still hidden.
        title->configureControls();
        ASSERT_FALSE(title->isVisible());
        const auto& movie = title->movGameMusic()->Movie();
        EXPECT_EQ(movie ? QFileInfo(movie->Path()).fileName() : QString(), music ? QStringLiteral("dodira.mid") : QString());
        EXPECT_EQ(title->MusicIsPlaying, music);
        EXPECT_EQ(title->movGameMusic()->IsPlaying(), music);
    }
}

// Music switched on starts the open title window's tune again from its
// beginning, looping; switched off, it stops.
TEST_F(GameWindows, TheTitleTuneFollowsMusicSwitchedOnAndOff) {
    ASSERT_EQ(title->movGameMusic()->Movie(), nullptr) << "the fixture starts with the music off";
    // The second round starts from the state that switching off left behind, with no movie, so it
    // shows that the tune is loaded anew and not merely resumed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // No events are processed between the switch and the checks, so the window has to answer
        // within the call to Set.
        ASSERT_TRUE(GameSettings::MusicEnabled.Set(true));
        const auto& movie = title->movGameMusic()->Movie();
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(QFileInfo(movie->Path()).fileName(), QStringLiteral("dodira.mid"));
        EXPECT_TRUE(title->movGameMusic()->IsPlaying());
        EXPECT_TRUE(title->movGameMusic()->Looping());
        EXPECT_TRUE(title->MusicIsPlaying);

        ASSERT_TRUE(GameSettings::MusicEnabled.Set(false));
        EXPECT_FALSE(title->movGameMusic()->IsPlaying());
        EXPECT_EQ(title->movGameMusic()->Movie(), nullptr);
        EXPECT_FALSE(title->MusicIsPlaying);
    }
}

} // namespace
