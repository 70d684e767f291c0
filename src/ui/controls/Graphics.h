#pragma once
// The drawing object that custom-drawn controls paint with: a painter over
// an area of Width by Height points, a current colour and the text settings.
// Positions and sizes are in points; on a screen of scale 2 every point is
// two device pixels, so a line drawn here is one point thick there too.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/system/Clock.h"

class QPainter;

namespace Framework {

class Graphics {
public:
    // The painter must outlive the object; (0, 0) is the painter's origin.
    Graphics(QPainter* painter, int width, int height);

    QPainter* Painter() const { return mPainter; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // The whole-number scale of what is painted on: 2 for double-size
    // pixels, else 1.
    int BackingScale() const;

    QColor ForeColor = Qt::black;
    // "System" (or empty) and "SmallSystem" are the desktop's fonts, 13 and
    // 11 pixels at size 0; any other name is a font family (13 pixels at 0).
    QString TextFont = QStringLiteral("System");
    double TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    QFont Font() const;
    int TextHeight() const;
    int TextAscent() const;
    double StringWidth(const QString& text) const;
    // Height of the text wrapped at wrapWidth points.
    int StringHeight(const QString& text, int wrapWidth) const;

    // Text in ForeColor with the left end of its baseline at (x, y). With a
    // wrap width above 0 it is wrapped there, or with condense kept to one
    // line shortened to fit.
    void DrawString(const QString& text, int x, int y, int wrapWidth = 0, bool condense = false);
    // A line one point thick covering both end points.
    void DrawLine(int x1, int y1, int x2, int y2);
    void FillRect(int x, int y, int width, int height);
    // Rounded rectangles: arcWidth and arcHeight are the corner ovals' sizes.
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    // The outline, one point thick, inside the rectangle.
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void FillPolygon(const QList<QPoint>& points);

private:
    QPainter* mPainter;
    int mWidth;
    int mHeight;
};

// The font a control's font name and size stand for.
QFont ControlFont(const QString& name, double size, bool bold = false, bool italic = false,
                  bool underline = false);

// The whole-number scale of what the painter paints on.
int BackingScale(const QPainter* painter);

// Sixtieths of a second on the clock, the fraction dropped; a null clock
// reads the program's current one.
std::int64_t TicksOf(const std::shared_ptr<Clock>& clock);

} // namespace Framework
