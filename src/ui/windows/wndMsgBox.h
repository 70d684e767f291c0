#pragma once
// The two message windows: the application icon on the left, a bold
// headline and an explanation to its right, one OK button at the bottom
// right. wndMsgBox is an ordinary window that its caller leaves on screen;
// wndMsgBoxModal blocks until it is dismissed. OK is the default button:
// Return and Enter press it; being the only answer, so does Escape. Texts are plain text,
// selectable and copyable, never edited. Neither window is listed in the
// Window menu. Only ShowMsgBoxVDL (the message-box call) makes them.
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "support/GlobalMethods.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/windows/WindowVDL.h"

// What the two windows share: settings but the frame type and close box,
// the four controls and the dismissing.
class MsgBoxWindowVDL : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QLabel* lblHeader() const { return mHeader; }
    QLabel* lblDescription() const { return mDescription; }
    QPushButton* btnDismiss() const { return mDismiss; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    // Open: the window leaves the Window menu.
    void RaiseOpen() override;
    void btnDismiss_Action();
    // Return, Enter and Escape press OK wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ApplicationIconCanvas* mAppIcon = nullptr;
    QLabel* mHeader = nullptr;
    QLabel* mDescription = nullptr;
    QPushButton* mDismiss = nullptr;
};

class wndMsgBox : public MsgBoxWindowVDL {
    Q_OBJECT
public:
    using MsgBoxWindowVDL::MsgBoxWindowVDL;
    // Shown through the window base's Show with its bring-forward flag set.
    void Show() override;

protected:
    void Layout() override;
};

class wndMsgBoxModal : public MsgBoxWindowVDL {
    Q_OBJECT
public:
    using MsgBoxWindowVDL::MsgBoxWindowVDL;

protected:
    void Layout() override;
};

// Where the message-box call puts the controls for texts that need the
// given heights (the headline's counts only when there is one).
struct MsgBoxGeometry {
    bool headerVisible = true;
    std::int32_t headerHeight = 0;
    std::int32_t descriptionTop = 0;
    std::int32_t descriptionHeight = 0;
    std::int32_t buttonTop = 0;
    std::int32_t windowHeight = 0;
};
MsgBoxGeometry LayoutMsgBoxVDL(bool hasHeadline, std::int32_t headlineHeight, std::int32_t explanationHeight);

// Makes a message window (modal or not), fills and sizes it for the texts
// and shows it: the modal one returns when it is dismissed, the other at
// once. An empty headline is hidden.
void ShowMsgBoxVDL(const QString& headline, const QString& explanation, bool modal);

// The window work of the app-wide commands, done with the standard dialogs:
// message boxes, the About window and the Window menu. The preferences
// window belongs to the application, which extends this class for it.
class StandardWindowCommands : public GlobalMethods::WindowCommands {
public:
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override;
    void ShowAboutWindow() override;
    // Nothing here: there is no preferences window at this level.
    void ShowPreferencesWindow() override {}
    void RebuildWindowMenu() override;
};
