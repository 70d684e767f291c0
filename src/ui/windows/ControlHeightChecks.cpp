// The control checks of WindowVDL: what a window or pane does with each of
// its controls when it opens.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <cmath>

#include "platform/input/Keyboard.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "platform/widgets/Canvas.h"
#include "support/GlobalMethods.h"
#include "ui/windows/WindowControls.h"
#include "ui/windows/WindowVDL.h"

namespace {

// The framework's font name of a control, as its layout recorded it.
QString TextFont(const QWidget* control) {
    // A control without the property, such as one that keeps its parent's font, is judged as
    // System.
    const QVariant font = control->property("TextFont");
    return font.isValid() ? font.toString() : QStringLiteral("System");
}

// A missing property converts to 0, the same value that stands for a font's standard size.
double TextSize(const QWidget* control) { return control->property("TextSize").toDouble(); }

bool FontIs(const QWidget* control, const char* name) {
    return TextFont(control).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The line height is a double so that the division keeps its fraction: 34 / 17.0 is 2 and passes,
// 40 / 17.0 is about 2.35 and fails. Two integers would give a whole quotient for any height.
bool IsWholeMultiple(int height, double line) { return height / line == std::floor(height / line); }

// The expected size from the table of standard sizes: the first row whose
// kind and condition hold; none leaves the control's own size.
void StandardSize(QWidget* control, std::int32_t& width, std::int32_t& height) {
    // Row order matters for combo boxes: an editable one is expected at 19 unless it is 20 high,
    // in which case it falls through to the general combo row, which expects 19 for SmallSystem
    // and 20 for other fonts.
    auto* combo = qobject_cast<QComboBox*>(control);
    if (qobject_cast<QPushButton*>(control) && FontIs(control, "SmallSystem")) {
        height = 19;
    } else if (auto* bevel = qobject_cast<QToolButton*>(control);
               bevel && FontIs(control, "SmallSystem") && !bevel->text().isEmpty()) {
        height = 20;
    } else if (combo && combo->isEditable() && control->height() != 20) {
        height = 19;
    } else if (qobject_cast<QSlider*>(control)) {
        height = 23;
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        height = UniversalExtension::GetBestHeightVDL(label);
    } else if (qobject_cast<QCheckBox*>(control)) {
        height = 20;
    } else if (combo) {
        height = FontIs(control, "SmallSystem") ? 19 : 20;
    } else if (qobject_cast<QRadioButton*>(control)) {
        height = 20;
    } else if (UniversalExtension::ControlClassMatchesVDL(control, QStringLiteral("HelpButtonVDL")) &&
               (control->height() != 24 || control->width() != 25)) {
        height = 24;
        width = 25;
    }
}

// A label as tall as a whole number of its font's lines passes.
bool LabelTolerance(const QWidget* label) {
    // Line heights are given here just for two fonts at their standard size, so a label with an
    // explicit size gets no tolerance.
    if (TextSize(label) != 0) return false;
    if (FontIs(label, "System")) return IsWholeMultiple(label->height(), 17.0);
    if (FontIs(label, "SmallSystem")) return IsWholeMultiple(label->height(), 14.0);
    return false;
}

void LogDeviation(const char* what, int is, int shouldBe, const QWidget* control, const QLabel* label) {
    // Location and object name go in through one arg call, so a percent sign with a digit in the
    // location is not mistaken for the name's marker.
    QString line = QStringLiteral("Invalid Control %1 (is: %2; should be: %3) on %4.%5")
                       .arg(QLatin1String(what))
                       .arg(is)
                       .arg(shouldBe)
                       .arg(WindowControls::Location(control).join(u'.'), control->objectName());
    if (label) line += QStringLiteral("; Contents: ") + label->text();
    Framework::SystemLog::Write(line);
}

} // namespace

void WindowVDL::AdjustControlHeightForWin32VDL(QWidget* control) { Q_UNUSED(control); }

// Answering false leaves width and height as passed in and sends the caller on to the table of
// standard sizes.
bool WindowVDL::GetBestControlRectVDL(QWidget* control, std::int32_t& width, std::int32_t& height) {
    Q_UNUSED(control);
    Q_UNUSED(width);
    Q_UNUSED(height);
    return false;
}

void WindowVDL::DebugCheckControlHeightsMacVDL(QWidget* control) {
    if (!GlobalMethods::DebuggingEnabledVDL()) return;
    if (!control) return;
    if (qobject_cast<Framework::Canvas*>(control) ||
        UniversalExtension::ControlClassMatchesVDL(control, QStringLiteral("ImageWell")))
        return;
    // Starting from the control's own size means that a control no row matches compares equal and
    // logs nothing.
    std::int32_t width = control->width();
    std::int32_t height = control->height();
    if (!GetBestControlRectVDL(control, width, height)) StandardSize(control, width, height);
    const auto* label = qobject_cast<const QLabel*>(control);
    // A label may differ from its best height if it holds whole lines: 51 pixels in standard
    // System is three lines of 17 and passes even when the text needs 34.
    if (control->height() != height && !(label && LabelTolerance(label))) {
        LogDeviation("Height", control->height(), height, control, label);
    }
    // Widths are compared only while the Option key is down; in the table, just the help button
    // row sets one.
    if (Framework::Keyboard::AsyncOptionKey() && control->width() != width) {
        LogDeviation("Width", control->width(), width, control, label);
    }
}
