#pragma once
// Toolbar buttons in one call, a group of toggle buttons pushed by name, and
// two states of a window's toolbar.
//
// A button is a QAction of the toolbar named after the button (objectName)
// with its caption as text, its tag as data and its style in the property
// "Style": 0 a plain button, 1 a separator, 2 a toggle button (checkable,
// Pushed is isChecked), 5 a flexible space that takes up the room left over.
// Actions without a style are not buttons of this kind and are left alone.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "support/PictureVDL.h"

class QAction;
class QToolBar;

namespace ToolbarExtension {

inline constexpr char kStyleProperty[] = "Style";
enum ButtonStyle : std::int32_t { PlainButton = 0, Separator = 1, ToggleButton = 2, FlexibleSpace = 5 };

// The member of the pair a toolbar button shows at the backing scale
// factor: Pic2x at exactly 2, Pic at any other factor.
Framework::PicturePtr ToolbarPictureVDL(const PictureVDL& pair, float backingScaleFactor);

// Appends a button. The icon is the pair's Pic2x when the window's backing
// scale factor is exactly 2, else its Pic (no icon when that member is
// absent; no pair leaves the icon alone). A toggle button on a system older
// than 10.7 (GlobalMethods::IsAtLeastOS(0x1070)) stays a plain button; a
// separator on one from 10.7 on becomes a flexible space. pushed counts only
// for a toggle button. No toolbar, or an icon on a toolbar that is in no
// window: Framework::NilObjectException. Answers the button.
QAction* AddButtonVDL(QToolBar* toolbar, const QString& name, const QString& caption, const QVariant& tag,
                      const PictureVDL* icon, std::int32_t style, bool enabled, bool pushed);

// Pushes (or releases, for false) the toggle buttons called name (letter
// case ignored) and releases every other toggle button. When no toggle
// button has the name, the system log gets "Failed to push toolbar button
// with name: " and the name. No toolbar: Framework::NilObjectException.
void SetPushedByNameVDL(QToolBar* toolbar, const QString& name, bool pushed);

// Whether the user may rearrange the window's toolbar: never here. No
// toolbar, or one in no window: Framework::NilObjectException.
bool IsCustomizableVDL(const QToolBar* toolbar);
// Whether the toolbar is shown in its window (also before the window is).
// No toolbar, or one in no window: Framework::NilObjectException.
bool VisibleVDL(const QToolBar* toolbar);

} // namespace ToolbarExtension
