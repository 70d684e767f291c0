#include "MenuCommands.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "menuMain.h"
#include "platform/app/Application.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/controls/FocusMenuCommands.h"
#include "ui/windows/WindowVDL.h"

namespace MenuCommands {
namespace {

// Items whose commands belong to parts of the program not built yet, or that
// nothing offers here: they stay disabled whatever the enabling pass says.
const char* const kNotOffered[] = {
    "ViewCustomizeToolbar",                                                                  // no toolbar is customisable
};

// Gives every window the shortcuts of the menu bar's items, so they work in
// windows that show no bar of their own (dialogs, or a window whose bar is
// hidden) as they would with one bar for the whole screen. A key that is an
// item's shortcut runs the enabling pass before Qt looks for the shortcut,
// so the item follows the focused control's state (a field's text changes
// with no pass in between).
class ShortcutCarrier : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            // Sent to the focus widget, then to its parents: one pass.
            if (watched != QGuiApplication::focusObject()) return false;
            const auto* key = dynamic_cast<const QKeyEvent*>(event);
            if (!key) return false;
            const QKeySequence pressed(key->keyCombination());
            for (QAction* item : menuMain::Items()) {
                if (item->shortcut() == pressed) {
                    EnableMenuItems();
                    break;
                }
            }
            return false;
        }
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)) return false;
        for (QAction* item : menuMain::Items()) {
            if (!item->shortcut().isEmpty()) window->addAction(item);
        }
        return false;
    }
};

struct CommandsState {
    QHash<QString, Handler> handlers;
    QPointer<ShortcutCarrier> carrier;
    QList<QMetaObject::Connection> connections;
    bool passQueued = false;
    ~CommandsState() {
        for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
        delete carrier.data();
    }
};

CommandsState& S() { return Framework::ProcessState::Get<CommandsState>(); }

WindowVDL* FrontWindow() { return qobject_cast<WindowVDL*>(QApplication::activeWindow()); }

// An activation change asks for a pass once its events are through, and
// not while a menu is open (that menu's own opening ran one).
void QueuePass() {
    CommandsState& s = S();
    if (s.passQueued) return;
    s.passQueued = true;
    QTimer::singleShot(0, qApp, [] {
        if (!Framework::ProcessState::Exists<CommandsState>()) return;
        S().passQueued = false;
        if (!QApplication::activePopupWidget()) EnableMenuItems();
    });
}

} // namespace

void AddMenuHandler(const QString& itemName, Handler handler) { S().handlers.insert(itemName, std::move(handler)); }

void _ApplicationAddMenuHandlers() {
    AddMenuHandler(QStringLiteral("HelpAbout"), [](std::int32_t) { return _HelpAbout_Action(); });
    AddMenuHandler(QStringLiteral("EditPreferences"), [](std::int32_t) { return _EditPreferences_Action(); });
    AddMenuHandler(QStringLiteral("EditSpecialCharactersCarbon"),
                   [](std::int32_t) { return _EditSpecialCharactersCarbon_Action(); });
    AddMenuHandler(QStringLiteral("WindowArray"), [](std::int32_t index) { return _WindowArray_Action(index); });
    AddMenuHandler(QStringLiteral("WindowBringAlltoFront"), [](std::int32_t) { return _WindowBringAlltoFront_Action(); });
    AddMenuHandler(QStringLiteral("HelpReleaseNotes"), [](std::int32_t) { return _HelpReleaseNotes_Action(); });
    AddMenuHandler(QStringLiteral("HelpCheckForUpdates"), [](std::int32_t) { return _HelpCheckForUpdates_Action(); });
    AddMenuHandler(QStringLiteral("FileQuit"), [](std::int32_t) { return _FileQuit_Action(); });
}

bool _HelpAbout_Action() {
    GlobalMethods::ShowAboutWindow(false);
    return true;
}

bool _EditPreferences_Action() {
    GlobalMethods::ShowPreferencesWindow(false);
    return true;
}

bool _EditSpecialCharactersCarbon_Action() {
    GlobalMethods::ShowSpecialCharacters();
    return true;
}

bool _WindowArray_Action(std::int32_t index) {
    const QAction* entry = menuMain::WindowArray(index);
    if (!entry) return true;
    const std::int32_t tag = entry->data().toInt();
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        WindowVDL* w = WindowVDL::Window(i);
        if (w && w->Handle() == tag) {
            w->Show(true);
            break;
        }
    }
    return true;
}

bool _WindowBringAlltoFront_Action() {
    GlobalMethods::BringAllWindowsToFront();
    return true;
}

bool _HelpCheckForUpdates_Action() {
    GlobalMethods::ShowCheckForUpdates(true);
    return true;
}

bool _HelpReleaseNotes_Action() {
    GlobalMethods::ShowReleaseNotes();
    return true;
}

bool _FileQuit_Action() {
    Framework::Application::QuitApplication();
    return true;
}

void Event_EnableMenuItems() {
    if (QAction* preferences = menuMain::EditPreferences()) preferences->setEnabled(true);
    GlobalMethods::CreateWindowMenuEnable();
    GlobalMethods::EnableGlobalMenuItems();
}

void EnableMenuItems() {
    for (QAction* item : menuMain::Items()) {
        if (!menuMain::IsMenu(item) && !item->isSeparator()) item->setEnabled(menuMain::AutoEnable(item));
    }
    FocusMenuCommands::EnableMenuItems();
    if (WindowVDL* front = FrontWindow()) front->Event_EnableMenuItems();
    Event_EnableMenuItems();
    for (const char* name : kNotOffered) {
        if (QAction* item = Framework::MenuItems::Item(QLatin1String(name))) item->setEnabled(false);
    }
}

void Dispatch(QAction* item) {
    if (!item) return;
    const QString name = item->objectName();
    const std::int32_t index = std::max(0, Framework::MenuItems::Index(item));
    bool handled = FocusMenuCommands::HandleMenuItem(name);
    if (!handled)
        if (WindowVDL* front = FrontWindow()) handled = front->HandleMenuItem(name);
    if (!handled) {
        const Handler handler = S().handlers.value(name);
        if (handler) handler(index);
    }
    EnableMenuItems();
}

void Install() {
    menuMain::menuMain();
    CommandsState& s = S();
    if (s.carrier) return;
    for (QAction* item : menuMain::Items()) {
        if (menuMain::IsMenu(item) || item->isSeparator()) continue;
        // The design-time element of the Window list is hidden and never chosen.
        if (item->objectName() == QLatin1String("WindowArray")) continue;
        s.connections.append(QObject::connect(item, &QAction::triggered, item, [item] { Dispatch(item); }));
    }
    for (QMenu* menu : menuMain::Menus()) {
        s.connections.append(QObject::connect(menu, &QMenu::aboutToShow, menu, [] { EnableMenuItems(); }));
        if (menu->menuAction()->objectName() == QLatin1String("WindowMenu")) {
            // The window entries come and go with every pass.
            s.connections.append(QObject::connect(menu, &QMenu::triggered, menu, [](QAction* chosen) {
                if (chosen->objectName() == QLatin1String("WindowArray") && Framework::MenuItems::Index(chosen) > 0)
                    Dispatch(chosen);
            }));
        }
        for (QAction* item : menu->actions()) {
            if (QMenu* sub = item->menu())
                s.connections.append(QObject::connect(sub, &QMenu::aboutToShow, sub, [] { EnableMenuItems(); }));
        }
    }
    s.connections.append(QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] { QueuePass(); }));
    s.carrier = new ShortcutCarrier(qApp);
    qApp->installEventFilter(s.carrier);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            QEvent show(QEvent::Show);
            s.carrier->eventFilter(window, &show);
        }
    }
    EnableMenuItems();
}

} // namespace MenuCommands
