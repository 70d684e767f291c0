#pragma once
// Program-wide helpers.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/system/Random.h"
#include "platform/system/SystemInformation.h"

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

// --- The selection colours ---

// The desktop's colour of a selection in a focused list, and of one in a
// control without the focus; read once by the start-up (black before).
QColor DarkHighlightColor();
QColor InactiveHighlightColor();
void SetHighlightColors(const QColor& dark, const QColor& inactive);

// --- Debugging ---

// Whether debugging is on: the setting CoreSettings::ShowDebugMenu, read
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

// --- The window work behind the app-wide commands ---

// The commands below that need a window hand that part to the one current
// WindowCommands: the program's wiring installs its own, a test a small fake.
// Without one they show nothing (a message goes to the system log).
class WindowCommands {
public:
    virtual ~WindowCommands() = default;
    // A new message window with the headline in bold (none when empty) and
    // the explanation below; a modal one returns when it is dismissed.
    virtual void ShowMessage(const QString& headline, const QString& explanation, bool modal) = 0;
    // Shows the About window, making it only when none is open.
    virtual void ShowAboutWindow() = 0;
    // Shows the preferences window, making it only when none is open.
    virtual void ShowPreferencesWindow() = 0;
    // Lists the open windows in the Window menu afresh.
    virtual void RebuildWindowMenu() = 0;
};
// Installs the current instance; nullptr removes it.
void SetWindowCommands(std::unique_ptr<WindowCommands> commands);

// --- Messages ---

// A message is a headline, a blank line and an explanation.
struct MessageParts {
    QString headline;
    QString explanation;
};
// Prepares a message text: with quoteFix every "'" becomes a double quote;
// every line ending (CR, LF or CR LF) becomes a line feed; the text before
// the first blank line is the headline and everything after that blank line
// the explanation (further blank lines included). Without a blank line the
// whole text is the headline.
MessageParts SplitMessageVDL(const QString& text, bool quoteFix);
// Tells the user something: the prepared text in a message window, modal
// (returns once dismissed) or not (returns at once).
void MsgBoxVDL(const QString& text, bool quoteFix, bool modal);

// --- App-wide commands ---

// Shows the About window (one at most); with bringToFront, then brings the
// application forward.
void ShowAboutWindow(bool bringToFront);
// Shows the preferences window (one at most); with bringToFront, then
// brings the application forward.
void ShowPreferencesWindow(bool bringToFront);
// Rebuilds the Window menu's list of open windows.
void CreateWindowMenuEnable();
// Enables the application-wide items of the Edit and Help menus:
// "EditSpecialCharactersCarbon" and "HelpCheckForUpdates" when they exist,
// then "HelpAbout", "HelpHelp", "HelpReleaseNotes" and "HelpReportaBug",
// each of which must exist (Framework::NilObjectException otherwise).
void EnableGlobalMenuItems();
// Opens "HTML/releasenotes.html" of the support folder in the user's web
// browser, or, when it is not there, says so in a modal message. When no
// browser could be opened for them, a modal message says so and where the
// notes are.
void ShowReleaseNotes();
// Replaces the way URLs are opened (a test records them instead); nullptr
// restores the desktop's browser. Answers whether the URL was opened.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);
// Opens the URL in the user's web browser (or the opener set above).
bool ShowURL(const QUrl& url);
// The same through the desktop's opener "xdg-open" where there is one,
// whose answer is awaited without blocking: failed runs (once, on the main
// thread) when the opener cannot be started, or ends with a failure, or,
// without "xdg-open", when the browser cannot be started.
void ShowURLOrElse(const QUrl& url, std::function<void()> failed);
// Ends the program through its ordinary quit path (every window closes,
// then the event loop ends).
void ForceQuit();
// Nothing: the program never asks to be rated.
void AskToRate();
// The size unchanged: font sizes need no fixing on this platform.
std::int32_t Win32FixFontSize(const QString& fontName, std::int32_t size);
// Nothing: Linux desktops offer no character palette to open, and the
// start-up hides the command.
void ShowSpecialCharacters();


// --- System, version and value queries ---

// Whether the system is new enough to run the program. Linux has no system
// version of the kind these checks compare, so every system counts as
// supported, unless OverrideSystemVersionVDL says otherwise.
bool IsSupportedOnOS();
// Whether the system is the given version or later; the version's
// hexadecimal digits are its parts (0x1070 for 10.7.0).
bool IsAtLeastOS(std::uint32_t systemVersion);
// Makes the two checks above compare with this version as the system's
// (nothing: the version cannot be read, so both answer false). For tests.
void OverrideSystemVersionVDL(std::optional<std::uint32_t> systemVersion);

// 1 when the first version is the later, -1 when it is the earlier, 0 when
// they are the same. Each is read as up to three numbers split at "."
// (UniversalExtension::SplitIntegerArrayVDL: a part that is not a number
// counts as 0, missing parts are 0, a fourth part and later are ignored).
std::int32_t CompareVersions(const QString& first, const QString& second);

// The name the application goes by (its application name, "Merivane" when
// it has none).
QString GetBundleName();

// The colour of a theme brush of the desktop. Linux desktops have no
// numbered theme brushes, so this is always the default colour given.
QColor GetThemeBrushColor(std::int32_t brush, const QColor& defaultColor);

// --- External tools and the user card ---

// Runs the tool at the absolute path with the arguments (no shell, its
// standard input, environment and folder the program's own), waits for it
// and answers its exit status (the signal's number when a signal ended it).
// output becomes its standard output, or its standard error when the status
// is not 0 and the standard output is empty. With text set the output is
// read as UTF-8 with its line endings made "\n"; without, each byte is
// one character (Latin-1). A path that names no file gives -1 and
// "Failed to execute the command was the tool was not found: " + path; a
// tool that cannot be started or read gives -1 and the reason, a blank line
// and the failure's name. Blocks the caller. On a ThreadVDL worker a kill
// stops the tool and reaps it before the kill goes on.
std::int32_t TaskExecVDL(const QString& path, const QStringList& arguments, QString& output, bool text);

// The user's own name and e-mail address, for filling in forms: element 0
// the card's name, element 1 its home address, else its work address, else
// its last other address. Either may be empty.
QStringList GetUserInfo();
// The same, from a given card.
QStringList GetUserInfoFrom(const Framework::SystemInformation::UserCard& card);

} // namespace GlobalMethods
