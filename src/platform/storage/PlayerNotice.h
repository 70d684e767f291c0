#pragma once
// Messages the player must see about their settings and files: what failed,
// a blank line, and what to do. The start-up installs the handler that shows
// them (a message box); tests install one that records them. Without a
// handler a notice goes nowhere (the caller logs what went wrong as well).
#include <QString>
#include <functional>

namespace Framework::PlayerNotice {

using Handler = std::function<void(const QString& message)>;
void SetHandler(Handler handler);

// GUI thread only, with no lock held: the handler may run a modal loop.
void Show(const QString& message);

} // namespace Framework::PlayerNotice
