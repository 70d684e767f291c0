#pragma once
// What the play field's rules and its moving objects take from the rest of
// the program, each behind a small interface so that a test hands in fakes:
// time, chance, settings, the game's sounds, music and score hand-over, and
// pictures. ProgramServices() answers from the program's own clock, shared
// random generator, preferences store, CoreEngine and picture constants,
// looked up at every call.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/graphics/Picture.h"
#include "platform/system/Clock.h"

namespace PlayField {

class Chance {
public:
    virtual ~Chance() = default;
    // A whole number from low to high, both included.
    virtual std::int32_t InRange(std::int32_t low, std::int32_t high) = 0;
};

// Settings, read at the moment of use so a change applies at once.
class Settings {
public:
    virtual ~Settings() = default;
    virtual bool GetBool(const QString& key) = 0;
    virtual double GetNumber(const QString& key) = 0;
};

// The game's two sound effects, its music and the hand-over of a finished
// game's score.
class Engine {
public:
    virtual ~Engine() = default;
    virtual void PlaySplat() = 0;
    virtual void PlayPresentSaved() = 0;
    virtual void LoadMusic(const QString& fileName) = 0;
    // May run a modal window; returns when the high-score handling is done.
    virtual void HandleNewsScore(std::int32_t score, std::int32_t level) = 0;
};

// A picture is asked for by its picture constant (Pictures::picVedoUp, ...).
using PictureConstant = Framework::PicturePtr (*)();

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // nullptr when the picture cannot be had; the game goes on without it.
    virtual Framework::PicturePtr Picture(PictureConstant constant) = 0;
};

struct Services {
    std::shared_ptr<Framework::Clock> clock;
    std::shared_ptr<Chance> chance;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Engine> engine;
    std::shared_ptr<PictureSource> pictures;

    double Microseconds() const { return clock->Microseconds(); }
    // Sixtieths of a second, fraction dropped.
    std::int64_t Ticks() const { return static_cast<std::int64_t>(clock->Microseconds() * 60.0 / 1'000'000.0); }
    Framework::PicturePtr Picture(PictureConstant constant) const { return pictures->Picture(constant); }
};

// The program's services (Framework::Microseconds, GlobalMethods::MasterRandom,
// CorePreferences, CoreEngine, the picture constants).
std::shared_ptr<const Services> ProgramServices();

} // namespace PlayField
