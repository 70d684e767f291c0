#pragma once
// The library's combo box with whole-text undo and a context menu of its
// own: Undo, Cut, Copy, Paste, Delete, Select All and the Speech submenu.
// Every change of text that differs from the last text seen (letter case
// ignored) appends a snapshot; the history has no limit, and there is no
// redo. The box keeps everything of ComboBoxBugFix: change events at the
// latest at a loss of focus, the focus on a press, completion by prefix.
//
// The menu opens on a right-button press (or Qt's context-menu request from
// the keyboard); the press does not reach the box's user.
#include <QMenu>

#include "ui/controls/ComboBoxBugFix.h"

class ComboBoxUndo : public ComboBoxBugFix {
    Q_OBJECT
public:
    explicit ComboBoxUndo(QWidget* parent = nullptr);

    // Empties the history and makes the current text its only snapshot and
    // the last text seen.
    Q_INVOKABLE void ResetHistory();

    // Appends the box's menu items to the menu, enabled as the box's state
    // allows.
    virtual void PopulateBase(QMenu* base);
    // Carries out the command the item's text names (letter case ignored).
    virtual void HandleItem(const QAction* item);

protected:
    // The history, then Open.
    void RaiseOpen() override;
    // A snapshot, the last-seen text, then TextChanged.
    void RaiseTextChanged() override;
    // A right-button press shows the box's menu and is consumed; any other
    // press goes on to the box. Neither reaches the user.
    bool RaiseMouseDown(std::int32_t x, std::int32_t y) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UndoAction();
    void ShowMenu(const QPoint& globalPosition);

    QStringList undoString;
    bool Undoing = false;
    QString sLastText;
    // The menu a right press showed; the context-menu request Qt sends
    // after that same press shows none.
    bool mMenuShownByPress = false;
};
