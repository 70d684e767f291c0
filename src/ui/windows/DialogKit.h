#pragma once
// The dialog control kit: every window makes its labels, fields, areas,
// check boxes, popup menus, canvases and push buttons here, each from its
// parent, name, text, rectangle and font role, so a control is made the
// same way in every window. Also the dialog fonts, the fitting of a label
// to its text, the default and cancel keys, and where a new dialog appears.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <concepts>

class CanvasVDL;
class PopupMenuVDL;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;
class TextAreaUndo;
class TextFieldUndo;

namespace DialogKit {

// --- Fonts ---

// The framework's two dialog fonts: "System", the desktop's regular font
// (13 pixels by default), and "SmallSystem", its small form (11 pixels).
// Sizes are pixel sizes; 0 is the font's standard size. A role without a
// name gives the control no font of its own: it keeps its parent's.
struct FontRole {
    const char* name = nullptr;
    double size = 0;
    bool bold = false;

    constexpr FontRole Sized(double pixels) const { return {name, pixels, bold}; }
    constexpr FontRole Bold() const { return {name, size, true}; }
};

inline constexpr FontRole System{"System"};
inline constexpr FontRole SmallSystem{"SmallSystem"};
inline constexpr FontRole ParentFont{};

QFont Font(const QString& name, double size, bool bold);
QFont Font(const FontRole& role);

// Gives the control the font and notes its framework name and size (the
// "TextFont" and "TextSize" properties), which the control checks read.
void ApplyFont(QWidget* control, const QString& name, double size = 0, bool bold = false);
void ApplyFont(QWidget* control, const FontRole& role);

// --- Labels ---

// How a label shows its text. Texts may come from outside (file names,
// server replies), so they are plain text, never markup: no formatting is
// applied and no picture or link is loaded. Black, as the dialogs lay them
// out, and greyed while disabled. The text starts at the top of the label,
// in the alignment given; it is wrapped at the label's width when wrap is
// set, and selectable and copyable (never edited) when selectable is.
struct LabelLook {
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wrap = true;
    bool selectable = false;
};

void SetLook(QLabel* label, const LabelLook& look);

// The room the label's text needs in its font: broken at word boundaries to
// the label's width where the label wraps, its lines as they stand where it
// does not.
QSize NeededSize(const QLabel* label);

// A dialog's layout gives its labels the room their texts took in the fonts
// it was drawn for; the desktop's fonts may need more. These give it.

// Widens a one-line label to its text, away from the side it is aligned to:
// a right-aligned label grows to the left, a centred one both ways, any
// other to the right; never past left or right (its parent's coordinates).
void WidenToText(QLabel* label, int left, int right);
// Makes a label as tall as its text needs at its width (never shorter than
// it is); answers by how many pixels it grew.
int DeepenToText(QLabel* label);

// --- The makers ---

// Names the control, gives it its font and puts it at its place.
void Place(QWidget* control, const char* name, const QRect& place, const FontRole& font);

// A label with the look, the font and the text.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& place,
              const FontRole& font, const LabelLook& look = {});
// The same for a label of the window's own class, made by the caller.
template <std::derived_from<QLabel> L>
L* OwnLabel(L* label, const char* name, const QString& text, const QRect& place, const FontRole& font,
            const LabelLook& look = {}) {
    SetLook(label, look);
    Place(label, name, place, font);
    label->setText(text);
    return label;
}

// An undoable single-line field holding the text.
TextFieldUndo* Field(QWidget* parent, const char* name, const QString& text, const QRect& place,
                     const FontRole& font);
// An undoable text area; the text, where there is one, is set last.
TextAreaUndo* Area(QWidget* parent, const char* name, const QString& text, const QRect& place,
                   const FontRole& font);
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 const FontRole& font);
PopupMenuVDL* Popup(QWidget* parent, const char* name, const QRect& place, const FontRole& font);

// A custom-drawn control (a CanvasVDL, or a class of its own): it never
// takes the keyboard focus.
template <std::derived_from<CanvasVDL> C = CanvasVDL>
C* Canvas(QWidget* parent, const char* name, const QRect& place) {
    auto* canvas = new C(parent);
    Place(canvas, name, place, ParentFont);
    canvas->setFocusPolicy(Qt::NoFocus);
    return canvas;
}

// A push button. No key presses it unless the window makes it its default
// button (see the keys below).
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QRect& place,
                    const FontRole& font = System);

// --- The default and cancel keys ---

// A dialog's default button: Return and Enter press it wherever the focus
// is, as long as no modifier but the keypad's is held. True when it was
// pressed (the key is then used up).
bool PressDefault(const QKeyEvent* event, QPushButton* button);

// The one button of a dialog that offers no other answer (OK, Done): Return
// and Enter press it as above, and so does Escape, the desktop's key for
// leaving such a dialog. True when it was pressed.
bool PressOnlyAnswer(const QKeyEvent* event, QPushButton* button);

// Return presses the default button and Escape the cancel button, wherever
// the focus is in the window. True when a key pressed one of them.
bool PressDefaultOrCancel(const QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton);

// --- Placement ---

// Where a new dialog appears: centred on the screen of the window it was
// opened from (the active window), or on the main screen when none is active.
void CentreOnParentScreen(QWidget* window);

} // namespace DialogKit
