#pragma once
// Text forms of values used across the program.
#include <QString>
#include <cstdint>

class QLabel;
class QObject;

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

// Whether the object's class, or one of its base classes, has this name
// (compared as the framework compares text: case does not matter). The name
// is the class's full name, namespace included. False for no object.
bool ControlClassMatchesVDL(const QObject* control, const QString& className);

} // namespace UniversalExtension
