#pragma once
// A push button drawn in code: a face with a vertical gradient inside a dark
// grey rounded outline, 23 points high (19 for the small look, chosen once,
// at the first paint, for a button laid out 22 high or less), with a centred
// caption. The pressed look shows while a press that began on the button is
// held inside it; a release inside raises Action with the release point.
// The button draws from its top and leaves rows below its height unpainted;
// its drawing raises no Paint event.
#include <QString>

#include "ui/controls/CanvasVDL.h"

class TexturedButtonVDL : public CanvasVDL {
    Q_OBJECT
public:
    explicit TexturedButtonVDL(QWidget* parent = nullptr);

    QString Caption() const { return mCaption; }
    void SetCaption(const QString& caption);
    // The pressed look regardless of the mouse; tracking is not changed.
    bool DrawPressed() const { return mDrawPressed; }
    void SetDrawPressed(bool value);
    bool TextBold() const { return mTextBold; }
    void SetTextBold(bool value);
    bool TextItalic() const { return mTextItalic; }
    void SetTextItalic(bool value);
    bool TextUnderline() const { return mTextUnderline; }
    void SetTextUnderline(bool value);

    // Raises Action (0, 0) at once, without a change of look.
    virtual void Push();
    // Chooses the size once: small when the button is 22 high or less.
    virtual void InitializeControl();

signals:
    void Action(int X, int Y);

protected:
    using CanvasVDL::Event_Paint;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(Framework::Graphics& g) override;

private:
    bool Outside(int x, int y) const;
    void RepaintNow();

    QString mCaption;
    bool MousePressed = false;
    bool MouseIn = false;
    bool HasInitialized = false;
    bool small_version = false;
    bool mDrawPressed = false;
    bool mTextBold = false;
    bool mTextItalic = false;
    bool mTextUnderline = false;
};
