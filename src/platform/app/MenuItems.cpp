/*
 * Finds menu actions by object name and keeps arrays of actions that share one name. The
 * registered action is element 0 and its installed clones follow from 1. InstallClone needs the
 * first element registered, as it places the clone in the menus that hold it.
 */
#include "MenuItems.h"

#include <QHash>
#include <QMenu>
#include <QPointer>

#include "platform/app/ProcessState.h"

namespace Framework::MenuItems {
namespace {

struct MenuItemsState {
    // Guarded pointers: an action deleted with its menu bar reads as absent.
    QHash<QString, QPointer<QAction>> items;
    // The installed clones of each item array, in order (element 1 first).
    QHash<QString, QList<QPointer<QAction>>> clones;
};

MenuItemsState& S() { return ProcessState::Get<MenuItemsState>(); }

QList<QPointer<QAction>>& Clones(const QString& name) {
    QList<QPointer<QAction>>& clones = S().clones[name];
    // Deleted clones are dropped on each access, so the later ones move down an index.
    clones.removeIf([](const QPointer<QAction>& a) { return a.isNull(); });
    return clones;
}

} // namespace

void Register(QAction* action) {
    if (!action || action->objectName().isEmpty()) return;
    // A second action with the same name replaces the first.
    S().items.insert(action->objectName(), action);
}

QAction* Item(const QString& name) { return S().items.value(name).data(); }

QAction* Item(const QString& name, int index) {
    if (index == 0) return Item(name);
    if (index < 0) return nullptr;
    // Clone 1 is at list position 0; an index past the end gives null.
    return Clones(name).value(index - 1).data();
}

int Index(const QAction* item) {
    if (!item) return -1;
    const QString name = item->objectName();
    if (Item(name) == item) return 0;
    const QList<QPointer<QAction>>& clones = Clones(name);
    for (qsizetype i = 0; i < clones.size(); ++i) {
        if (clones.at(i) == item) return static_cast<int>(i) + 1;
    }
    return -1;
}

QList<QAction*> Elements(const QString& name) {
    QList<QAction*> elements;
    QAction* first = Item(name);
    if (!first) return elements;
    elements.append(first);
    for (const QPointer<QAction>& clone : Clones(name)) elements.append(clone.data());
    return elements;
}

void InstallClone(QAction* item) {
    if (!item) return;
    const QString name = item->objectName();
    QAction* first = Item(name);
    // Skips the original itself and clones already installed, so no action is listed twice.
    if (!first || first == item || Index(item) > 0) return;
    const QList<QAction*> before = Elements(name);
    for (QObject* holder : first->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(holder);
        if (!menu) continue;
        // After the array's last element in this menu.
        const QList<QAction*> actions = menu->actions();
        qsizetype last = -1;
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (before.contains(actions.at(i))) last = i;
        }
        // With the array at positions 1 and 2, the clone goes before the action at 3. If nothing
        // follows, the null makes it the last entry.
        menu->insertAction(actions.value(last + 1, nullptr), item);
    }
    Clones(name).append(item);
}

void RemoveClone(QAction* item) {
    if (!item || Index(item) <= 0) return;
    // Later clones move down by one. The action is taken out of its widgets but not deleted.
    Clones(item->objectName()).removeAll(item);
    for (QObject* holder : item->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder)) widget->removeAction(item);
    }
}

} // namespace Framework::MenuItems
