#pragma once
// The preferences window: a toolbar of page buttons over a page panel of
// the General settings, the Software Update pane, the Debug pane and an
// empty page shown only while the window changes its height between two
// pages. Every control writes its setting at once; there is no OK or Apply.
//
// At most one exists; Open makes it or brings the open one forward. Its
// pages are numbered from 0 as the panel's index: 0 General, 1 Software
// Update, 2 Debug, 3 empty. The window's content below the menu bar and the
// toolbar is as high as the page shown.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVariantAnimation>
#include <cstdint>

#include "app/EmbeddedControl.h"
#include "app/ccDebugSettings.h"
#include "online/ccSoftwareUpdate.h"
#include "support/OnlineCheckers.h"
#include "ui/controls/PopupMenuVDL.h"
#include "ui/windows/WindowVDL.h"

// The window's toolbar; Action carries the button chosen.
class toolPreferences : public QToolBar {
    Q_OBJECT
public:
    explicit toolPreferences(QWidget* parent = nullptr);
signals:
    void Action(QAction* item);
};

// The pane-change timer: made off, and nothing starts it.
class TimerChangePaneCheck : public QTimer {
    Q_OBJECT
public:
    using QTimer::QTimer;
    std::int32_t FinalWidth = 0;
    std::int32_t FinalHeight = 0;
    std::int32_t DestinationPanel = 0;
};

class wndPreferences : public WindowVDL, public GlobalMethods::SoftwareUpdateWindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // The classes of the controls the window embeds (the window that holds
    // each and its control-set index), and of the General page's label set.
    // Their names are also those of the accessors below: name the classes
    // as "class wndPreferences::lblInfo".
    class ccSoftwareUpdate1;
    class ccDebugSettings1;
    class tmrChangePaneCheck;
    class lblInfo;

    // Shows the open preferences window, or makes one: hidden, then the
    // toolbar, both panes' settings, the General page, the last page shown,
    // then shown.
    static wndPreferences* Open();
    // The open preferences window, or nullptr.
    static wndPreferences* Find();

    // How long a change of page takes to resize the window.
    static constexpr int kResizeMilliseconds = 200;

    // Set while the General page is filled: its handlers store nothing.
    bool assigningValues = false;

    QStackedWidget* panMain() const { return mPanel; }
    QLabel* lblInfo(std::int32_t index) const;
    PopupMenuVDL* popSpeed() const { return mSpeed; }
    QCheckBox* chkMusic() const { return mMusic; }
    QCheckBox* chkHopTurn() const { return mHopTurn; }
    QCheckBox* chkAllowKeyDown() const { return mAllowKeyDown; }
    PopupMenuVDL* popHopDelay() const { return mHopDelay; }
    ccSoftwareUpdate* ccSoftwareUpdate1() const override;
    ccDebugSettings* ccDebugSettings1() const;
    TimerChangePaneCheck* tmrChangePaneCheck() const;
    toolPreferences* xToolbar() const { return mToolbar; }

    // The toolbar's buttons (Debug only while debugging is on) and the saved
    // display and size modes.
    virtual void ToolbarInitialize();
    // Fills the General page from the preferences; stores nothing.
    virtual void ConfigureControls();
    // Shows the page (0, 1 or 2): title, pushed button, height. Animated,
    // the empty page shows while the window resizes, then the page.
    virtual void ChangeTitle(std::int32_t pane, bool animated, bool unused);
    // Whether an animated change of page is under way.
    bool IsResizing() const { return !mResize.isNull(); }
    // The top of the pages: below the menu bar and, while shown, the toolbar.
    int ContentTop() const;

    virtual void popSpeed_Change();
    virtual void chkMusic_Action();
    virtual void chkHopTurn_Action();
    virtual void chkAllowKeyDown_Action();
    virtual void popHopDelay_Change();
    virtual void tmrChangePaneCheck_Action(TimerChangePaneCheck* timer);
    virtual void xToolbar_Action(toolPreferences* toolbar, QAction* item);
    // Shows or hides the toolbar; answers false (the command goes on).
    virtual bool _ViewHideShowToolbar_Action();

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void AddMenuHandlers() override;
    void RaiseOpen() override;
    void RaiseEnableMenuItems() override;
    void RaiseClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceChrome();
    void SmoothResize(QSize target, std::int32_t destination);
    // Ends a running resize at once, at its end size and page.
    void FinishResize();

    QStackedWidget* mPanel = nullptr;
    class lblInfo* mInfo[3] = {nullptr, nullptr, nullptr};
    PopupMenuVDL* mSpeed = nullptr;
    QCheckBox* mMusic = nullptr;
    QCheckBox* mHopTurn = nullptr;
    QCheckBox* mAllowKeyDown = nullptr;
    PopupMenuVDL* mHopDelay = nullptr;
    class ccSoftwareUpdate1* mSoftwareUpdate = nullptr;
    class ccDebugSettings1* mDebug = nullptr;
    class tmrChangePaneCheck* mPaneCheck = nullptr;
    toolPreferences* mToolbar = nullptr;
    QPointer<QVariantAnimation> mResize;
    QSize mResizeTarget;
    std::int32_t mResizeDestination = 0;
};

class wndPreferences::ccSoftwareUpdate1 : public EmbeddedControl<ccSoftwareUpdate> {
public:
    using EmbeddedControl::EmbeddedControl;
};

class wndPreferences::ccDebugSettings1 : public EmbeddedControl<ccDebugSettings> {
public:
    using EmbeddedControl::EmbeddedControl;
};

class wndPreferences::tmrChangePaneCheck : public EmbeddedControl<TimerChangePaneCheck> {
public:
    using EmbeddedControl::EmbeddedControl;
};

// A member of the General page's label set: a right-aligned label in the
// system font, made on the page it shows on.
class wndPreferences::lblInfo : public QLabel {
public:
    using QLabel::QLabel;

    std::int32_t Index = -1;

    // Sets the member's index, then makes it a label of the set; the window
    // then gives each member its text and place (Lay).
    void Constructor(std::int32_t index);
    // A member laid out as the first ("Game Speed:"), with index 0.
    void Constructor();
    // The text, and the place by its control: the label grows to the left
    // where the desktop's font needs more room, its right edge staying.
    void Lay(const QString& text, QRect place);
};
