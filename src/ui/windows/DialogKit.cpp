/*
 * Builds dialog controls, fits labels to their texts and maps keys to button clicks. The makers
 * create a control under its parent, which then owns it, and pass it through Place for its name,
 * font and rectangle; labels get their look before that and their text after. The fitting
 * functions measure with the label's present font, text and geometry, so they belong after those
 * are set. The key functions return whether the key was used up, so that the caller can pass on
 * the rest.
 */
#include "DialogKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/controls/PopupMenuVDL.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/windows/WindowPlacement.h"

namespace DialogKit {

// --- Fonts ---

namespace {

constexpr int kSystemSize = 13;
constexpr int kSmallSystemSize = 11;

} // namespace

// The family stays that of the application's font; the name only selects the standard size, and
// any name other than SmallSystem gets the System one.
QFont Font(const QString& name, double size, bool bold) {
    QFont font = QGuiApplication::font();
    const bool small = name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    const int standard = small ? kSmallSystemSize : kSystemSize;
    // Zero or a negative size takes the standard one. Others are rounded to whole pixels and kept
    // at 1 or more, since Qt accepts no pixel size of 0: 11.5 becomes 12, 0.3 becomes 1.
    font.setPixelSize(size > 0 ? std::max(1, static_cast<int>(std::lround(size))) : standard);
    font.setBold(bold);
    return font;
}

QFont Font(const FontRole& role) {
    return Font(QLatin1String(role.name), role.size, role.bold);
}

void ApplyFont(QWidget* control, const QString& name, double size, bool bold) {
    control->setFont(Font(name, size, bold));
    control->setProperty("TextFont", name);
    // The size is noted as given, so the standard size stays 0 rather than 13 or 11; the label
    // tolerance in the control checks applies only to 0.
    control->setProperty("TextSize", size);
}

void ApplyFont(QWidget* control, const FontRole& role) {
    // A role without a name also leaves both properties unset.
    if (role.name) ApplyFont(control, QLatin1String(role.name), role.size, role.bold);
}

// --- Labels ---

void SetLook(QLabel* label, const LabelLook& look) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(look.wrap);
    label->setAlignment(look.alignment | Qt::AlignTop);
    label->setTextInteractionFlags(look.selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // A disabled label keeps the desktop's greyed text.
    QPalette palette = label->palette();
    // The colour is set group by group because setColor without a group would change the disabled
    // one too.
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

namespace {

// The label's rectangle less its margins, where the text is drawn.
QSize LabelTextRoom(const QLabel* label) {
    // QLabel keeps this margin apart from its contents rectangle, so it has to be taken off
    // separately.
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m).size();
}

// What frame and margins take up in each direction; added to a text size it gives the label size
// needed. With a margin of 2 and no frame that is 4 pixels each way.
QSize LabelMargins(const QLabel* label) {
    return label->size() - LabelTextRoom(label);
}

} // namespace

QSize NeededSize(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    int flags = Qt::TextExpandTabs;
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    // Without wrapping the width is practically unlimited, so lines end only at the breaks in the
    // text itself.
    const int across = label->wordWrap() ? LabelTextRoom(label).width() : QWIDGETSIZE_MAX;
    return metrics.boundingRect(QRect(0, 0, across, QWIDGETSIZE_MAX), flags, label->text()).size();
}

void WidenToText(QLabel* label, int left, int right) {
    const int width = NeededSize(label).width() + LabelMargins(label).width();
    QRect place = label->geometry();
    if (width <= place.width()) return;
    // Resolves the alignment for the layout direction: in a right-to-left layout a label set to
    // AlignLeft shows its text at the right and must grow to the left.
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int more = width - place.width();
    if (alignment & Qt::AlignRight) {
        place.setLeft(place.left() - more);
    } else if (alignment & Qt::AlignHCenter) {
        // An odd pixel goes to the right: 5 more pixels move the left edge by 2 and the right edge
        // by 3.
        place.adjust(-more / 2, 0, more - more / 2, 0);
    } else {
        place.setRight(place.right() + more);
    }
    // Growth cut off at one limit is not made up on the other side, so the text may still not fit.
    // As QRect counts, right is the last column the label may cover, not the one after it.
    place.setLeft(std::max(place.left(), left));
    place.setRight(std::min(place.right(), right));
    label->setGeometry(place);
}

// For a wrapping label the height depends on the present width, so any change of width has to come
// first. The top edge stays where it is, and an answer of 0 means the label was already tall
// enough.
int DeepenToText(QLabel* label) {
    const int height = NeededSize(label).height() + LabelMargins(label).height();
    const int more = std::max(0, height - label->height());
    if (more > 0) label->resize(label->width(), height);
    return more;
}

// --- The makers ---

void Place(QWidget* control, const char* name, const QRect& place, const FontRole& font) {
    control->setObjectName(QLatin1String(name));
    ApplyFont(control, font);
    control->setGeometry(place);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& place,
              const FontRole& font, const LabelLook& look) {
    return OwnLabel(new QLabel(parent), name, text, place, font, look);
}

TextFieldUndo* Field(QWidget* parent, const char* name, const QString& text, const QRect& place,
                     const FontRole& font) {
    auto* field = new TextFieldUndo(text, parent);
    Place(field, name, place, font);
    return field;
}

TextAreaUndo* Area(QWidget* parent, const char* name, const QString& text, const QRect& place,
                   const FontRole& font) {
    auto* area = new TextAreaUndo(parent);
    Place(area, name, place, font);
    // An empty text causes no SetText call, leaving the new area as its constructor made it.
    if (!text.isEmpty()) area->SetText(text);
    return area;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, const QRect& place,
                 const FontRole& font) {
    auto* box = new QCheckBox(text, parent);
    Place(box, name, place, font);
    return box;
}

PopupMenuVDL* Popup(QWidget* parent, const char* name, const QRect& place, const FontRole& font) {
    auto* popup = new PopupMenuVDL(parent);
    Place(popup, name, place, font);
    return popup;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QRect& place,
                    const FontRole& font) {
    auto* button = new QPushButton(text, parent);
    Place(button, name, place, font);
    // In a QDialog, Qt makes push buttons auto-default, which would let Return press whichever has
    // the focus. Turning this off leaves Return to the key functions below.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// --- The default and cancel keys ---

bool PressDefault(const QKeyEvent* event, QPushButton* button) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which must not count as a held modifier here.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || others != Qt::NoModifier || !button || !button->isEnabled()) return false;
    button->click();
    return true;
}

namespace {

// Escape with no modifier.
bool IsEscape(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

} // namespace

// Return and Enter are tried first; Escape then clicks the same button, under the same condition
// that it exists and is enabled.
bool PressOnlyAnswer(const QKeyEvent* event, QPushButton* button) {
    if (PressDefault(event, button)) return true;
    if (!IsEscape(event) || !button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool PressDefaultOrCancel(const QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton) {
    if (PressDefault(event, defaultButton)) return true;
    // Without a cancel button Escape is reported as unused, so the caller can still handle it.
    if (!IsEscape(event) || !cancelButton) return false;
    cancelButton->click();
    return true;
}

// --- Placement ---

void CentreOnParentScreen(QWidget* window) {
    const QWidget* parent = QApplication::activeWindow();
    // A window that is itself the active one says nothing about where it was opened from, so it
    // goes to the main screen as well.
    QScreen* screen = parent && parent != window ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const WindowPlacement::Screen area{screen->geometry(), screen->availableGeometry()};
    // The position is worked out from the window's present size, so the window must have its final
    // size before this call.
    window->move(WindowPlacement::CenterOnScreen(area, window->size()));
}

} // namespace DialogKit
