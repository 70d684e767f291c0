#include "MenuItems.h"

#include <QHash>
#include <QPointer>

#include "platform/app/ProcessState.h"

namespace Framework::MenuItems {
namespace {

struct MenuItemsState {
    // Guarded pointers: an action deleted with its menu bar reads as absent.
    QHash<QString, QPointer<QAction>> items;
};

MenuItemsState& S() { return ProcessState::Get<MenuItemsState>(); }

} // namespace

void Register(QAction* action) {
    if (!action || action->objectName().isEmpty()) return;
    S().items.insert(action->objectName(), action);
}

QAction* Item(const QString& name) { return S().items.value(name).data(); }

} // namespace Framework::MenuItems
