/*
 * Paints a bar and handles its mouse input, with public flags deciding whether it acts as a push
 * button, a resizer handle or a plain strip. A press records the grab point and whether it
 * completed a double click; drags read both to propose a new position, and a button's release
 * raises Action. IsButton comes before IsResizerHandle in the mouse handlers, but the cursor and
 * the icon depend on IsResizerHandle alone. Each paint looks up the icon afresh, then layers
 * background, arrow, icon, caption and borders in that order.
 */
#include "UtilityButtonBar.h"

#include <QImage>
#include <QPainter>

#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalImages.h"
#include "support/Pictures.h"

namespace {

// The gradient runs from first to second; rest fills the rows below it.
struct BarLook {
    QRgb first, second, rest;
};
constexpr BarLook kNormalBar{0xFEFEFE, 0xF6F6F6, 0xEBEBEB};
constexpr BarLook kPressedBar{0xC5C5C5, 0xC1C1C1, 0xBABABA};
constexpr int kGradientRows = 10;
constexpr int kDoubleClickTicks = 30;

// The background, width by height points: ten gradient rows from row top,
// one colour below them. Made at one pixel a point and drawn enlarged, so
// every row covers its whole point on any screen.
QImage Background(int width, int height, int top, const BarLook& look) {
    QImage image(width, height, QImage::Format_RGB32);
    // With a top border the gradient starts at row 1, so row 0 stays white until Event_Paint draws
    // the border over it.
    image.fill(Qt::white);
    QPainter p(&image);
    UniversalExtension::PaintGradientVDL(&p, 0, kGradientRows - 1, top, QColor::fromRgb(look.first),
                                         QColor::fromRgb(look.second), -1, width);
    // Equal end colours make this a flat fill. With top = 1 it starts at row 11, just below
    // gradient rows 1 to 10.
    UniversalExtension::PaintGradientVDL(&p, top + kGradientRows, height - 1, 0, QColor::fromRgb(look.rest),
                                         QColor::fromRgb(look.rest), -1, width);
    return image;
}

} // namespace

UtilityButtonBar::UtilityButtonBar(QWidget* parent) : CanvasVDL(parent) {
    // Qt then doesn't clear the widget before a paint, so Event_Paint has to cover its whole area,
    // which the background image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void UtilityButtonBar::SetCaption(const QString& caption) {
    mCaption = caption;
    Invalidate(false);
}

void UtilityButtonBar::SetTextItalic(bool value) {
    mTextItalic = value;
    Invalidate(false);
}

void UtilityButtonBar::SetTextUnderline(bool value) {
    mTextUnderline = value;
    Invalidate(false);
}

void UtilityButtonBar::SetTextBold(bool value) {
    mTextBold = value;
    Invalidate(false);
}

void UtilityButtonBar::SetDrawPressed(bool value) {
    if (mDrawPressed == value) return;
    mDrawPressed = value;
    Invalidate(false);
}

void UtilityButtonBar::SetIcon(PictureVDLPtr icon) {
    mIcon = std::move(icon);
    Invalidate(false);
}

void UtilityButtonBar::Push() {
    if (IsButton) emit Action(0, 0);
}

bool UtilityButtonBar::Inside(int x, int y) const {
    return !(x < 0 || y < 0 || x > width() || y > height());
}

bool UtilityButtonBar::Event_MouseDown(int x, int y) {
    xMouseDown = x;
    yMouseDown = y;
    // A press that completes a double click can't begin another. After a single press at tick 100,
    // one at 125 is a double click, one at 150 is single again, and one at 170 is a double click.
    const bool completesDoubleClick =
        double(Framework::TicksOf(mClock)) <= lastClickTicks + kDoubleClickTicks && iDownMode == 0;
    lastClickTicks = double(Framework::TicksOf(mClock));
    if (completesDoubleClick) emit DoubleClick(x, y);
    iDownMode = completesDoubleClick ? 1 : 0;

    bool handled = false;
    if (IsButton) {
        MousePressed = true;
        MouseIn = true;
        repaint();
        emit MouseDown(x, y, handled);
        // A button claims the press whatever the slots put in handled; below, that value counts
        // unless the bar is a resizer handle.
        return true;
    }
    emit MouseDown(x, y, handled);
    return IsResizerHandle || handled;
}

void UtilityButtonBar::Event_MouseDrag(int x, int y) {
    if (IsButton) {
        MouseIn = Inside(x, y);
        repaint();
    } else if (IsResizerHandle && iDownMode == 0) {
        // Keeps the point where the handle was grabbed under the mouse.
        const QPoint inWindow = mapTo(window(), QPoint(x, y));
        // A wide bar moves up and down, a tall one sideways. Window coordinates are used because
        // the bar's own shift as it moves. Grabbed at y = 3 and dragged to window row 203, it asks
        // for 200; the bar doesn't move itself here.
        if (WiderThanTall()) {
            const std::int32_t proposed = inWindow.y() - yMouseDown;
            if (proposed != this->y()) emit RequestNewPosition(proposed);
        } else {
            const std::int32_t proposed = inWindow.x() - xMouseDown;
            if (proposed != this->x()) emit RequestNewPosition(proposed);
        }
    }
    emit MouseDrag(x, y);
}

void UtilityButtonBar::Event_MouseUp(int x, int y) {
    if (!IsButton) {
        emit MouseUp(x, y);
        return;
    }
    MousePressed = false;
    MouseIn = Inside(x, y);
    repaint();
    // The released look and MouseUp come before Action, so slots of Action run when the press is
    // already over.
    emit MouseUp(x, y);
    if (MouseIn) emit Action(x, y);
}

void UtilityButtonBar::Event_Open() {
    // The cursor is chosen once, on opening, so IsResizerHandle and the bar's shape must be
    // settled by then.
    if (IsResizerHandle) setCursor(WiderThanTall() ? Qt::SplitVCursor : Qt::SplitHCursor);
    CanvasVDL::Event_Open();
}

void UtilityButtonBar::Event_Paint(Framework::Graphics& g) {
    if (IsResizerHandle) {
        pIcon = PictureVDL::FromSources(Pictures::picBorderlessResizer, Pictures::picBorderlessResizer2x);
    } else {
        pIcon = mIcon;
        // Asked at every paint while SetIcon has supplied none. If pIcon is still null afterwards,
        // the bar is drawn without an icon.
        if (!pIcon) emit ProvideIcons(pIcon);
    }
    // Faded only when drawn; a member the icon lacks stays absent rather than failing the paint.
    pIconDisabled = pIcon ? PictureVDL::FromSources(
                                GlobalImages::MakeDisabledSourceVDL([icon = pIcon] { return icon->Pic(); }, false),
                                GlobalImages::MakeDisabledSourceVDL([icon = pIcon] { return icon->Pic2x(); }, false))
                          : nullptr;
    const int W = g.Width();
    const int H = g.Height();
    if (!g.Painter() || W < 1 || H < 1) return;

    g.TextFont = TextFont;
    g.TextSize = TextSize;
    g.Bold = mTextBold;
    g.Italic = mTextItalic;
    g.Underline = mTextUnderline;
    const bool pressed = (MouseIn && MousePressed) || mDrawPressed;
    const int t = HasTopBorder ? 1 : 0;
    g.Painter()->drawImage(QRect(0, 0, W, H), Background(W, H, t, pressed ? kPressedBar : kNormalBar));

    if (IsPopupButton) {
        // For W = 100 and H = 24 the arrow has corners (86, 11), (92, 11) and (89, 14), pointing
        // down.
        const int m = Framework::ToInt32(H / 2.0 - 1);
        g.ForeColor = Qt::black;
        g.FillPolygon({QPoint(W - 14, m), QPoint(W - 8, m), QPoint(W - 11, m + 3)});
    }

    const bool activeEnabled = isActiveWindow() && isEnabled();
    g.ForeColor = activeEnabled ? palette().color(QPalette::Active, QPalette::WindowText)
                                : palette().color(QPalette::Disabled, QPalette::WindowText);
    // A top border alone takes a row from the top, so the text is centred in what remains: with H
    // = 25, text height 14 and ascent 11, the baseline is 17 instead of 16.5.
    const int shift = HasTopBorder && !HasBottomBorder ? 1 : 0;
    const int b = Framework::ToInt32((H + shift - g.TextHeight()) / 2.0 + g.TextAscent());

    // The right edge of an icon that shares the bar with a caption, 24 for one 16 wide. It stays 0
    // without an icon or a caption, and the caption positions below start from it.
    int e = 0;
    const PictureVDL* icon = activeEnabled ? pIcon.get() : pIconDisabled.get();
    if (icon && icon->Pic()) {
        const int w = icon->Pic()->Width();
        const int h = icon->Pic()->Height();
        int left = 8;
        if (mCaption.isEmpty()) {
            left = Framework::ToInt32((W - w) / 2.0);
        } else {
            e = 8 + w;
        }
        GlobalImages::DrawPictureVDL(g.Painter(), icon, left, Framework::ToInt32((H - h) / 2.0),
                                     g.BackingScale());
    }

    if (IsPopupButton) {
        g.DrawString(mCaption, e + 8, b, W - 14, true);
    } else if (!mCaption.isEmpty()) {
        if (mCaptionAlignment == 1) {
            // Without an icon, and with both side borders at W = 100, the caption starts at 13 and
            // gets 74 points.
            int x = e == 0 ? 12 : e + 4;
            int width = W - 24;
            if (HasLeftBorder) {
                x += 1;
                width -= 1;
            }
            if (HasRightBorder) width -= 1;
            if (width > 0) g.DrawString(mCaption, x, b, width, true);
        } else {
            // A single side border moves the centre one point away from itself; two borders, or
            // none, cancel out.
            const int l = HasLeftBorder == HasRightBorder ? 0 : HasLeftBorder ? 1 : -1;
            g.DrawString(mCaption, Framework::ToInt32(l + (W - g.StringWidth(mCaption)) / 2.0 + e), b, 0,
                         false);
        }
    }

    // Drawn last, so the background, icon and caption can't cover the borders.
    g.ForeColor = mBorderColor;
    if (HasTopBorder) g.DrawLine(0, 0, W - 1, 0);
    if (HasLeftBorder) g.DrawLine(0, 0, 0, H - 1);
    if (HasRightBorder) g.DrawLine(W - 1, 0, W - 1, H - 1);
    if (HasBottomBorder) g.DrawLine(0, H - 1, W - 1, H - 1);
}
