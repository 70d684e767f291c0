#pragma once
// The start-up sequence's steps, run in order by App::Event_Open. Each step
// that refuses to go on has already told the user why (except the sound
// effects, whose message the application shows) and answers false.
#include "StartupSystem.h"

namespace Startup {

// The free space the user's data volume must have: 100 MB.
constexpr std::int64_t kMinimumFreeBytes = 100'000'000;

// The selection colours, the crash reporter, and the check that every item
// named in the support folder's "ResourceInventory.txt" exists and can be
// read. (The shared random generator is made as the program is wired.)
bool LoadEssentials();
// Reads the desktop's two selection colours into GlobalMethods.
void StandardInitialize_LoadColors();

// Loads the preferences, checks the free space, starts the web-notice
// timer, checks the executable and the build date, runs the first-run
// assistant and the system warning, opens the title window and offers the
// last crash log. (The online checkers are made as the program is wired.)
bool StandardInitialize(StartupSystem& system, bool requireQuickTime, bool keepHelpMenuItem);

// The start-up's update and web-notice checks.
void Finalize();

// Whether an updater framework loaded in this run: never on Linux.
bool SparkleLoaded();

// Whether the standard initialisation stopped because the player left the
// first-run assistant unfinished (not a refusal).
bool SetupLeftUnfinished();

} // namespace Startup
