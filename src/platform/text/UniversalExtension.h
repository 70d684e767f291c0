#pragma once
// Text forms of values used across the program, and the helpers that
// measure labels, tell a window's scale and paint gradients.
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/text/TextEncoding.h"

class QLabel;
class QObject;
class QPainter;
class QWidget;

namespace UniversalExtension {

// A requested window geometry: a value counts only when its flag is set.
struct WindowDimensionsVDL {
    std::int32_t Top = 0;
    bool applyTop = false;
    std::int32_t Left = 0;
    bool applyLeft = false;
    std::int32_t Width = 0;
    bool applyWidth = false;
    std::int32_t Height = 0;
    bool applyHeight = false;
};

// "Yes" or "No".
QString ToEnglishVDL(bool value);

// A text of at least two characters: "00" for none, a leading "0" for one.
QString HexPadVDL(const QString& text);

// The integers as plain decimal digits (a minus sign for a negative value),
// joined with the separator; "" for none.
QString JoinIntegerArrayVDL(const QList<std::int32_t>& values, const QString& separator);

// The text split at every occurrence of the separator (n separators give
// n + 1 pieces, empty ones included), each piece read as the number it
// begins with (Framework::Val, 0 when it begins with none), its fraction
// dropped and held within 32 bits. "" gives no pieces.
QList<std::int32_t> SplitIntegerArrayVDL(const QString& text, const QString& separator);

// A URL-encoded text decoded and then made UTF-8 as EnsureUTF8EncodingVDL
// does for bytes of no known encoding.
QString DecodingFromURLVDL(const QString& text);

// The text made UTF-8, the program's one internal encoding. A text tagged
// UTF-8 is returned as it is, NUL characters kept. A text of another
// encoding is converted from it; an untagged one is first tagged with the
// first of UTF-8, UTF-16 little-endian, UTF-16 big-endian, UTF-16 by its
// mark, and the system's default that accepts its bytes (the default
// accepts any). In both of these cases NUL characters are removed.
Framework::TaggedText EnsureUTF8EncodingVDL(const Framework::TaggedText& text);

// An integer as text: with separators grouped in threes with ",", otherwise
// plain digits; a minus sign only when negative.
QString ToStringVDL(std::int32_t value, bool separators);

// A real number as text: a whole value without decimals (a minus sign only
// when negative); any other value with at least one digit before the point
// and at most four after it, trailing zeros and a trailing point dropped;
// with separators, thousands are grouped with ",".
QString ToStringVDL(double value, bool separators);

// Text made clean for the program: text here is always Unicode already, so
// only NUL characters are removed.
QString EnsureUTF8EncodingVDL(const QString& text);

// The height the label's text needs when wrapped at the label's present
// width in its own font, line spacing included; 0 for no text. Changes
// nothing.
std::int32_t GetBestHeightVDL(const QLabel* label);

// The scale of the window's pixels to its points: the device pixel ratio of
// the widget's top-level window (2 on a double-resolution screen, possibly
// a fraction such as 1.25); 1 for no widget.
float BackingScaleFactorVDL(const QWidget* window);

// Paints rows firstRow to lastRow (inclusive) as horizontal lines from
// (left, top + row) to (right, top + row), each in the colour whose hue,
// saturation and value lie row / lastRow of the way from the first colour to
// the second (the hue as a plain number, not round the colour circle). A
// right of -1 stands for the width of the painter's device. A lastRow of 0
// paints its one row in the second colour. Nothing for no painter.
void PaintGradientVDL(QPainter* g, std::int32_t firstRow, std::int32_t lastRow, std::int32_t top,
                      const QColor& firstColor, const QColor& secondColor, std::int32_t left, std::int32_t right);

// Whether the object's class, or one of its base classes, has this name
// (compared as the framework compares text: case does not matter). The name
// is the class's full name, namespace included. False for no object.
bool ControlClassMatchesVDL(const QObject* control, const QString& className);

} // namespace UniversalExtension
