/*
 * Draws a push button from a few state flags and turns mouse input into Action. The setters store
 * a value and invalidate, while the mouse handlers keep MousePressed and MouseIn current and
 * repaint at once. Event_Paint first lets InitializeControl settle the height, then picks one of
 * two colour sets from the flags. Face supplies the background as an image in device pixels; the
 * outline and caption go over it in points.
 */
#include "TexturedButtonVDL.h"

#include <QImage>
#include <QPainter>

#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"

namespace {

// The shadow is the caption's, not the button's. The values have no alpha byte, which
// QColor::fromRgb ignores, so the colours come out opaque.
struct FaceLook {
    QRgb outline, topLine, first, last, shadow;
};
constexpr FaceLook kNormalFace{0x6A6A6A, 0xFFFFFE, 0xFDFEFD, 0xBBB9B9, 0xDCDCDC};
constexpr FaceLook kPressedFace{0x6A6A6A, 0x565456, 0x7A787A, 0xB2B3B3, 0xC5C5C5};
constexpr QRgb kDisabledText = 0x606060;
constexpr int kArc = 8;

// The face, width by height pixels: a top line and a gradient below it,
// shown only inside a rounded rectangle of arcs arc.
QImage Face(int width, int height, int arc, const FaceLook& look) {
    QImage face(width, height, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QImage shape(width, height, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The radii are half of arc: 8 gives corners of radius 4.
        p.drawRoundedRect(QRectF(0, 0, width, height), arc / 2.0, arc / 2.0, Qt::AbsoluteSize);
    }
    QPainter p(&face);
    p.setPen(QPen(QColor::fromRgb(look.topLine), 0));
    p.drawLine(0, 0, width - 1, 0);
    UniversalExtension::PaintGradientVDL(&p, 0, height - 2, 1, QColor::fromRgb(look.first),
                                         QColor::fromRgb(look.last), 0, -1);
    // DestinationIn keeps the face only where shape is opaque and fades it along the antialiased
    // corners, so it must follow all drawing of the face.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, shape);
    return face;
}

} // namespace

TexturedButtonVDL::TexturedButtonVDL(QWidget* parent) : CanvasVDL(parent) {}

void TexturedButtonVDL::SetCaption(const QString& caption) {
    mCaption = caption;
    Invalidate(false);
}

void TexturedButtonVDL::SetDrawPressed(bool value) {
    mDrawPressed = value;
    Invalidate(false);
}

void TexturedButtonVDL::SetTextBold(bool value) {
    mTextBold = value;
    Invalidate(true);
}

void TexturedButtonVDL::SetTextItalic(bool value) {
    mTextItalic = value;
    Invalidate(true);
}

void TexturedButtonVDL::SetTextUnderline(bool value) {
    mTextUnderline = value;
    Invalidate(true);
}

void TexturedButtonVDL::Push() {
    emit Action(0, 0);
}

void TexturedButtonVDL::InitializeControl() {
    // Each paint calls this, so the first answer has to stick: a button first painted 22 high
    // stays small when it grows later.
    if (HasInitialized) return;
    small_version = height() <= 22;
    HasInitialized = true;
}

bool TexturedButtonVDL::Outside(int x, int y) const {
    // The far edges count as inside: at width 80, x = 80 is inside and 81 is outside.
    return x < 0 || y < 0 || x > width() || y > height();
}

void TexturedButtonVDL::RepaintNow() {
    repaint();
}

bool TexturedButtonVDL::Event_MouseDown(int, int) {
    MousePressed = true;
    MouseIn = true;
    RepaintNow();
    return true;
}

void TexturedButtonVDL::Event_MouseDrag(int x, int y) {
    const bool outside = Outside(x, y);
    // Equal values mean the mouse has just crossed the edge, so other moves cost no repaint.
    if (outside == MouseIn) {
        MouseIn = !outside;
        RepaintNow();
    }
}

void TexturedButtonVDL::Event_MouseUp(int x, int y) {
    MousePressed = false;
    MouseIn = !Outside(x, y);
    // Painted before Action is raised, so a slow slot doesn't leave the button looking pressed.
    RepaintNow();
    if (MouseIn) emit Action(x, y);
}

void TexturedButtonVDL::Event_Paint(Framework::Graphics& g) {
    InitializeControl();
    if (!g.Painter() || g.Width() < 1 || g.Height() < 1) return;
    const int H = small_version ? 19 : 23;
    const FaceLook& look = (MouseIn && MousePressed) || mDrawPressed ? kPressedFace : kNormalFace;
    // isEnabled() is false also inside a disabled container.
    const bool enabled = isActiveWindow() && isEnabled();
    const int s = g.BackingScale();

    // At scale 2 a small button's face is 34 pixels high, shown in 17 points.
    g.Painter()->drawImage(QRect(0, 1, g.Width(), H - 2), Face(g.Width() * s, (H - 2) * s, kArc * s, look));
    g.ForeColor = QColor::fromRgb(look.outline);
    g.DrawRoundRect(0, 0, g.Width(), H, kArc, kArc);

    g.TextFont = small_version ? QStringLiteral("SmallSystem") : QStringLiteral("System");
    g.TextSize = 0;
    g.ForeColor =
        enabled ? palette().color(QPalette::Active, QPalette::ButtonText) : QColor::fromRgb(kDisabledText);
    const int y = Framework::ToInt32((H - g.TextHeight()) / 2.0 + g.TextAscent());
    if (mCaption.isEmpty()) return;
    g.Bold = mTextBold;
    g.Italic = mTextItalic;
    g.Underline = mTextUnderline;
    // At width 100 a caption 60 wide starts at 20; one 96 wide would start at 2, so it starts at 8
    // and gets 84.
    const int x = std::max(8, Framework::ToInt32((g.Width() - g.StringWidth(mCaption)) / 2.0));
    const int w = g.Width() - 16;
    if (w <= 0) return;
    const QColor text = g.ForeColor;
    g.ForeColor = QColor::fromRgb(look.shadow);
    // The shadow lies one point lower and is drawn first, so the caption covers it.
    if (enabled) g.DrawString(mCaption, x, y + 1, w, true);
    g.ForeColor = text;
    g.DrawString(mCaption, x, y, w, true);
}
