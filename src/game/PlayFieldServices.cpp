#include "PlayFieldServices.h"

#include "game/CoreEngine.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"

namespace PlayField {
namespace {

// Each reads the program's current service at every call, so a clock or
// generator installed later (a test's, say) is the one asked.
class ProgramClock : public Framework::Clock {
public:
    double Microseconds() const override { return Framework::Microseconds(); }
};

class ProgramChance : public Chance {
public:
    std::int32_t InRange(std::int32_t low, std::int32_t high) override {
        return GlobalMethods::MasterRandom().InRange(low, high);
    }
};

class ProgramSettings : public Settings {
public:
    bool GetBool(const QString& key) override { return CorePreferences::GetPrefsBoolValue(key); }
    double GetNumber(const QString& key) override { return CorePreferences::GetPrefsNumberValue(key); }
};

class ProgramEngine : public Engine {
public:
    // Both sounds exist during every game; a run without them stays silent.
    void PlaySplat() override {
        if (const auto& sound = CoreEngine::sndVedoSplat()) sound->Play();
    }
    void PlayPresentSaved() override {
        if (const auto& sound = CoreEngine::sndPresentSaved()) sound->Play();
    }
    void LoadMusic(const QString& fileName) override { CoreEngine::LoadMusic(fileName); }
    void HandleNewsScore(std::int32_t score, std::int32_t level) override { CoreEngine::HandleNewsScore(score, level); }
};

class ProgramPictures : public PictureSource {
public:
    Framework::PicturePtr Picture(PictureConstant constant) override { return constant ? constant() : nullptr; }
};

} // namespace

std::shared_ptr<const Services> ProgramServices() {
    auto services = std::make_shared<Services>();
    services->clock = std::make_shared<ProgramClock>();
    services->chance = std::make_shared<ProgramChance>();
    services->settings = std::make_shared<ProgramSettings>();
    services->engine = std::make_shared<ProgramEngine>();
    services->pictures = std::make_shared<ProgramPictures>();
    return services;
}

} // namespace PlayField
