#pragma once
// Messages the player must see about their settings: what failed, a blank
// line, and what to do. The layers below the message box (storage and
// preferences) tell the player through it; the start-up installs the handler
// that shows them in the modal message box (GlobalMethods::MsgBoxVDL); tests
// install one that records them. Without a handler a notice goes nowhere
// (the caller logs what went wrong as well).
#include <QString>
#include <functional>

namespace Framework::PlayerNotice {

using Handler = std::function<void(const QString& message)>;
void SetHandler(Handler handler);

// GUI thread only, with no lock held: the handler may run a modal loop.
void Show(const QString& message);

} // namespace Framework::PlayerNotice
