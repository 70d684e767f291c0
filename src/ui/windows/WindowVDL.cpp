/*
 * Runs a window's life on top of QWidget and keeps the program's list of open windows, front one
 * first. Showing passes through setVisible, which has Constructor build the window once and finds
 * it an owner if a full-screen window is up. Closing passes through closeEvent, which asks first,
 * then undoes the window's effects on the others and takes it off the list. Qt's events become
 * Event_ methods, which keep the state and raise the program's own events. mRestyling spans hide
 * and show pairs that are needed technically, so that they do not count as real ones.
 */
#include "WindowVDL.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <cmath>
#include <limits>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "platform/input/Keyboard.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"
#include "platform/widgets/Canvas.h"
#include "prefs/CoreSettings.h"
#include "support/GlobalMethods.h"
#include "ui/windows/ContainerVDL.h"
#include "ui/windows/WindowControls.h"
#include "ui/windows/WindowStyle.h"
#include "ui/windows/WindowTimers.h"

namespace {

// The open windows, the front one first, and the last handle given out.
struct WindowListState {
    QList<QPointer<WindowVDL>> windows;
    // Handles count up from 1 and are not given out again when a window closes, so a remembered
    // handle cannot come to mean a different window.
    std::int32_t lastHandle = 0;
};

WindowListState& Windows() { return Framework::ProcessState::Get<WindowListState>(); }

// One maker serves the whole program. Constructor asks it for a menu bar, so a change reaches the
// windows constructed afterwards.
struct MenuBarState {
    WindowVDL::MenuBarMaker maker;
};

// Drops the entries of destroyed windows first, so counts and indexes refer to living ones. The
// result is the shared list itself: showing or activating a window reorders it, so code that does
// so while walking the list takes a copy.
QList<QPointer<WindowVDL>>& OpenWindows() {
    QList<QPointer<WindowVDL>>& windows = Windows().windows;
    windows.removeIf([](const QPointer<WindowVDL>& w) { return w.isNull(); });
    return windows;
}

// Called when a window closes and again when it is destroyed; the second call finds nothing left
// to remove.
void Forget(WindowVDL* window) {
    if (Framework::ProcessState::Exists<WindowListState>())
        Windows().windows.removeIf([window](const QPointer<WindowVDL>& w) { return w.isNull() || w == window; });
}

// The front one of the program's open full-screen windows on the screen,
// passing over the two given.
WindowVDL* FrontFullScreenWindow(const WindowVDL* except, const WindowVDL* alsoExcept = nullptr) {
    for (const QPointer<WindowVDL>& w : OpenWindows()) {
        if (w && w != except && w != alsoExcept && w->FullScreen && w->isVisible() && !w->bClosedForSure) return w;
    }
    return nullptr;
}

void BringToFrontOfList(WindowVDL* window) {
    QList<QPointer<WindowVDL>>& windows = OpenWindows();
    const qsizetype at = windows.indexOf(window);
    // A window no longer in the list has closed; it does not come back.
    if (at > 0) windows.move(at, 0);
}

// The toolbar's modes are kept as given, so a mode reads back unchanged.
const char* const kToolbarViewMode = "ToolbarViewMode";
const char* const kToolbarViewSize = "ToolbarViewSize";

// The reverse of the switch in SetToolbarViewModeVDL. Text beside the icon has no mode of its own
// and reads as 1, like text under it.
std::int32_t ModeFromStyle(Qt::ToolButtonStyle style) {
    switch (style) {
    case Qt::ToolButtonTextUnderIcon:
    case Qt::ToolButtonTextBesideIcon: return 1;
    case Qt::ToolButtonIconOnly: return 2;
    case Qt::ToolButtonTextOnly: return 3;
    default: return 0;
    }
}

// Regular and small toolbar icons.
constexpr int kRegularIcon = 32;
constexpr int kSmallIcon = 24;

// Reads a number and drops its fraction towards zero: "-3.7" becomes -3. The clamp comes before
// the cast because converting a double outside the integer range is undefined in C++; 3e9 ends up
// as 2147483647.
std::int32_t TextToInt32(const QString& text) {
    const double value = Framework::Val(text);
    if (!std::isfinite(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, lo, hi)));
}

} // namespace

// An accepted close also deletes the object, so code that closes a window must not touch it later
// without a QPointer. The window is listed from here on, in front of the others, even though it is
// not yet visible.
WindowVDL::WindowVDL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    WindowListState& state = Windows();
    mHandle = ++state.lastHandle;
    state.windows.prepend(this);
}

WindowVDL::~WindowVDL() {
    // Must come while this object can still be compared with the owners the other windows hold.
    // After an ordinary close they have been handed over already and this finds none.
    HandOverOwnedWindows();
    Forget(this);
    // A window destroyed without being hidden first would otherwise leave its modal loop running.
    if (mModalLoop) mModalLoop->quit();
}

// --- The framework window ---

std::int32_t WindowVDL::ControlCount() const { return static_cast<std::int32_t>(WindowControls::ControlsOf(this).size()); }

// An index outside the list gives null, not an error.
QWidget* WindowVDL::Control(std::int32_t index) const { return WindowControls::ControlsOf(this).value(index, nullptr); }

std::int32_t WindowVDL::WindowCount() { return static_cast<std::int32_t>(OpenWindows().size()); }

WindowVDL* WindowVDL::Window(std::int32_t index) { return OpenWindows().value(index).data(); }

void WindowVDL::Show() {
    // The modal kinds block the other windows however they are shown.
    if (!isVisible()) SetModality(WindowStyle::ShowModality(Frame));
    ShowAndRaise();
}

void WindowVDL::ShowAndRaise() {
    // Brought forward means back from the dock as well.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // A floating window is raised without being activated, so the keyboard stays with the window
    // in use.
    if (!WindowStyle::IsFloating(Frame)) activateWindow();
}

// Blocks the whole application whatever the frame type says, and returns once the window has been
// hidden or destroyed.
void WindowVDL::ShowModal() {
    SetModality(Qt::ApplicationModal);
    RunModalLoop();
}

// --- Showing ---

void WindowVDL::Show(bool bringToFront) {
    // The framework's own Show: a subclass whose Show calls this one with
    // true must not be called back.
    WindowVDL::Show();
    // An application that runs without a presence of its own would now be
    // brought forward; Linux programs always have one, so there is no more.
    Q_UNUSED(bringToFront);
}

void WindowVDL::ShowWithin(QWidget* parent, std::int32_t facing) {
    Q_UNUSED(facing);
    if (HideFloatersWhenShowWithin) HideFloatingWindows();
    if (!parent) throw Framework::NilObjectException("ShowWithin needs a window to show within");
    ShowWithinWindowOf(parent);
    ShowAndRaise();
}

// Unlike ShowWithin, this hides the floating windows whatever HideFloatersWhenShowWithin says, and
// it holds the caller in the modal loop.
void WindowVDL::ShowModalWithin(QWidget* parent) {
    HideFloatingWindows();
    if (!parent) throw Framework::NilObjectException("ShowModalWithin needs a window to show within");
    ShowWithinWindowOf(parent);
    RunModalLoop();
}

void WindowVDL::HideFloatingWindows() {
    const QList<QPointer<WindowVDL>> windows = OpenWindows();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        WindowVDL* w = windows.at(i);
        if (w && WindowStyle::IsFloating(w->Frame)) {
            // The handle is remembered, not the window, so a floater that closes in the meantime
            // simply matches nothing when Event_Close brings them back.
            HiddenWindowHandles.append(w->Handle());
            w->hide();
        }
    }
    HasHiddenFloaters = true;
}

// Owned by the other window and blocking it, as a sheet would be.
void WindowVDL::ShowWithinWindowOf(QWidget* parent) {
    // Any control may be passed in; the window it sits in becomes the owner.
    QWidget* owner = parent->window();
    if (owner != this && parentWidget() != owner) {
        const bool visible = isVisible();
        mRestyling = true;
        // setParent hides the window. The present flags are passed along because without them it
        // would become a plain child drawn inside the owner.
        setParent(owner, windowFlags());
        mRestyling = false;
        if (visible) show();
    }
    SetModality(Qt::WindowModal);
    if (Frame == WindowStyle::FrameSheet) {
        // A sheet is centred across its owner and placed at its top. With the owner at left 100
        // and 800 wide, a sheet 400 wide goes to 100 + (800 - 400) / 2 = 300.
        const QRect over = owner->geometry();
        move(over.left() + (over.width() - width()) / 2, over.top());
    }
}

void WindowVDL::SetModality(Qt::WindowModality modality) {
    if (windowModality() == modality) return;
    // Qt takes a new modality only while the window is hidden.
    const bool visible = isVisible();
    // While this is set, hideEvent leaves a running modal loop alone and setVisible does not look
    // for a new owner.
    mRestyling = true;
    if (visible) hide();
    setWindowModality(modality);
    if (visible) show();
    mRestyling = false;
}

void WindowVDL::RunModalLoop() {
    ShowAndRaise();
    // If the window was closed or hidden again while it opened, no later hide would end the loop,
    // so it is not entered.
    if (!isVisible()) return;
    QEventLoop loop;
    mModalLoop = &loop;
    // The window may be deleted while the loop runs, so its member is touched afterwards only if
    // it still lives. It has to be cleared then, because the loop is a local variable that ends
    // with this method.
    QPointer<WindowVDL> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self) mModalLoop = nullptr;
}

// --- Construction ---

void WindowVDL::Constructor() {
    if (mConstructed) return;
    // The timers come first because layout and control code may already move or resize the window.
    InitializeWindow();
    Layout();
    if (HasMenuBar) {
        const MenuBarMaker& maker = Framework::ProcessState::Get<MenuBarState>().maker;
        if (maker) mMenuBar = maker(this);
    }
    CreateControls();
    AddMenuHandlers();
    // Set before the style and the open event. Code in the open event that shows the window would
    // otherwise enter Constructor again, and from here on the style setters take effect.
    mConstructed = true;
    // The settings are read this late so that whatever Layout and CreateControls put into them
    // counts.
    mStyleMask = WindowStyle::InitialStyleMask(Frame, CloseBox, MinimizeButton, Resizeable);
    mZoomEnabled = MaximizeButton;
    ApplyStyle();
    OpenWindow();
}

void WindowVDL::SetMenuBarMaker(MenuBarMaker maker) {
    Framework::ProcessState::Get<MenuBarState>().maker = std::move(maker);
}

void WindowVDL::InitializeWindow() {
    // Called from several places, since a resize, a placement or a close can come before
    // Constructor. The first call makes the timers, the later ones do nothing.
    if (HasInitialized) return;
    HasInitialized = true;
    tmrWindowResizeWait = new TimerWindowResizeWait(this);
    tmrWindowResizeWait->wParent = this;
    tmrWindowResizeRefresh = new TimerWindowResizeRefresh(this);
    tmrWindowResizeRefresh->wParent = this;
    tmrWindowResizeRefresh->setInterval(1);
}

// The panes open before the window, as a window's controls do.
void WindowVDL::OpenWindow() {
    if (mOpened) return;
    // Set before the panes open, so that a call coming back from one of them cannot open the
    // window twice.
    mOpened = true;
    for (QWidget* control : WindowControls::ControlsOf(this)) {
        if (auto* pane = qobject_cast<ContainerVDL*>(control)) pane->OpenOnce();
    }
    Event_Open();
}

// --- Events ---

void WindowVDL::Event_Open() {
    WindowControls::CheckOnOpen(WindowControls::ControlsOf(this));
    RaiseOpen();
}

void WindowVDL::Event_Activate() {
    IsActive = true;
    ActivateDeactivate();
    RaiseActivate();
}

void WindowVDL::Event_Deactivate() {
    IsActive = false;
    ActivateDeactivate();
    RaiseDeactivate();
}

void WindowVDL::ActivateDeactivate() { WindowControls::RepaintForActivation(WindowControls::ControlsOf(this)); }

void WindowVDL::Event_Maximize() {
    IsMaximizedVDL = true;
    RaiseMaximize();
}

void WindowVDL::Event_Restore() {
    // Stays set until the next move, where Event_Moved clears it before raising its own event.
    isRestoring = true;
    IsMaximizedVDL = false;
    RaiseRestore();
}

void WindowVDL::Event_Moved() {
    if (isRestoring) isRestoring = false;
    RaiseMoved();
}

void WindowVDL::Event_Resized() {
    RaiseResized();
    InitializeWindow();
    // Starting the timer again while it runs restarts it, so a quick series of resize steps ends
    // in one firing after the last of them.
    tmrWindowResizeRefresh->setSingleShot(true);
    tmrWindowResizeRefresh->start();
}

void WindowVDL::Event_Resizing() {
    RaiseResizing();
    InitializeWindow();
    tmrWindowResizeRefresh->setSingleShot(true);
    tmrWindowResizeRefresh->start();
}

void WindowVDL::Event_Paint(QPainter* g, const QRegion& areas) {
    Q_UNUSED(areas);
    RaisePaint(g);
}

void WindowVDL::Event_Close() {
    // Done first, while this window is still on the screen, so the windows standing over it have a
    // new owner before it goes.
    HandOverOwnedWindows();
    // The floating windows this window hid come back.
    const QList<QPointer<WindowVDL>> windows = OpenWindows();
    for (const QPointer<WindowVDL>& w : windows) {
        // Floaters that were shown again in the meantime are left alone. Show reorders the shared
        // list, which is why the loop runs over a copy.
        if (w && !w->isVisible() && HiddenWindowHandles.contains(w->Handle())) w->Show();
    }
    // From here on a further close is accepted without asking, and other windows no longer choose
    // this one as their owner. It is set before RaiseClose, so a handler that calls close cannot
    // start the whole closing again.
    bClosedForSure = true;
    // Makes the timers if the window never had any, so the lines below have something to stop.
    InitializeWindow();
    tmrWindowResizeRefresh->stop();
    tmrWindowResizeRefresh->wParent = nullptr;
    tmrWindowResizeWait->stop();
    tmrWindowResizeWait->wParent = nullptr;
    RaiseClose();
}

bool WindowVDL::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        BringToFrontOfList(this);
        Event_Activate();
        break;
    case QEvent::WindowDeactivate: Event_Deactivate(); break;
    default: break;
    }
    return QWidget::event(event);
}

void WindowVDL::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        constexpr Qt::WindowStates reduced = Qt::WindowMaximized | Qt::WindowMinimized;
        // Maximized is reported when that state is newly gained, restored when the window leaves
        // both states. Minimized to normal is a restore; a maximized window that is minimized and
        // brought back raises neither, as it stayed maximized throughout.
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) {
            Event_Maximize();
        } else if (!(now & reduced) && (before & reduced)) {
            Event_Restore();
        }
    }
    QWidget::changeEvent(event);
}

void WindowVDL::setVisible(bool visible) {
    // A window shown before anyone called its Constructor still gets one.
    if (visible && !mConstructed) Constructor();
    // Only a real change from hidden to shown looks for an owner. A window already visible, or
    // shown again in the middle of a restyling, keeps the one it has.
    if (visible && !isVisible() && !mRestyling) TakeOwner();
    QWidget::setVisible(visible);
}

// --- Standing over a full-screen window ---

void WindowVDL::TakeOwner() {
    // An owner that is still open and visible is kept, even if another full-screen window has come
    // to the front since.
    if (mOwner && mOwner->isVisible() && !mOwner->bClosedForSure) return;
    SetOwner(FrontFullScreenWindow(this));
}

void WindowVDL::SetOwner(WindowVDL* owner) {
    // A sheet already belongs to its window.
    if (FullScreen || parentWidget()) owner = nullptr;
    // With no full-screen window about, both are null and the native window is left untouched.
    if (owner == mOwner) return;
    mOwner = owner;
    // The window system learns whom a window belongs to only as it is
    // shown. One on the screen is shown again in a new native window: the
    // same one unmapped and mapped at once could be taken for a window gone
    // by a window manager that is still letting go of it.
    const bool visible = isVisible();
    mRestyling = true;
    if (visible) {
        hide();
        destroy();
    }
    // Runs after mOwner is set, because ApplyStyle picks the flags by it, and before the native
    // window is made again.
    if (mConstructed) ApplyStyle();
    create();
    // create() makes the native window without showing it; before that there may be no handle to
    // set the owner on. The owner has to be in place by the time show() is called.
    if (QWindow* handle = windowHandle()) handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (visible) show();
    mRestyling = false;
}

void WindowVDL::HandOverOwnedWindows() {
    // A quit closes them all in turn; showing them again would only flicker.
    if (!Framework::ProcessState::Exists<WindowListState>() || Framework::Application::Quitting()) return;
    const QList<QPointer<WindowVDL>> windows = OpenWindows();
    for (const QPointer<WindowVDL>& w : windows) {
        // Two windows are passed over in the search: this one, which is going away, and w itself,
        // which cannot stand over itself.
        if (w && w != this && w->mOwner == this) w->SetOwner(FrontFullScreenWindow(this, w));
    }
}

void WindowVDL::showEvent(QShowEvent* event) {
    BringToFrontOfList(this);
    QWidget::showEvent(event);
}

void WindowVDL::hideEvent(QHideEvent* event) {
    // A plain hide ends the modal loop just as a close does, so a dialog can return to its caller
    // and still be read afterwards.
    if (mModalLoop && !mRestyling) mModalLoop->quit();
    QWidget::hideEvent(event);
}

void WindowVDL::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Event_Moved();
}

// The window system resizes a window while the user drags its edge; the
// program resizes it in one step.
void WindowVDL::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The menu bar is placed by hand across the full width, at the height it asks for.
    if (mMenuBar) mMenuBar->setGeometry(0, 0, width(), mMenuBar->sizeHint().height());
    if (event->spontaneous()) {
        Event_Resizing();
    } else {
        Event_Resized();
    }
}

void WindowVDL::paintEvent(QPaintEvent* event) {
    QPainter g(this);
    Event_Paint(&g, event->region());
}

void WindowVDL::closeEvent(QCloseEvent* event) {
    if (bClosedForSure) {
        event->accept();
        return;
    }
    // Asked before anything is changed, so a refused close leaves the window, its timers and its
    // floaters as they were.
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    // The window stays in the list while its close handlers run and leaves it before Qt deletes
    // it.
    Forget(this);
    event->accept();
}

// --- Menu ---

void WindowVDL::Event_EnableMenuItems() {
    // Items are only switched on here, and a name the menu does not have is skipped. An item this
    // window has no button for keeps the state it was in.
    auto enable = [](const char* name) {
        if (QAction* item = Framework::MenuItems::Item(QLatin1String(name))) item->setEnabled(true);
    };
    if (MinimizeButton) enable("WindowMinimize");
    if (MaximizeButton) enable("WindowZoom");
    if (CloseBox) enable("FileClose");
    RaiseEnableMenuItems();
}

bool WindowVDL::_WindowMinimize_Action() {
    MinimizeVDL();
    return true;
}

bool WindowVDL::_WindowZoom_Action() {
    // Works as a toggle. The flag is not cleared here: showNormal changes the window state, and
    // changeEvent then calls Event_Restore, which does it.
    if (IsMaximizedVDL) {
        showNormal();
    } else {
        MaximizeVDL();
    }
    return true;
}

bool WindowVDL::_FileClose_Action() {
    close();
    return true;
}

void WindowVDL::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    AddMenuHandler(QStringLiteral("WindowZoom"), [this] { return _WindowZoom_Action(); });
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

void WindowVDL::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
    mMenuHandlers.insert(itemName, std::move(handler));
}

bool WindowVDL::HandleMenuItem(const QString& itemName) {
    const auto handler = mMenuHandlers.constFind(itemName);
    // False means either that no handler has this name or that the handler itself declined, so the
    // caller can go on looking in both cases.
    return handler != mMenuHandlers.cend() && (*handler)();
}

// --- Undo and window file ---

void WindowVDL::ResetUndo() { WindowControls::ResetUndoHistories(WindowControls::ControlsOf(this)); }

void WindowVDL::SetWindowFileVDL(const std::optional<QFileInfo>& file) {
    setWindowFilePath(file ? file->absoluteFilePath() : QString());
    // The file is kept twice, as Qt's path and as the object given. GetWindowFileVDL picks one by
    // the setting: a fresh QFileInfo made from the path, or this object unchanged.
    xAssociatedFileWin32 = file;
}

std::optional<QFileInfo> WindowVDL::GetWindowFileVDL() const {
    if (CoreSettings::ResolveFileLocationsExtensively.Get()) {
        const QString path = windowFilePath();
        if (path.isEmpty()) return std::nullopt;
        return QFileInfo(path);
    }
    return xAssociatedFileWin32;
}

// --- Placement ---

WindowPlacement::Environment WindowVDL::PlacementEnvironment() const {
    WindowPlacement::Environment environment;
    // QGuiApplication lists the primary screen first.
    for (const QScreen* screen : QGuiApplication::screens())
        environment.screens.append({screen->geometry(), screen->availableGeometry()});
    environment.menuBarHeight = GlobalMethods::GetMenuBarHeight();
    environment.frameHeight = GetWindowFrameHeight();
    return environment;
}

void WindowVDL::PositioningCompleteVDL() {
    GlobalMethods::DebugLogIfEnabled(QStringLiteral("WindowVDL.PositioningComplete"));
    RaisePositioningComplete();
}

void WindowVDL::PositionWindowStrVDL(const QString& top, const QString& left, const QString& width,
                                     const QString& height) {
    UniversalExtension::WindowDimensionsVDL d;
    d.Top = TextToInt32(top);
    d.Left = TextToInt32(left);
    d.Width = TextToInt32(width);
    d.Height = TextToInt32(height);
    if (!top.isEmpty() || !left.isEmpty()) FixTopLeftVDL(d);
    // The flags follow the text, not the number: "0" is a real request for 0, while an empty text
    // asks for nothing. They are assigned after the fixing step, so they have the last word over
    // it.
    d.applyTop = !top.isEmpty();
    d.applyLeft = !left.isEmpty();
    if (!width.isEmpty() || !height.isEmpty()) FixWidthHeightVDL(d);
    d.applyWidth = !width.isEmpty();
    d.applyHeight = !height.isEmpty();
    // A saved place on a screen that is no longer there would leave the
    // window where nobody can reach it.
    if (d.applyTop || d.applyLeft || d.applyWidth || d.applyHeight) {
        WindowPlacement::BringOntoNearestScreen(d, QRect(Left(), Top(), Width(), Height()), PlacementEnvironment());
    }
    InitializeWindow();
    // Started even when all four texts are empty. The first firing then finds nothing outstanding,
    // and the window still hears PositioningComplete.
    tmrWindowResizeWait->BeginWaitForSize(d);
}

void WindowVDL::FixTopLeftVDL(UniversalExtension::WindowDimensionsVDL& dimensions) {
    WindowPlacement::FixTopLeft(dimensions, PlacementEnvironment(), Width());
}

void WindowVDL::FixWidthHeightVDL(UniversalExtension::WindowDimensionsVDL& dimensions) {
    const auto moveTo =
        WindowPlacement::FixWidthHeight(dimensions, PlacementEnvironment(), MinimumLimit(), MaximumLimit(), Left());
    // Making room for the new size can call for another left edge. That move is made at once and
    // is not part of the wait.
    if (moveTo) SetLeft(*moveTo);
}

void WindowVDL::SetWindowCenterVDL() {
    const auto corner = WindowPlacement::CenterOnMainScreen(PlacementEnvironment(), QSize(Width(), Height()));
    if (!corner) return;
    SetTop(corner->y());
    SetLeft(corner->x());
}

std::int32_t WindowVDL::ScreenIndexVDL() const {
    return WindowPlacement::ScreenIndex(QRect(Left(), Top(), Width(), Height()), PlacementEnvironment().screens);
}

void WindowVDL::MinimizeVDL() { showMinimized(); }

void WindowVDL::MaximizeVDL() {
    showMaximized();
    // Set at once, so a caller that reads it straight afterwards need not wait for the state
    // change event.
    IsMaximizedVDL = true;
}

bool WindowVDL::IsMinimizedVDL() const { return isMinimized(); }

// What the decorations add in height: a frame 630 tall around a content of 600 gives 30. It is 0
// as long as Qt knows of no frame.
std::int32_t WindowVDL::GetWindowFrameHeight() const { return frameGeometry().height() - geometry().height(); }

void WindowVDL::GetWindowRect(std::int32_t& top, std::int32_t& left, std::int32_t& width, std::int32_t& height) const {
    top = Top();
    left = Left();
    width = Width();
    height = Height();
}

// These four describe the content without the window's frame, and the setters work on the same
// rectangle. Mixing in frame positions would shift Top by the title bar, and TimerWindowResizeWait
// would not see the requested value.
int WindowVDL::Top() const { return geometry().top(); }
int WindowVDL::Left() const { return geometry().left(); }
int WindowVDL::Width() const { return geometry().width(); }
int WindowVDL::Height() const { return geometry().height(); }

void WindowVDL::SetTop(std::int32_t top) {
    QRect g = geometry();
    // moveTop keeps the height; QRect's setTop would move the upper edge alone and so change the
    // size.
    g.moveTop(top);
    setGeometry(g);
}

void WindowVDL::SetLeft(std::int32_t left) {
    QRect g = geometry();
    g.moveLeft(left);
    setGeometry(g);
}

void WindowVDL::SetWidth(std::int32_t width) {
    // A fixed size means that minimum and maximum are equal, and resize() cannot go beyond them.
    // setFixedSize moves both limits along with the size.
    if (mFixedSize) {
        setFixedSize(width, Height());
    } else {
        resize(width, Height());
    }
}

void WindowVDL::SetHeight(std::int32_t height) {
    if (mFixedSize) {
        setFixedSize(Width(), height);
    } else {
        resize(Width(), height);
    }
}

// While the size is fixed, Qt's own limits are just the present size, so the ones saved by
// ApplyStyle are given instead.
QSize WindowVDL::MinimumLimit() const { return mFixedSize ? mMinimumLimit : minimumSize(); }
QSize WindowVDL::MaximumLimit() const { return mFixedSize ? mMaximumLimit : maximumSize(); }

// --- Control checks ---

namespace {

// The framework's font name of a control, as its layout recorded it.
QString TextFont(const QWidget* control) {
    const QVariant font = control->property("TextFont");
    return font.isValid() ? font.toString() : QStringLiteral("System");
}

// A size that was never recorded reads as 0, which is the case LabelTolerance lets through to its
// line check.
double TextSize(const QWidget* control) { return control->property("TextSize").toDouble(); }

bool FontIs(const QWidget* control, const char* name) {
    return TextFont(control).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// With lines of 17, a height of 51 passes as exactly 3 lines, while 52 gives about 3.06 and fails.
bool IsWholeMultiple(int height, double line) { return height / line == std::floor(height / line); }

// The expected size from the table of standard sizes: the first row whose
// kind and condition hold; none leaves the control's own size.
void StandardSize(QWidget* control, std::int32_t& width, std::int32_t& height) {
    // The order of the rows matters, as the special cases stand before the general ones. A push
    // button in another font than SmallSystem matches no row and so counts as right at any height.
    auto* combo = qobject_cast<QComboBox*>(control);
    if (qobject_cast<QPushButton*>(control) && FontIs(control, "SmallSystem")) {
        height = 19;
    } else if (auto* bevel = qobject_cast<QToolButton*>(control);
               bevel && FontIs(control, "SmallSystem") && !bevel->text().isEmpty()) {
        height = 20;
    } else if (combo && combo->isEditable() && control->height() != 20) {
        // An editable box that is exactly 20 tall skips this row and meets the general combo box
        // row below, where 20 is right unless its font is SmallSystem.
        height = 19;
    } else if (qobject_cast<QSlider*>(control)) {
        height = 23;
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        height = UniversalExtension::GetBestHeightVDL(label);
    } else if (qobject_cast<QCheckBox*>(control)) {
        height = 20;
    } else if (combo) {
        height = FontIs(control, "SmallSystem") ? 19 : 20;
    } else if (qobject_cast<QRadioButton*>(control)) {
        height = 20;
    } else if (UniversalExtension::ControlClassMatchesVDL(control, QStringLiteral("HelpButtonVDL")) &&
               (control->height() != 24 || control->width() != 25)) {
        height = 24;
        // This is the one row that sets a width as well. A button that already measures 25 by 24
        // does not match and keeps its own size, which comes to the same.
        width = 25;
    }
}

// A label as tall as a whole number of its font's lines passes.
bool LabelTolerance(const QWidget* label) {
    if (TextSize(label) != 0) return false;
    if (FontIs(label, "System")) return IsWholeMultiple(label->height(), 17.0);
    if (FontIs(label, "SmallSystem")) return IsWholeMultiple(label->height(), 14.0);
    return false;
}

void LogDeviation(const char* what, int is, int shouldBe, const QWidget* control, const QLabel* label) {
    QString line = QStringLiteral("Invalid Control %1 (is: %2; should be: %3) on %4.%5")
                       .arg(QLatin1String(what))
                       .arg(is)
                       .arg(shouldBe)
                       .arg(WindowControls::Location(control).join(u'.'), control->objectName());
    if (label) line += QStringLiteral("; Contents: ") + label->text();
    Framework::SystemLog::Write(line);
}

} // namespace

void WindowVDL::AdjustControlHeightForWin32VDL(QWidget* control) { Q_UNUSED(control); }

bool WindowVDL::GetBestControlRectVDL(QWidget* control, std::int32_t& width, std::int32_t& height) {
    Q_UNUSED(control);
    Q_UNUSED(width);
    Q_UNUSED(height);
    // False sends the check on to the table of standard sizes. Width and height come in holding
    // the control's present size.
    return false;
}

void WindowVDL::DebugCheckControlHeightsMacVDL(QWidget* control) {
    if (!GlobalMethods::DebuggingEnabledVDL()) return;
    if (!control) return;
    if (qobject_cast<Framework::Canvas*>(control) ||
        UniversalExtension::ControlClassMatchesVDL(control, QStringLiteral("ImageWell")))
        return;
    // The expected size starts out as the actual one, so a control that no rule covers shows no
    // deviation. The check writes to the log and leaves the control as it is.
    std::int32_t width = control->width();
    std::int32_t height = control->height();
    if (!GetBestControlRectVDL(control, width, height)) StandardSize(control, width, height);
    const auto* label = qobject_cast<const QLabel*>(control);
    if (control->height() != height && !(label && LabelTolerance(label))) {
        LogDeviation("Height", control->height(), height, control, label);
    }
    // Widths are compared only while the Option key is held down.
    if (Framework::Keyboard::AsyncOptionKey() && control->width() != width) {
        LogDeviation("Width", control->width(), width, control, label);
    }
}

// --- Toolbar ---

QToolBar* WindowVDL::GetToolbarVDL() const {
    for (QWidget* control : WindowControls::ControlsOf(this)) {
        if (auto* toolbar = qobject_cast<QToolBar*>(control)) return toolbar;
    }
    return nullptr;
}

std::int32_t WindowVDL::ToolbarViewModeVDL() const {
    const QToolBar* toolbar = GetToolbarVDL();
    if (!toolbar) return 0;
    const QVariant mode = toolbar->property(kToolbarViewMode);
    return mode.isValid() ? mode.toInt() : ModeFromStyle(toolbar->toolButtonStyle());
}

std::int32_t WindowVDL::ToolbarViewSizeVDL() const {
    const QToolBar* toolbar = GetToolbarVDL();
    if (!toolbar) return 0;
    const QVariant size = toolbar->property(kToolbarViewSize);
    if (size.isValid()) return size.toInt();
    // With no stored value the size is told from the icons: 32 by 32 reads as 1, 24 by 24 as 2,
    // anything else as 0.
    if (toolbar->iconSize() == QSize(kRegularIcon, kRegularIcon)) return 1;
    if (toolbar->iconSize() == QSize(kSmallIcon, kSmallIcon)) return 2;
    return 0;
}

void WindowVDL::SetToolbarViewModeVDL(std::int32_t mode) {
    QToolBar* toolbar = GetToolbarVDL();
    if (!toolbar) return;
    // Stored before the switch, so a mode outside 0 to 3 reads back as given although the toolbar
    // looks the same.
    toolbar->setProperty(kToolbarViewMode, mode);
    switch (mode) {
    case 0: toolbar->setToolButtonStyle(Qt::ToolButtonFollowStyle); break;
    case 1: toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon); break;
    case 2: toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly); break;
    case 3: toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly); break;
    default: break;
    }
}

void WindowVDL::SetToolbarViewSizeVDL(std::int32_t mode) {
    QToolBar* toolbar = GetToolbarVDL();
    if (!toolbar) return;
    toolbar->setProperty(kToolbarViewSize, mode);
    switch (mode) {
    // An invalid size makes Qt go back to the icon size of the current style.
    case 0: toolbar->setIconSize(QSize()); break;
    case 1: toolbar->setIconSize(QSize(kRegularIcon, kRegularIcon)); break;
    case 2: toolbar->setIconSize(QSize(kSmallIcon, kSmallIcon)); break;
    default: break;
    }
}

// --- Style ---

bool WindowVDL::ResizeableVDL() const { return StyleMask() & WindowStyle::Resizable; }
void WindowVDL::SetResizeableVDL(bool on) { SetStyleBit(WindowStyle::Resizable, on); }
bool WindowVDL::HasCloseBoxVDL() const { return StyleMask() & WindowStyle::Closable; }
void WindowVDL::SetHasCloseBoxVDL(bool on) { SetStyleBit(WindowStyle::Closable, on); }
bool WindowVDL::HasMinimizeBoxVDL() const { return StyleMask() & WindowStyle::Miniaturizable; }
void WindowVDL::SetHasMinimizeBoxVDL(bool on) { SetStyleBit(WindowStyle::Miniaturizable, on); }
bool WindowVDL::HasMaximizeBoxVDL() const { return mConstructed && mZoomEnabled; }

void WindowVDL::SetHasMaximizeBoxVDL(bool on) {
    // Ignored before construction, because Constructor takes the zoom button from MaximizeButton
    // and would overwrite the change.
    if (!mConstructed) return;
    mZoomEnabled = on;
    ApplyStyle();
}

void WindowVDL::SetStyleBit(std::uint32_t bit, bool on) {
    if (!mConstructed) return;
    // Turning Resizable off in a full mask of 15 leaves 7: title bar, close and minimize stay, and
    // ApplyStyle then fixes the size.
    mStyleMask = WindowStyle::WithBit(mStyleMask, bit, on);
    ApplyStyle();
}

void WindowVDL::ApplyStyle() {
    Qt::WindowFlags flags = WindowStyle::QtFlags(Frame, mStyleMask, mZoomEnabled);
    if (mOwner) flags = WindowStyle::StandingOver(flags);
    // Compared first, so a call that changes nothing does not make a visible window flicker.
    if (windowFlags() != flags) {
        // Qt hides a window whose flags change.
        const bool visible = isVisible();
        mRestyling = true;
        setWindowFlags(flags);
        if (visible) show();
        mRestyling = false;
    }
    const bool fixed = WindowStyle::FixedSize(mStyleMask);
    // The limits are saved only on the way into the fixed state. With limits of 400 and 1200 and a
    // width of 800, fixing makes both 800; saving again on a later call would store 800 twice and
    // lose the real limits.
    if (fixed && !mFixedSize) {
        mMinimumLimit = minimumSize();
        mMaximumLimit = maximumSize();
        mFixedSize = true;
        setFixedSize(size());
    } else if (!fixed && mFixedSize) {
        mFixedSize = false;
        // The saved limits come back, so the user can resize within the same range as before.
        setMinimumSize(mMinimumLimit);
        setMaximumSize(mMaximumLimit);
    }
}
