// A running game as the screen shows it: the program's own game window, a
// game played frame by frame on a clock of the test's own with the same
// random numbers every run, and what reaches the display read back from the
// screen and compared pixel for pixel with frames recorded from the game.
// Whatever the way frames are drawn and put on the screen, the pictures
// must stay these.
//
// To record the frames afresh (after a change that is meant to alter what
// the game shows), run with MERIVANE_RECORD_FRAMES set to a folder; the
// frames are written there instead of compared, to be copied to
// tests/game/frames.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include "ShippedGame.h"
#include "game/wndGame.h"
#include "harness/GlWindowFixture.h"
#include "sprites/SpriteTimer.h"

namespace {

namespace Key = Framework::KeyCode;

QString FramesFolder() { return TestEnvironment::SourceDir() + QStringLiteral("/tests/game/frames"); }

class GameOnScreen : public ::testing::Test {
protected:
    SteppedFrames frames;
    QPointer<wndGame> window;
    SpriteSurfaceVedo* field = nullptr;
    QString record = qEnvironmentVariable("MERIVANE_RECORD_FRAMES");

    void SetUp() override {
        ASSERT_TRUE(ShippedGameData(7));
        Framework::Keyboard::Clear();

        CoreEngine::StartNewGame();
        window = CoreEngine::GameWindow();
        ASSERT_TRUE(window);
        field = window->ssGame();
        ASSERT_TRUE(WaitExposed(window.data()));
        ASSERT_TRUE(WaitFor([&] { return field->IsOpen() && field->FrameTimer(); }));
        // The test steps the frames itself; the tick after Stop is the last.
        field->Stop();
        ASSERT_TRUE(WaitFor([&] { return !field->FrameTimer()->isActive(); }));
    }
    void TearDown() override {
        Framework::Keyboard::Clear();
        if (window) {
            field->StopGame(false, true);
            delete window.data();
        }
        QApplication::processEvents();
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) frames.Step(field);
    }
    void Tap(int key) { frames.Tap(field, key); }

    // The play field as the screen shows it, once what was drawn last has
    // reached the screen: two readings in a row agree.
    QImage Shown() {
        const QPoint corner = field->mapToGlobal(QPoint(0, 0));
        auto grab = [&] {
            QApplication::processEvents();
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, corner.x(), corner.y(), 640, 480)
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage last = grab();
        for (int i = 0; i < 100; ++i) {
            QImage now = grab();
            if (now == last) return now;
            last = now;
        }
        return last;
    }

    // Compares the screen with the recorded frame of that name (or records it).
    void ExpectFrame(const char* name) {
        SCOPED_TRACE(name);
        const QImage shown = Shown();
        const QString file = QStringLiteral("%1.png").arg(QLatin1String(name));
        if (!record.isEmpty()) {
            QDir().mkpath(record);
            ASSERT_TRUE(shown.save(record + u'/' + file));
            return;
        }
        const QImage expected = QImage(FramesFolder() + u'/' + file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << "no recorded frame " << file.toStdString();
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        QRect where;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        if (differing > 0) {
            const QString saved = QDir::temp().filePath(QStringLiteral("merivane-shown-%1").arg(file));
            shown.save(saved);
            ADD_FAILURE() << differing << " pixels differ, within (" << where.x() << ", " << where.y() << ") "
                          << where.width() << " x " << where.height() << "; the screen is in "
                          << saved.toStdString();
        }
    }
};

TEST_F(GameOnScreen, FramesOfAGameShowWhatWasRecorded) {
    // Frames one after another, while the traffic, the sea and the flying
    // objects move and the bonus falls.
    Step();
    ExpectFrame("01-first");
    Step();
    ExpectFrame("02-second");
    Step();
    ExpectFrame("03-third");
    Step(40);
    ExpectFrame("04-after-forty");
    // Hops up the field, a turn and a hop to the left.
    for (int i = 0; i < 3; ++i) Tap(Key::Up);
    Tap(Key::Left);
    Tap(Key::Left);
    ExpectFrame("05-hops");
    Step(120);
    ExpectFrame("06-two-seconds-on");
}

TEST_F(GameOnScreen, ADeathALifeSpentAndTheNextLevel) {
    Step(10);
    // A vehicle parked on the frog runs it over.
    const auto& car = field->spriteCar()[3];
    car->SetX(field->spriteVedo()->X());
    car->SetY(field->spriteVedo()->Y());
    car->MRVDirection = -1;
    Step();
    ASSERT_FALSE(field->VedoAlive());
    ExpectFrame("07-run-over");
    car->SetY(-1000);
    Tap(Key::Space);
    ASSERT_TRUE(field->VedoAlive());
    ASSERT_EQ(field->LivesRemaining(), 4);
    ExpectFrame("08-a-life-spent");
    Tap(Key::R);
    ASSERT_EQ(field->LevelID(), 2);
    Step(5);
    ExpectFrame("09-level-two");
}

} // namespace
