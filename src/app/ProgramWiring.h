#pragma once
// The one place that wires the program. The libraries leave slots open for
// what they need but do not own (who shows a message or the preferences
// window, who answers a menu command, where a player notice goes, which
// checker asks for updates, ...); Wire fills every one of them, in one
// list, with the program's own service. The program calls it once, right
// after making the application object; an in-process test calls it too and
// then puts its fakes in the slots it looks at.
#include <span>

#include "prefs/SettingsCatalogue.h"

class App;

namespace ProgramWiring {

// Fills every slot. The slots that the application object answers (a menu
// command of its own, an exception nothing caught, the quit path) reach it
// through App::Current(); it empties them itself when it goes.
void Wire(App& app);

// The program's settings catalogues besides the core one, which the store
// knows of itself.
std::span<const Settings::Catalogue> Catalogues();

} // namespace ProgramWiring
