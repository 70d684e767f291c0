#pragma once
// The framework's text settings and text services of a picture's graphics:
// font name, pixel size, bold, italic, underline; measuring; drawing.
#include <QFont>
#include <QImage>
#include <QString>
#include <memory>

namespace Framework {

class TextGraphics {
public:
    // "System" and size 0 stand for the desktop's default font and size.
    QString TextFont = QStringLiteral("System");
    float TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    // The font these settings ask for. Sizes are pixel sizes; glyphs render
    // without subpixel colour so that a grey level is a coverage.
    QFont Font() const;

    double StringWidth(const QString& text) const;
    // Height of the text wrapped at wrapWidth pixels (one line at least).
    int StringHeight(const QString& text, int wrapWidth) const;
    int TextAscent() const;
    // The height of one line of text: ascent plus descent.
    int TextHeight() const;
    // 0 left to right, 1 right to left.
    int StringDirection(const QString& text) const;

    // Draws with the left end of the baseline at (x, y); a wrap width above 0
    // wraps there, or with condense shortens the text with an ellipsis.
    void DrawString(QImage& target, const QString& text, int x, int y, int wrapWidth, bool condense,
                    QRgb colour) const;

    static constexpr int kDefaultPixelSize = 12;

private:
    struct Resolved;
    // The font and its metrics, made again only when a setting changed.
    const Resolved& Current() const;
    mutable std::shared_ptr<Resolved> mResolved;
};

} // namespace Framework
