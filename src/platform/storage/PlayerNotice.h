#pragma once
// Messages the player must see about their settings: what failed, a blank
// line, and what to do. The layers below the message box (storage and
// preferences) tell the player through it; the program's wiring installs
// the handler that shows them in the modal message box
// (GlobalMethods::MsgBoxVDL); tests install one that records them. Without
// a handler a notice goes nowhere (the caller logs what went wrong as well).
//
// A notice that comes while nobody can read it (the program is ending on a
// termination signal) is kept for the next start instead.
#include <QString>
#include <functional>

namespace Framework::PlayerNotice {

using Handler = std::function<void(const QString& message)>;
void SetHandler(Handler handler);

// GUI thread only, with no lock held: the handler may run a modal loop.
void Show(const QString& message);

// Writes the notice to the system log (and so to standard error) and keeps
// it in the state folder's "unshown-notices.json" for ShowKept; when it
// cannot be kept, the log says so.
void Keep(const QString& message);
// Shows the notices earlier runs kept, oldest first, and forgets them. A
// file that cannot be read is logged and removed.
void ShowKept();
QString KeptFile();

} // namespace Framework::PlayerNotice
