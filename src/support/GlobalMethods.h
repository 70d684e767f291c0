#pragma once
// Program-wide helpers.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "platform/system/Random.h"

namespace GlobalMethods {

// A value's truth: the texts "", "false", "no" and "off" (in any case) are
// false; a number, or a text that spells one, is true when it is not zero;
// anything else is true. Never fails.
bool CBool(const QVariant& value);

// --- The shared random generator ---

// The program's single random generator, made by the start-up before any
// window opens. Before that it throws Framework::NilObjectException.
Framework::Random& MasterRandom();
// Installs the generator: the start-up a new one, a test a seeded one;
// nullptr removes it.
void SetMasterRandom(std::shared_ptr<Framework::Random> generator);

// --- Debugging ---

// Whether debugging is on: the boolean preference "ShowDebugMenu", read
// through the preferences store at every call, so a change takes effect at
// once. False when unset; may be asked before the preferences are loaded.
bool DebuggingEnabledVDL();

// Writes one line to the system log, only while debugging is on. Answers
// whether it was written. Lines that must always be logged go straight to
// Framework::SystemLog::Write.
bool DebugLogIfEnabled(const QString& line);

// --- The application's windows ---

// The height of the application's main menu bar. Linux desktops have no
// menu bar shared by the whole screen (each window carries its own), so no
// screen space is ever reserved for one: 0.
std::int32_t GetMenuBarHeight();

// Brings the application forward: every visible window of the program that
// is not minimised is raised, the active one (or, with none active, the last
// one found) last, and that one is activated. The window system may refuse
// to hand over the focus (Wayland does); nothing is reported.
void BringAllWindowsToFront();

} // namespace GlobalMethods
