#pragma once
// What the tests of a game on a real play field share: the shipped pictures
// and sounds with the music off and the same random numbers every run, and
// frames stepped on a clock of the test's own.
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/SpriteSurfaceVedo.h"
#include "harness/TestEnvironment.h"
#include "platform/input/Keyboard.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"

// Sets up what a game needs from the shipped files; false (with a failure
// that says why) when they cannot be found.
inline ::testing::AssertionResult ShippedGameData(unsigned seed) {
    const QString resources = TestEnvironment::SourceDir() + QStringLiteral("/resources");
    if (!QFileInfo::exists(resources + QStringLiteral("/Pictures/picVedoUp.png")))
        return ::testing::AssertionFailure() << "The shipped pictures are not in " << resources.toStdString()
                                             << ": run from the source tree or set MERIVANE_SOURCE_DIR to it.";
    Framework::Paths::SetSupportFolder(resources);
    CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
    CorePreferences::Load();
    CorePreferences::SetPrefsValue("MusicEnabled", false);
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(seed));
    CoreEngine::LoadSoundFX();
    return ::testing::AssertionSuccess();
}

// Game frames, each painted, on a clock of the test's own.
class SteppedFrames {
public:
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1e9);

    void Step(SpriteSurfaceVedo* field, double microseconds = 16000) {
        clock->Advance(microseconds);
        field->Update();
    }
    // A key held for one frame, then let go for one.
    void Tap(SpriteSurfaceVedo* field, int key) {
        Framework::Keyboard::Press(key);
        Step(field);
        Framework::Keyboard::Release(key);
        Step(field);
    }

private:
    Framework::ScopedClock mScoped{clock};
};
