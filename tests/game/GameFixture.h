#pragma once
// A play field in a window that is never shown, opened on a recording GL,
// with a manual clock, scripted keys, a seeded random generator, the shipped
// pictures and sounds, and preferences in folders of its own: a whole game runs frame by
// frame without a display or real time. The game's sounds and music take the
// program's own road (the music plays in a title window that is never
// shown); the hand-over of a finished score is only recorded.
#include <QFileInfo>
#include <QWidget>
#include <set>
#include <gtest/gtest.h>
#include <memory>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/GameControls.h"
#include "game/SpriteSurfaceVedo.h"
#include "game/wndMain.h"
#include "sprites/SpriteTimer.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "platform/input/Keyboard.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/Pictures.h"
#include "harness/PreferencesFixture.h"
#include "harness/RecordingGl.h"
#include "harness/TestEnvironment.h"

namespace Key = Framework::KeyCode;

// The program's engine, but a finished score is written down instead of
// being judged against the table.
class ScoreRecordingEngine : public PlayField::Engine {
public:
    explicit ScoreRecordingEngine(std::shared_ptr<PlayField::Engine> program) : mProgram(std::move(program)) {}
    void PlaySplat() override { mProgram->PlaySplat(); }
    void PlayPresentSaved() override { mProgram->PlayPresentSaved(); }
    void LoadMusic(const QString& fileName) override { mProgram->LoadMusic(fileName); }
    void HandleNewsScore(std::int32_t score, std::int32_t level) override { offers.push_back({score, level}); }

    std::vector<std::pair<std::int32_t, std::int32_t>> offers;

private:
    std::shared_ptr<PlayField::Engine> mProgram;
};

// The program's services with the recording engine.
inline std::shared_ptr<const PlayField::Services> RecordingServices(std::shared_ptr<ScoreRecordingEngine>& engine) {
    auto services = std::make_shared<PlayField::Services>(*PlayField::ProgramServices());
    engine = std::make_shared<ScoreRecordingEngine>(services->engine);
    services->engine = engine;
    return services;
}

class GameTest : public PreferencesFixture {
protected:
    static constexpr double kFrame = 16000; // the frame timer's period, in microseconds

    FakeGlScope fake;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1e9);
    Framework::ScopedClock scopedClock{clock};
    Framework::LogCapture log;
    std::unique_ptr<wndMain> title;
    std::shared_ptr<ScoreRecordingEngine> engine;
    std::unique_ptr<QWidget> window;
    SpriteSurfaceVedo* field = nullptr;
    int stateChanges = 0;
    int collisions = 0;
    int frames = 0;

    void SetUp() override {
        PreferencesFixture::SetUp();
        const QString resources = TestEnvironment::SourceDir() + QStringLiteral("/resources");
        ASSERT_TRUE(QFileInfo::exists(resources + QStringLiteral("/Pictures/picVedoUp.png")))
            << "The shipped pictures are not in " << resources.toStdString()
            << ": run from the source tree or set MERIVANE_SOURCE_DIR to it.";
        Framework::Paths::SetSupportFolder(resources);
        CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
        CorePreferences::Load();
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(20261217u));
        CoreEngine::LoadSoundFX();
        Framework::Keyboard::Clear();
        title = std::make_unique<wndMain>();
        title->Constructor();
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        field = new SpriteSurfaceVedo(RecordingServices(engine), window.get());
        field->setGeometry(0, 0, 640, 480);
        field->Event_Open();
        QObject::connect(field, &SpriteSurfaceVedo::GameStateChanged, [this] { ++stateChanges; });
        QObject::connect(field, &RBGLSprites::RBGLSpriteSurface::Collision,
                         [this](RBGLSprites::RBGLSpritePtr, RBGLSprites::RBGLSpritePtr) { ++collisions; });
        QObject::connect(field, qOverload<>(&SpriteSurfaceVedo::NextFrame), [this] { ++frames; });
    }
    void TearDown() override {
        window.reset();
        title.reset();
        PreferencesFixture::TearDown();
    }

    void Start() {
        field->StartNewGame();
        stateChanges = 0;
    }
    // One frame of the frame timer.
    void Frame(double microseconds = kFrame) {
        clock->Advance(microseconds);
        field->Update();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Presses a key for one frame, then lets it go for one.
    void Tap(int key) {
        Framework::Keyboard::Press(key);
        Frame();
        Framework::Keyboard::Release(key);
        Frame();
    }
    float FrogX() const { return field->spriteVedo()->X(); }
    float FrogY() const { return field->spriteVedo()->Y(); }
    // Parks every moving object so nothing can hit the frog.
    void ClearTheField() {
        for (const auto& car : field->spriteCar()) {
            car->SetY(-1000);
            car->MRVDirection = -1;
        }
        for (const auto& candy : field->spriteCandy()) {
            candy->SetY(-1000);
            candy->MRVDirection = -1;
        }
        field->spriteSea()->SetY(-1000);
    }
    // Puts a deadly object right on the frog, standing still.
    void DriveOnto(const std::shared_ptr<MRVSprite>& object) {
        object->SetX(FrogX());
        object->SetY(FrogY());
        object->MRVDirection = -1;
    }
    void PlaceGiftOnFrog() {
        field->spritePresent()->SetX(FrogX());
        field->spritePresent()->SetY(FrogY());
    }
    // The frog meets the gift in the next frame: a score and the next level.
    void WinALevel() {
        ClearTheField();
        PlaceGiftOnFrog();
        Frame();
        ClearTheField();
    }
    // Whether exactly this score was handed over, once, and nothing else.
    bool Offered(std::int32_t score, std::int32_t level) const {
        return engine->offers == std::vector<std::pair<std::int32_t, std::int32_t>>{{score, level}};
    }
    bool OfferedAnything() const { return !engine->offers.empty(); }
    QString Music() const {
        const auto& movie = title->movGameMusic()->Movie();
        return movie ? QFileInfo(movie->Path()).fileName() : QString();
    }
};
