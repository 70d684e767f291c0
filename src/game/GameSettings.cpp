/*
 * Looks stored settings up in their tables: speed 3 gives 2.5.
 */
#include "GameSettings.h"

namespace GameSettings {

float SpeedMultiplierFor(double setting) { return static_cast<float>(GameSpeedModifier.EffectOf(setting)); }

double HopDelayFor(double setting) { return GameHopDelay.EffectOf(setting); }

} // namespace GameSettings
