#pragma once
// The Window menu's list of open windows. Every time the menu items are
// enabled the list is rebuilt from scratch: one entry per visible document
// (or textured) WindowVDL that wants to be listed, front to back, named by
// the window's title, tagged with its handle; the front window's entry is
// checked unless it is minimised. The entries are elements of the menu
// bar's "WindowArray" item array, whose element 0 (the design-time item) is
// hidden at the first rebuild.
#include <QAction>
#include <QList>
#include <QPointer>

// One entry of the list: installs itself in the menu bar as the next
// element of "WindowArray", with no text, no shortcut and no check mark, and
// leaves the menu when deleted.
class WindowArray : public QAction {
    Q_OBJECT
public:
    explicit WindowArray(QObject* parent = nullptr);
};

namespace WindowMenu {

// Rebuilds the list (see above).
void CreateWindowMenuEnable();

// The entries of the last rebuild, in the order they were made.
QList<QPointer<WindowArray>> xWindowMenuItems();
// Whether a rebuild has hidden the design-time item.
bool WindowMenuSetup();

} // namespace WindowMenu
