#include "Keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <bitset>

#include "platform/app/ProcessState.h"

namespace Framework {
namespace {

constexpr int kCodeCount = 128;
constexpr Qt::KeyboardModifiers kTracked = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

struct State {
    std::bitset<kCodeCount> keys;
    Qt::KeyboardModifiers modifiers;
    bool mouse = false;
};

State& Current() { return ProcessState::Get<State>(); }

void ClearState() { Current() = State{}; }

Qt::KeyboardModifier ModifierOfKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

void SetKey(int code, bool down) {
    if (code >= 0 && code < kCodeCount) Current().keys.set(static_cast<std::size_t>(code), down);
}

void OnKey(const QKeyEvent& e, bool down) {
    // X11 sends release/press pairs while a key repeats; neither is news.
    if (e.isAutoRepeat()) return;
    State& s = Current();
    if (const Qt::KeyboardModifier m = ModifierOfKey(e.key()); m != Qt::NoModifier) {
        // A modifier's own event may or may not carry its flag yet.
        s.modifiers.setFlag(m, down);
        return;
    }
    s.modifiers = e.modifiers() & kTracked;
    SetKey(Keyboard::MacKeyCode(e), down);
}

class InputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        // A key that triggers a shortcut (Ctrl+Q) never arrives as KeyPress.
        case QEvent::ShortcutOverride:
            OnKey(*static_cast<QKeyEvent*>(event), true);
            break;
        case QEvent::KeyRelease: OnKey(*static_cast<QKeyEvent*>(event), false); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            Current().mouse = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
            break;
        // Releases that happen while another application has focus are never
        // seen, so nothing may stay held across a focus change.
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate: ClearState(); break;
        case QEvent::ApplicationStateChange:
            if (QCoreApplication* app = QCoreApplication::instance();
                app && watched == app && qGuiApp && qGuiApp->applicationState() != Qt::ApplicationActive)
                ClearState();
            break;
        default: break;
        }
        return false;
    }
};

// Tied to the application object, not to the state it feeds.
QPointer<InputFilter>& Installed() {
    static QPointer<InputFilter> filter;
    return filter;
}

} // namespace

void Keyboard::Install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (Installed() && Installed()->parent() == app) return;
    auto* filter = new InputFilter(app);
    app->installEventFilter(filter);
    Installed() = filter;
}

bool Keyboard::AsyncKeyDown(int macKeyCode) {
    Install();
    return macKeyCode >= 0 && macKeyCode < kCodeCount && Current().keys.test(static_cast<std::size_t>(macKeyCode));
}

bool Keyboard::AsyncCommandKey() {
    Install();
    return Current().modifiers.testFlag(Qt::ControlModifier);
}

bool Keyboard::AsyncShiftKey() {
    Install();
    return Current().modifiers.testFlag(Qt::ShiftModifier);
}

bool Keyboard::AsyncOptionKey() {
    Install();
    return Current().modifiers.testFlag(Qt::AltModifier);
}

void Keyboard::Clear() { ClearState(); }

void Keyboard::Press(int macKeyCode) { SetKey(macKeyCode, true); }
void Keyboard::Release(int macKeyCode) { SetKey(macKeyCode, false); }
void Keyboard::SetModifiers(Qt::KeyboardModifiers modifiers) { Current().modifiers = modifiers & kTracked; }

int Keyboard::MacKeyCode(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) return MacKeyCodeForScanCode(event.nativeScanCode());
    return MacKeyCodeForQtKey(event.key());
}

int Keyboard::MacKeyCodeForScanCode(std::uint32_t nativeScanCode) {
    // XKB keycodes (Linux evdev code + 8), the same under X11 and Wayland.
    switch (nativeScanCode) {
    case 38: return KeyCode::A;
    case 39: return KeyCode::S;
    case 40: return KeyCode::D;
    case 24: return KeyCode::Q;
    case 25: return KeyCode::W;
    case 27: return KeyCode::R;
    case 36: return KeyCode::Return;
    case 65: return KeyCode::Space;
    case 9: return KeyCode::Escape;
    case 104: return KeyCode::KeypadEnter;
    case 113: return KeyCode::Left;
    case 114: return KeyCode::Right;
    case 116: return KeyCode::Down;
    case 111: return KeyCode::Up;
    default: return -1;
    }
}

int Keyboard::MacKeyCodeForQtKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_A: return KeyCode::A;
    case Qt::Key_S: return KeyCode::S;
    case Qt::Key_D: return KeyCode::D;
    case Qt::Key_Q: return KeyCode::Q;
    case Qt::Key_W: return KeyCode::W;
    case Qt::Key_R: return KeyCode::R;
    case Qt::Key_Return: return KeyCode::Return;
    // Qt names the keypad's Enter key Key_Enter, with or without the
    // keypad flag.
    case Qt::Key_Enter: return KeyCode::KeypadEnter;
    case Qt::Key_Space: return KeyCode::Space;
    case Qt::Key_Escape: return KeyCode::Escape;
    case Qt::Key_Left: return KeyCode::Left;
    case Qt::Key_Right: return KeyCode::Right;
    case Qt::Key_Down: return KeyCode::Down;
    case Qt::Key_Up: return KeyCode::Up;
    default: return -1;
    }
}

bool Mouse::AsyncButtonDown() {
    Keyboard::Install();
    return Current().mouse;
}

void Mouse::SetButtonDown(bool down) { Current().mouse = down; }

} // namespace Framework
