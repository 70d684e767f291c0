// Stands in for platform code reaching up into the game: must not compile.
#include "game/CoreEngine.h"

int LayeringProbeUpward() { return 0; }
