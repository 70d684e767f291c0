#pragma once
// The base class of every window of the program: a top-level QWidget with
// the framework window's life: construction, opening, activation, moving
// and resizing, maximising and restoring, closing; the Minimize, Zoom and
// Close commands; placement on the screens; style and toolbar settings.
//
// Writing a window class:
//
//     class wndExample : public WindowVDL {
//         Q_OBJECT
//     public:
//         using WindowVDL::WindowVDL;        // the C++ constructor builds nothing
//     protected:
//         void Layout() override;            // Frame, CloseBox, ..., size, title
//         void CreateControls() override;    // the controls, in creation order
//         void RaiseOpen() override;         // handles this class's Open
//     };
//
//     auto* w = new wndExample;
//     w->Constructor();                      // lays the window out and opens it
//     w->Show(true);
//
// Constructor() makes the two timers, runs Layout, CreateControls and
// AddMenuHandlers, applies the laid-out style, opens the window's panes and
// then the window (the control checks, then Open). The window is not shown.
//
// Events: each Qt event reaches a protected virtual Event_Name handler,
// which does the class's own work and then raises the event of the same
// name through a virtual RaiseName(), which emits the signal of that name.
// A subclass handles an event by overriding RaiseName (the signal then goes
// out only if it calls the base). Resized and Resizing are raised first and
// the class's own work follows.
//
// Menu commands: a window binds menu items by name to handlers
// (AddMenuHandler); the menu bar passes a chosen item to the front window's
// HandleMenuItem. AddMenuHandlers() binds "WindowMinimize", "WindowZoom"
// and "FileClose" to the three command handlers; a subclass that binds more
// calls it first.
//
// A closed window is closed for good and deleted (Qt::WA_DeleteOnClose):
// hold it in a QPointer.
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/text/UniversalExtension.h"
#include "prefs/WindowPrefs.h"
#include "ui/windows/WindowPlacement.h"

class QEventLoop;
class QPainter;
class QRegion;
class QToolBar;
class TimerWindowResizeWait;
class TimerWindowResizeRefresh;

class WindowVDL : public QWidget, public CorePreferences::WindowGeometrySource {
    Q_OBJECT
public:
    explicit WindowVDL(QWidget* parent = nullptr);
    ~WindowVDL() override;

    // --- Laid-out settings: set them in Layout ---
    // The frame type (WindowStyle::Frame...).
    std::int32_t Frame = 0;
    bool CloseBox = true;
    bool MinimizeButton = true;
    bool MaximizeButton = true;
    bool Resizeable = true;
    // The program's menu bar stands at the window's top (made by the maker
    // that SetMenuBarMaker installed); the window lays its controls out
    // below it.
    bool HasMenuBar = false;
    // The window covers its screen (the title screen and the game). Every
    // other window shown while one of these is open stands over it.
    bool FullScreen = false;

    // --- State ---
    // Zoomed to its largest size; decides what the Zoom command does.
    bool IsMaximizedVDL = false;
    // Whether the Window menu lists this window.
    bool IncludeInWindowMenu = true;
    // Set once the window's close has run; the quit path closes again any
    // window whose flag is still false.
    bool bClosedForSure = false;
    // The active window; false until the first activation.
    bool IsActive = false;
    // Set once ShowWithin or ShowModalWithin has hidden the floating windows.
    bool HasHiddenFloaters = false;
    // Whether ShowWithin hides the floating windows.
    bool HideFloatersWhenShowWithin = true;

    // --- The framework window ---
    // A number for this window that no other window of the process gets.
    std::int32_t Handle() const { return mHandle; }
    std::int32_t ControlCount() const;
    // The control by index (creation order), or nullptr out of range.
    QWidget* Control(std::int32_t index) const;
    // The open windows, the front one first. A window is open from its
    // creation until its close has run.
    static std::int32_t WindowCount();
    static WindowVDL* Window(std::int32_t index);
    // The framework's Show: shows the window (restoring it when minimised)
    // and brings it forward; activates it unless floating. A window of a
    // modal kind blocks the others but the call returns at once.
    virtual void Show();
    // Shows the window blocking the whole application and returns when it
    // has closed or been hidden.
    virtual void ShowModal();
    // The full-screen window this one stands over: the front one of the
    // program's full-screen windows when this window was first shown. The
    // window system keeps it above that one (as its transient), so a click
    // on the full-screen window never buries it. Should that window close
    // first, the next full-screen window takes its place. None for the
    // full-screen windows themselves, sheets, and windows shown while no
    // full-screen window is open.
    WindowVDL* OwnerVDL() const { return mOwner; }
    // The native window's style mask; 0 until the window is constructed.
    std::uint32_t StyleMask() const { return mConstructed ? mStyleMask : 0; }

    // --- Showing ---
    // Hides the floating windows (when HideFloatersWhenShowWithin), then
    // shows the window in front of parent's window, blocking that window. A
    // sheet (frame 8) stands centred at the top of that window.
    // facing has no meaning here. No parent: NilObjectException, not shown.
    virtual void ShowWithin(QWidget* parent, std::int32_t facing = -1);
    // Hides the floating windows, then shows the window blocking parent's
    // window and returns when it has closed. No parent: NilObjectException.
    virtual void ShowModalWithin(QWidget* parent);
    // Shows the window through the framework's Show (never a subclass's).
    virtual void Show(bool bringToFront);
    // Nothing on this platform.
    virtual void Win32BringSelfForemostVDL() {}

    // --- Construction ---
    virtual void Constructor();

    // --- Menu bar ---
    // Makes the program's menu bar for a window; the program's wiring
    // (app/ProgramWiring) installs it.
    using MenuBarMaker = std::function<QMenuBar*(QWidget* window)>;
    static void SetMenuBarMaker(MenuBarMaker maker);
    // The window's menu bar, or nullptr (HasMenuBar clear, or no maker).
    QMenuBar* MenuBarVDL() const { return mMenuBar; }

    // --- Menu ---
    // Enables "WindowMinimize", "WindowZoom" and "FileClose" where the
    // window's laid-out settings have the matching box, then raises
    // EnableMenuItems. Never disables an item. Called by the enabling pass.
    virtual void Event_EnableMenuItems();
    virtual bool _WindowMinimize_Action();
    virtual bool _WindowZoom_Action();
    virtual bool _FileClose_Action();
    // Runs the handler bound to the item; false when none is.
    bool HandleMenuItem(const QString& itemName);

    // --- Placement ---
    // Logs (debugging on) and raises PositioningComplete.
    virtual void PositioningCompleteVDL();
    // Requests a geometry given as decimal texts; an empty text keeps the
    // present value. The values are clamped to the screens and the window's
    // limits, applied, and awaited; PositioningComplete follows.
    virtual void PositionWindowStrVDL(const QString& top, const QString& left, const QString& width,
                                      const QString& height);

    // --- Window file (shown as the window's file path) ---
    virtual std::optional<QFileInfo> GetWindowFileVDL() const;
    virtual void ResetUndo();
    // Centres the window across the main screen, a third of the way down.
    virtual void SetWindowCenterVDL();
    virtual void SetWindowFileVDL(const std::optional<QFileInfo>& file);

    virtual void MinimizeVDL();
    virtual void MaximizeVDL();
    bool IsMinimizedVDL() const override;
    // The title bar and borders: frame height minus content height.
    virtual std::int32_t GetWindowFrameHeight() const;
    virtual void GetWindowRect(std::int32_t& top, std::int32_t& left, std::int32_t& width,
                               std::int32_t& height) const;
    // A window has no menu bar of its own here: 0.
    virtual std::int32_t GetWindowMenuBarHeightVDL() const { return 0; }

    // --- Toolbar (the window's first QToolBar); 0 and no effect without one ---
    std::int32_t ToolbarViewModeVDL() const override;
    std::int32_t ToolbarViewSizeVDL() const override;
    virtual void SetToolbarViewSizeVDL(std::int32_t mode);
    virtual void SetToolbarViewModeVDL(std::int32_t mode);

    // --- Style; getters false and setters ignored before construction ---
    virtual bool ResizeableVDL() const;
    virtual void SetResizeableVDL(bool on);
    virtual bool HasCloseBoxVDL() const;
    virtual void SetHasCloseBoxVDL(bool on);
    virtual bool HasMinimizeBoxVDL() const;
    virtual void SetHasMinimizeBoxVDL(bool on);
    virtual bool HasMaximizeBoxVDL() const;
    virtual void SetHasMaximizeBoxVDL(bool on);

    virtual QToolBar* GetToolbarVDL() const;

    // The screen showing the largest share of the window, or -1.
    virtual std::int32_t ScreenIndexVDL() const;

    // --- Geometry of the content area, in global coordinates ---
    int Top() const override;
    int Left() const override;
    int Width() const override;
    int Height() const override;
    virtual void SetTop(std::int32_t top);
    virtual void SetLeft(std::int32_t left);
    virtual void SetWidth(std::int32_t width);
    virtual void SetHeight(std::int32_t height);

    // --- Control checks, run for every control when a window or pane opens ---
    // Nothing on this platform.
    static void AdjustControlHeightForWin32VDL(QWidget* control);
    // With debugging on, logs a standard control whose size differs from
    // its kind's. The framework's font name and size of a control are read
    // from its "TextFont" and "TextSize" properties ("System" and 0 when
    // unset).
    static void DebugCheckControlHeightsMacVDL(QWidget* control);

signals:
    void Activate();
    void Deactivate();
    void Open();
    void Moved();
    void Restore();
    void EnableMenuItems();
    void Maximize();
    void Close();
    void Resized();
    void Resizing();
    void PositioningComplete();
    void Paint(QPainter* g);

protected:
    // The framework's construction of the window, run by Constructor.
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers();
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);

    // Handlers of the framework window's events.
    virtual void Event_Deactivate();
    virtual void Event_Open();
    virtual void Event_Maximize();
    virtual void Event_Restore();
    virtual void Event_Close();
    virtual void Event_Resized();
    virtual void Event_Resizing();
    virtual void Event_Moved();
    virtual void Event_Activate();
    virtual void Event_Paint(QPainter* g, const QRegion& areas);
    // Asked before the window closes; true keeps it open.
    virtual bool Event_CancelClose() { return false; }

    // Raise the declared events; a subclass that handles one overrides it.
    virtual void RaiseActivate() { emit Activate(); }
    virtual void RaiseDeactivate() { emit Deactivate(); }
    virtual void RaiseOpen() { emit Open(); }
    virtual void RaiseMoved() { emit Moved(); }
    virtual void RaiseRestore() { emit Restore(); }
    virtual void RaiseEnableMenuItems() { emit EnableMenuItems(); }
    virtual void RaiseMaximize() { emit Maximize(); }
    virtual void RaiseClose() { emit Close(); }
    virtual void RaiseResized() { emit Resized(); }
    virtual void RaiseResizing() { emit Resizing(); }
    virtual void RaisePositioningComplete() { emit PositioningComplete(); }
    virtual void RaisePaint(QPainter* g) { emit Paint(g); }

    bool event(QEvent* event) override;
    void setVisible(bool visible) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitializeWindow();
    void ActivateDeactivate();
    void FixWidthHeightVDL(UniversalExtension::WindowDimensionsVDL& dimensions);
    void FixTopLeftVDL(UniversalExtension::WindowDimensionsVDL& dimensions);
    static bool GetBestControlRectVDL(QWidget* control, std::int32_t& width, std::int32_t& height);

    void OpenWindow();
    void TakeOwner();
    void SetOwner(WindowVDL* owner);
    void HandOverOwnedWindows();
    void HideFloatingWindows();
    void SetStyleBit(std::uint32_t bit, bool on);
    void ApplyStyle();
    void SetModality(Qt::WindowModality modality);
    void ShowAndRaise();
    void ShowWithinWindowOf(QWidget* parent);
    void RunModalLoop();
    WindowPlacement::Environment PlacementEnvironment() const;
    QSize MinimumLimit() const;
    QSize MaximumLimit() const;

    bool isRestoring = false;
    std::optional<QFileInfo> xAssociatedFileWin32;
    QList<std::int32_t> HiddenWindowHandles;
    TimerWindowResizeWait* tmrWindowResizeWait = nullptr;
    TimerWindowResizeRefresh* tmrWindowResizeRefresh = nullptr;
    bool HasInitialized = false;

    std::int32_t mHandle = 0;
    bool mConstructed = false;
    bool mOpened = false;
    std::uint32_t mStyleMask = 0;
    bool mZoomEnabled = false;
    // The size limits the window had before it was made fixed-size.
    bool mFixedSize = false;
    QSize mMinimumLimit;
    QSize mMaximumLimit;
    // Hiding that is part of a restyle or a change of modality, not of use.
    bool mRestyling = false;
    QEventLoop* mModalLoop = nullptr;
    QPointer<QMenuBar> mMenuBar;
    QPointer<WindowVDL> mOwner;
    QHash<QString, std::function<bool()>> mMenuHandlers;
};
