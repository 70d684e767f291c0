#pragma once
// The play field's rules on their own: no widget, no GL, no files. A fake
// stage holds the sprites and the keys, a manual clock the time, and fakes
// stand in for chance, settings, sounds, music, the score hand-over and the
// pictures.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/PlayFieldRules.h"
#include "platform/input/Keyboard.h"
#include "platform/system/Random.h"
#include "support/Pictures.h"
#include "harness/FakeClock.h"

namespace Key = Framework::KeyCode;

class FakeStage : public PlayField::Stage {
public:
    std::vector<RBGLSprites::RBGLSpritePtr> attached;
    Framework::PicturePtr backdrop;
    int starts = 0;
    int stops = 0;
    int focus = 0;
    std::set<int> keys;
    bool shift = false;

    bool Running() const { return starts > stops; }

    void AttachSprite(const RBGLSprites::RBGLSpritePtr& sprite) override { attached.push_back(sprite); }
    void ShowBackdrop(Framework::PicturePtr picture) override { backdrop = std::move(picture); }
    void StartFrames() override { ++starts; }
    void StopFrames() override { ++stops; }
    void TakeFocus() override { ++focus; }
    bool KeyDown(std::int32_t code) override { return keys.count(code) > 0; }
    bool ShiftDown() override { return shift; }
};

// A seeded generator, or scripted answers; every range asked is kept.
class FakeChance : public PlayField::Chance {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    std::function<std::int32_t(std::int32_t, std::int32_t)> answer;

    std::int32_t InRange(std::int32_t low, std::int32_t high) override {
        asked.emplace_back(low, high);
        return answer ? answer(low, high) : mRandom.InRange(low, high);
    }

private:
    Framework::Random mRandom{20261217u};
};

// The game's defaults until a test sets a value; every read is counted.
class FakeSettings : public PlayField::Settings {
public:
    QHash<QString, QVariant> values{{"AllowKeyDown", true},
                                    {"VedoHopTurn", false},
                                    {"GameHopDelay", 0},
                                    {"GameSpeedModifier", 0}};
    QHash<QString, int> reads;

    bool GetBool(const QString& key) override {
        ++reads[key];
        return values.value(key).toBool();
    }
    double GetNumber(const QString& key) override {
        ++reads[key];
        return values.value(key).toDouble();
    }
};

// Every call, in order: "splat", "present", "music <name>", "score <s> <l>".
class FakeEngine : public PlayField::Engine {
public:
    QStringList calls;
    std::function<void()> onScore;

    void PlaySplat() override { calls << QStringLiteral("splat"); }
    void PlayPresentSaved() override { calls << QStringLiteral("present"); }
    void LoadMusic(const QString& name) override { calls << QStringLiteral("music ") + name; }
    void HandleNewsScore(std::int32_t score, std::int32_t level) override {
        calls << QStringLiteral("score %1 %2").arg(score).arg(level);
        if (onScore) onScore();
    }
    QStringList Starting(const QString& prefix) const {
        QStringList out;
        for (const QString& call : calls)
            if (call.startsWith(prefix)) out << call;
        return out;
    }
    int Count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

// One picture per constant, made in memory (20 x 20 unless sized).
class FakePictures : public PlayField::PictureSource {
public:
    // The picture of this constant from now on has this size.
    void Resize(PlayField::PictureConstant constant, QSize size) {
        sizes[constant] = size;
        mMade.erase(constant);
    }

    Framework::PicturePtr Picture(PlayField::PictureConstant constant) override {
        auto& picture = mMade[constant];
        if (!picture) {
            const QSize size = sizes.count(constant) ? sizes[constant] : QSize(20, 20);
            picture = Framework::Picture::New(size.width(), size.height());
            picture->Fill(0x336699);
        }
        return picture;
    }
    Framework::PicturePtr operator()(PlayField::PictureConstant constant) { return Picture(constant); }

private:
    std::map<PlayField::PictureConstant, QSize> sizes;
    std::map<PlayField::PictureConstant, Framework::PicturePtr> mMade;
};

// All of the fakes above as services.
struct FakeServices {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1e9);
    std::shared_ptr<FakeChance> chance = std::make_shared<FakeChance>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakePictures> pictures = std::make_shared<FakePictures>();

    std::shared_ptr<const PlayField::Services> Services() const {
        auto services = std::make_shared<PlayField::Services>();
        services->clock = clock;
        services->chance = chance;
        services->settings = settings;
        services->engine = engine;
        services->pictures = pictures;
        return services;
    }
};

class RulesTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 16000; // about one frame, in microseconds

    FakeServices fakes;
    FakeStage stage;
    std::unique_ptr<PlayFieldRules> rules;
    int stateChanges = 0;
    int collisions = 0;
    int frames = 0;
    std::vector<bool> menuBar;

    void SetUp() override { Make(); }

    // New rules over the same fakes (after a test changed one).
    void Make() {
        rules = std::make_unique<PlayFieldRules>(stage, fakes.Services());
        QObject::connect(rules.get(), &PlayFieldRules::GameStateChanged, [this] { ++stateChanges; });
        QObject::connect(rules.get(), &PlayFieldRules::Collision,
                         [this](RBGLSprites::RBGLSpritePtr, RBGLSprites::RBGLSpritePtr) { ++collisions; });
        QObject::connect(rules.get(), &PlayFieldRules::NextFrame, [this] { ++frames; });
        QObject::connect(rules.get(), &PlayFieldRules::MenuBarVisibleRequested,
                         [this](bool visible) { menuBar.push_back(visible); });
    }

    const PlayFieldState& S() const { return rules->State(); }
    FakeSettings& Settings() { return *fakes.settings; }
    FakeEngine& Engine() const { return *fakes.engine; }
    Framework::PicturePtr Pic(PlayField::PictureConstant constant) { return (*fakes.pictures)(constant); }

    void Start() {
        rules->StartNewGame();
        stateChanges = 0;
        collisions = 0;
        frames = 0;
    }
    void Frame(double microseconds = kFrame) {
        fakes.clock->Advance(microseconds);
        rules->HandleNextFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Hold(int key) { stage.keys.insert(key); }
    void Let(int key) { stage.keys.erase(key); }
    // Down for one frame, up for the next.
    void Tap(int key) {
        Hold(key);
        Frame();
        Let(key);
        Frame();
    }
    float FrogX() const { return S().spriteVedo->X(); }
    float FrogY() const { return S().spriteVedo->Y(); }
    // A vehicle meets the frog.
    void Kill() { rules->HandleCollision(S().spriteVedo, S().spriteCar[3]); }
    // The frog meets the gift.
    void ReachGift() { rules->HandleCollision(S().spriteVedo, S().spritePresent); }
    // Kills the frog and brings it back with Space: one life and 500 bonus.
    void LoseALife() {
        Kill();
        Tap(Key::Space);
    }
    void SkipTo(int level) {
        while (S().LevelID < level && S().GameIsRunning) Tap(Key::R);
    }
    bool Offered() const { return !Engine().Starting(QStringLiteral("score")).isEmpty(); }
};
