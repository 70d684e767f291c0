#pragma once
// One segment of a thin bar of small gradient buttons along the foot of a
// list or pane. Its flags choose its kind: a plain segment (a label that
// passes the mouse on), a push button (IsButton: pressed look while held,
// Action on a release over itself), a popup button (IsPopupButton: a small
// arrow near its right end) or a resizer handle (IsResizerHandle: the
// resizer picture, a splitter cursor, and RequestNewPosition while dragged,
// which its users apply). A second press within 30 ticks of the one before
// reports DoubleClick; of three quick presses only the second does.
// Repaints never erase first: the gradient covers the whole segment.
#include <QColor>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "platform/system/Clock.h"
#include "ui/controls/CanvasVDL.h"

class UtilityButtonBar : public CanvasVDL {
    Q_OBJECT
public:
    explicit UtilityButtonBar(QWidget* parent = nullptr);

    // The clock the double-click detector reads; nullptr for the program's.
    void SetClock(std::shared_ptr<Framework::Clock> clock) { mClock = std::move(clock); }

    QString TextFont;
    std::int32_t TextSize = 0;
    bool IsButton = false;
    bool HasLeftBorder = false;
    bool HasBottomBorder = false;
    bool HasRightBorder = false;
    bool IsPopupButton = false;
    QVariant CaptionTag;
    bool HasTopBorder = false;
    bool IsResizerHandle = false;

    QString Caption() const { return mCaption; }
    void SetCaption(const QString& caption);
    bool TextItalic() const { return mTextItalic; }
    void SetTextItalic(bool value);
    bool TextUnderline() const { return mTextUnderline; }
    void SetTextUnderline(bool value);
    bool TextBold() const { return mTextBold; }
    void SetTextBold(bool value);
    // Repaints only when the value changes.
    bool DrawPressed() const { return mDrawPressed; }
    void SetDrawPressed(bool value);
    // 1 aligns the caption left, any other value centres it; shows at the
    // next repaint.
    std::int32_t CaptionAlignment() const { return mCaptionAlignment; }
    void SetCaptionAlignment(std::int32_t value) { mCaptionAlignment = value; }
    // Shows at the next repaint.
    QColor BorderColor() const { return mBorderColor; }
    void SetBorderColor(const QColor& value) { mBorderColor = value; }
    PictureVDLPtr Icon() const { return mIcon; }
    void SetIcon(PictureVDLPtr icon);

    // A push button raises Action (0, 0); any other kind does nothing.
    virtual void Push();

signals:
    void Action(int x, int y);
    // Asked at every paint while Icon is not set (not on a resizer handle).
    void ProvideIcons(PictureVDLPtr& icon);
    void MouseDown(int x, int y, bool& handled);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);
    // A proposed new Top (a bar wider than tall) or Left, in its holder's coordinates.
    void RequestNewPosition(std::int32_t position);
    void DoubleClick(int x, int y);

protected:
    using CanvasVDL::Event_Paint;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_Paint(Framework::Graphics& g) override;
    void Event_Open() override;
    void Event_MouseUp(int x, int y) override;

private:
    bool Inside(int x, int y) const;
    bool WiderThanTall() const { return height() < width(); }

    QString mCaption;
    bool MousePressed = false;
    bool MouseIn = false;
    std::int32_t mCaptionAlignment = 0;
    PictureVDLPtr pIcon;
    PictureVDLPtr pIconDisabled;
    std::int32_t xMouseDown = 0;
    std::int32_t yMouseDown = 0;
    std::int32_t iDownMode = 0;
    double lastClickTicks = 0;
    bool mTextItalic = false;
    bool mTextBold = false;
    bool mTextUnderline = false;
    bool mDrawPressed = false;
    QColor mBorderColor = Qt::black;
    PictureVDLPtr mIcon;
    std::shared_ptr<Framework::Clock> mClock;
};
