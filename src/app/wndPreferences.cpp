/*
 * Keeps a single preferences window whose toolbar buttons switch pages and whose height follows
 * the page shown. Open reuses a window that is already there, or else builds one, fills it from
 * the settings and jumps to the page last used. A toolbar click goes through xToolbar_Action to
 * ChangeTitle, which switches at once if the size fits and otherwise shows a blank page while
 * SmoothResize brings the window to its new size. FinishResize lands such a change early whenever
 * another step needs a settled window. The General page's controls store each change immediately,
 * and RaiseClose records the page and the toolbar's state for the next opening.
 */
#include "wndPreferences.h"

#include <QAction>
#include <QMenuBar>
#include <QResizeEvent>
#include <algorithm>

#include "app/AppSettings.h"
#include "game/GameSettings.h"
#include "platform/app/MenuItems.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/PictureVDL.h"
#include "support/Pictures.h"
#include "support/ToolbarExtension.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"

namespace {

// One key serves both directions: Open and ToolbarInitialize read the record under it, and
// RaiseClose writes it.
const QString kRecord = AppSettings::WindowPreferences.Key();

constexpr int kWidth = 501;
// The height of the content alone; the menu bar and the toolbar are added on top of it through
// ContentTop.
constexpr int kLaidOutHeight = 431;

// The General page's labels, in the order of the set.
struct Info {
    const char* text;
    QRect place;
};
// An entry's position is its label's index. The lookup lblInfo(index) is bounded by 3, so a
// further entry needs that bound, and the array behind it, to grow as well.
const Info kInfos[] = {
    {"Game Speed:", {20, 15, 84, 17}},
    {"General:", {20, 45, 84, 17}},
    {"Delay Between Hops:", {132, 122, 134, 17}},
};

// Attaches an embedded control to the window that holds it: in no control set.
template <class Control> void Attach(Control* control, QWidget* window) {
    control->_SetWindow(window);
    control->_SetIndex(-1);
}

} // namespace

toolPreferences::toolPreferences(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("xToolbar"));
    setMovable(false);
    setFloatable(false);
    // Passes one signal on as another, so the window can connect to Action without knowing the
    // toolbar's base class.
    connect(this, &QToolBar::actionTriggered, this, &toolPreferences::Action);
}

// --- The window's own control classes ---

void wndPreferences::lblInfo::Constructor(std::int32_t index) {
    // Sets look and font but neither text nor place; the caller has to follow with Lay. The form
    // without an index does both, for entry 0.
    Index = index;
    setObjectName(QStringLiteral("lblInfo"));
    DialogKit::SetLook(this, {Qt::AlignRight | Qt::AlignVCenter, false, false});
    DialogKit::ApplyFont(this, DialogKit::System);
}

void wndPreferences::lblInfo::Constructor() {
    Constructor(0);
    Lay(QLatin1String(kInfos[0].text), kInfos[0].place);
}

void wndPreferences::lblInfo::Lay(const QString& text, QRect place) {
    setText(text);
    // Right-aligned, it grows to the left, its right edge staying by its
    // control.
    setGeometry(place);
    // Needs the text and the font already set, as the width is measured from them. The right edge
    // is left + width - 1: for "Game Speed:" 20 + 84 - 1 = 103, short of its popup at 112, and the
    // label may grow left as far as 0.
    DialogKit::WidenToText(this, 0, place.right());
}

QLabel* wndPreferences::lblInfo(std::int32_t index) const {
    // An index outside 0 to 2 gives nullptr.
    return index >= 0 && index < 3 ? mInfo[index] : nullptr;
}

ccSoftwareUpdate* wndPreferences::ccSoftwareUpdate1() const { return mSoftwareUpdate; }

ccDebugSettings* wndPreferences::ccDebugSettings1() const { return mDebug; }

TimerChangePaneCheck* wndPreferences::tmrChangePaneCheck() const { return mPaneCheck; }

// --- Opening ---

wndPreferences* wndPreferences::Find() {
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
        if (auto* w = qobject_cast<wndPreferences*>(WindowVDL::Window(i))) return w;
    return nullptr;
}

// The steps depend on each other: the constructor makes the toolbar and pages, ToolbarInitialize
// adds the buttons that ChangeTitle then pushes, and the settings are filled in before the window
// is shown.
wndPreferences* wndPreferences::Open() {
    if (wndPreferences* open = Find()) {
        // Neither refilled nor switched to another page.
        open->Show(true);
        return open;
    }
    const WindowPrefs record = CorePreferences::GetPrefsWindowValue(kRecord);
    auto* w = new wndPreferences;
    w->Constructor();
    w->ToolbarInitialize();
    w->ccSoftwareUpdate1()->LoadSettings();
    w->ccDebugSettings1()->LoadSettings();
    w->ConfigureControls();
    // The empty last page is never one to open on.
    const std::int32_t page = std::max(std::min(record.LastPanel, std::int32_t(w->panMain()->count() - 2)), 0);
    // With four pages the highest allowed number is 4 - 2 = 2, so a stored 7 opens page 2 and a
    // stored -1 page 0. The change is not animated, so the window already has its final size when
    // it is centred below.
    w->ChangeTitle(page, false, true);
    w->IncludeInWindowMenu = false;
    // Centred on the screen of the window it was asked from.
    DialogKit::CentreOnParentScreen(w);
    w->Show(true);
    w->panMain()->update();
    return w;
}

// --- Construction ---

void wndPreferences::Layout() {
    Frame = WindowStyle::FrameDocument;
    CloseBox = true;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
    HasMenuBar = true;
    setWindowTitle(QString());
    setMinimumSize(64, 64);
    // The limits are wide because the code itself resizes the window for each page; Resizeable
    // concerns the user.
    setMaximumSize(32000, 32000);
    // A first size without the bars; _CreateControls0 corrects it once the toolbar exists and can
    // be measured.
    resize(kWidth, kLaidOutHeight);
}

void wndPreferences::_CreateControls0() {
    mToolbar = new toolPreferences(this);
    connect(mToolbar, &toolPreferences::Action, this, [this](QAction* item) { xToolbar_Action(mToolbar, item); });

    mPanel = new QStackedWidget(this);
    mPanel->setObjectName(QStringLiteral("panMain"));
    // Pages 0 to 2 are General, Software Update and Debug. The fourth stays empty and is shown
    // while the window changes size. addWidget makes the stack their owner.
    QWidget* pages[4];
    for (QWidget*& page : pages) {
        page = new QWidget;
        mPanel->addWidget(page);
    }
    mPanel->setCurrentIndex(0);

    auto info = [&](int index) {
        // The word class is needed, because the window also has a method named lblInfo, which
        // hides the type.
        auto* label = new class lblInfo(pages[0]);
        label->Constructor(index);
        label->Lay(QLatin1String(kInfos[index].text), kInfos[index].place);
        mInfo[index] = label;
    };
    info(0);
    using DialogKit::System;
    mSpeed = DialogKit::Popup(pages[0], "popSpeed", QRect(112, 14, 125, 20), System);
    info(1);
    mMusic = DialogKit::Check(pages[0], "chkMusic", QStringLiteral("Enable Music"), QRect(112, 44, 369, 20),
                              System);
    mHopTurn = DialogKit::Check(pages[0], "chkHopTurn", QStringLiteral("Vedo should hop when turning"),
                                QRect(112, 68, 369, 20), System);
    mAllowKeyDown = DialogKit::Check(pages[0], "chkAllowKeyDown",
                                     QStringLiteral("Move frog while holding keys down instead of tapping"),
                                     QRect(112, 92, 369, 20), System);
    mHopDelay = DialogKit::Popup(pages[0], "popHopDelay", QRect(271, 121, 89, 20), System);
    info(2);

    mSoftwareUpdate = new class ccSoftwareUpdate1(pages[1]);
    Attach(mSoftwareUpdate, this);
    // ChangeTitle works out the window's height from the pane's position and height, so this
    // geometry is not just a starting value.
    mSoftwareUpdate->setGeometry(0, 0, kWidth, 215);
    mDebug = new class ccDebugSettings1(pages[2]);
    Attach(mDebug, this);
    mDebug->setGeometry(0, 0, kWidth, kLaidOutHeight);
    // The casts give both panes their common base type, without which the braced list would have
    // no single element type.
    for (ContainerVDL* pane : {static_cast<ContainerVDL*>(mSoftwareUpdate), static_cast<ContainerVDL*>(mDebug)}) {
        pane->setAutoFillBackground(true);
        pane->setFocusPolicy(Qt::NoFocus);
        // A hidden page hears of its new size only when shown; the panes lay
        // themselves out for it now.
        pane->Event_Resized();
    }

    mPaneCheck = new class tmrChangePaneCheck(this);
    Attach(mPaneCheck, this);
    mPaneCheck->setObjectName(QStringLiteral("tmrChangePaneCheck"));
    mPaneCheck->setInterval(50);
    connect(mPaneCheck, &QTimer::timeout, this, [this] { tmrChangePaneCheck_Action(mPaneCheck); });

    // These signals are also emitted when code changes a control, so each handler first checks
    // assigningValues.
    connect(mSpeed, &QComboBox::currentIndexChanged, this, [this] { popSpeed_Change(); });
    connect(mMusic, &QCheckBox::toggled, this, [this] { chkMusic_Action(); });
    connect(mHopTurn, &QCheckBox::toggled, this, [this] { chkHopTurn_Action(); });
    connect(mAllowKeyDown, &QCheckBox::toggled, this, [this] { chkAllowKeyDown_Action(); });
    connect(mHopDelay, &QComboBox::currentIndexChanged, this, [this] { popHopDelay_Change(); });

    setTabOrder(mSpeed, mMusic);
    setTabOrder(mMusic, mHopTurn);
    setTabOrder(mHopTurn, mAllowKeyDown);
    setTabOrder(mAllowKeyDown, mHopDelay);

    // A hidden window gets its resize event only when it is shown, so the bars and pages are
    // placed directly as well.
    resize(kWidth, ContentTop() + kLaidOutHeight);
    PlaceChrome();
}

void wndPreferences::AddMenuHandlers() {
    WindowVDL::AddMenuHandlers();
    AddMenuHandler(QStringLiteral("ViewHideShowToolbar"), [this] { return _ViewHideShowToolbar_Action(); });
}

// --- Layout of the window ---

int wndPreferences::ContentTop() const {
    // A hidden toolbar takes no room: a menu bar of 22 and a toolbar of 50 give 72 while the
    // toolbar shows and 22 while it doesn't.
    int top = MenuBarVDL() ? MenuBarVDL()->sizeHint().height() : 0;
    if (mToolbar && ToolbarExtension::VisibleVDL(mToolbar)) top += mToolbar->sizeHint().height();
    return top;
}

void wndPreferences::PlaceChrome() {
    // A resize can arrive before _CreateControls0 has made these two, for instance from the one in
    // Layout.
    if (!mToolbar || !mPanel) return;
    const int bar = MenuBarVDL() ? MenuBarVDL()->sizeHint().height() : 0;
    mToolbar->setGeometry(0, bar, width(), mToolbar->sizeHint().height());
    const int top = ContentTop();
    // Held at 0 or more, so a window shorter than its bars doesn't give the pages a negative
    // height.
    mPanel->setGeometry(0, top, width(), std::max(0, height() - top));
}

void wndPreferences::resizeEvent(QResizeEvent* event) {
    WindowVDL::resizeEvent(event);
    PlaceChrome();
}

// --- Toolbar and pages ---

void wndPreferences::ToolbarInitialize() {
    const WindowPrefs record = CorePreferences::GetPrefsWindowValue(kRecord);
    const PictureVDLPtr general = PictureVDL::FromSources(Pictures::picToolbarGeneral, Pictures::picToolbarGeneral2x);
    // The object name is the link between button and page: xToolbar_Action compares it, and
    // ChangeTitle uses it to push the button.
    ToolbarExtension::AddButtonVDL(mToolbar, QStringLiteral("btnGeneral"), QStringLiteral("General"), QVariant(),
                                   general.get(), ToolbarExtension::ToggleButton, true, false);
    const PictureVDLPtr update =
        PictureVDL::FromSources(Pictures::picToolbarSoftwareUpdate, Pictures::picToolbarSoftwareUpdate2x);
    ToolbarExtension::AddButtonVDL(mToolbar, QStringLiteral("btnSoftwareUpdate"), QStringLiteral("Software Update"),
                                   QVariant(), update.get(), ToolbarExtension::ToggleButton, true, false);
    // Fixed for the window's life, as debugging mode is now.
    if (GlobalMethods::DebuggingEnabledVDL()) {
        const PictureVDLPtr debug = PictureVDL::FromSources(Pictures::picToolbarDebug, Pictures::picToolbarDebug2x);
        ToolbarExtension::AddButtonVDL(mToolbar, QStringLiteral("btnDebug"), QStringLiteral("Debug"), QVariant(),
                                       debug.get(), ToolbarExtension::ToggleButton, true, false);
    }
    mToolbar->setVisible(true);
    // The stored mode and size can change the toolbar's height, so they are applied before
    // PlaceChrome measures it.
    SetToolbarViewModeVDL(record.ToolbarViewMode);
    SetToolbarViewSizeVDL(record.ToolbarViewSize);
    // Linux title bars have no toolbar button to switch off.
    PlaceChrome();
}

void wndPreferences::xToolbar_Action(toolPreferences* toolbar, QAction* item) {
    Q_UNUSED(toolbar);
    // A null item or an unknown name changes nothing.
    if (!item) return;
    const QString name = item->objectName();
    if (name == QLatin1String("btnGeneral")) ChangeTitle(0, true, false);
    else if (name == QLatin1String("btnSoftwareUpdate")) ChangeTitle(1, true, false);
    else if (name == QLatin1String("btnDebug")) ChangeTitle(2, true, false);
}

// Brings title, pushed button, window height and page into line for one pane. The width is kept as
// it is, and an unknown number returns before anything has changed.
void wndPreferences::ChangeTitle(std::int32_t pane, bool animated, bool unused) {
    Q_UNUSED(unused);
    const int width = Width();
    int height = 0;
    switch (pane) {
    case 0:
        // The General page ends 20 points below its lowest control: 121 + 20 + 20 = 161 as laid
        // out.
        height = mHopDelay->y() + mHopDelay->height() + 20;
        setWindowTitle(QStringLiteral("General"));
        // Happens before the same-page return below, so clicking the button of the page already
        // shown leaves it pushed in.
        ToolbarExtension::SetPushedByNameVDL(mToolbar, QStringLiteral("btnGeneral"), true);
        break;
    case 1:
        height = mSoftwareUpdate->y() + mSoftwareUpdate->height();
        setWindowTitle(QStringLiteral("Software Update"));
        ToolbarExtension::SetPushedByNameVDL(mToolbar, QStringLiteral("btnSoftwareUpdate"), true);
        break;
    case 2:
        height = mDebug->y() + mDebug->height();
        setWindowTitle(QStringLiteral("Debug"));
        ToolbarExtension::SetPushedByNameVDL(mToolbar, QStringLiteral("btnDebug"), true);
        break;
    default: return;
    }
    // The pages sit below the menu bar and the toolbar.
    const QSize target(width, ContentTop() + height);
    if (animated) {
        // During a resize the current page is the blank one, index 3, so a second click on the
        // destination's button isn't caught here. FinishResize then lands the change, and the size
        // test below ends the call without a new animation.
        if (pane == mPanel->currentIndex()) return;
        FinishResize();
        if (size() == target) {
            mPanel->setCurrentIndex(pane);
            return;
        }
        // Must follow FinishResize, which would put a real page back. The blank page avoids
        // showing controls cut off while the height changes.
        mPanel->setCurrentIndex(mPanel->count() - 1);
        SmoothResize(target, pane);
        return;
    }
    // A resize still running has to end first, or its later steps would overwrite the size set
    // here.
    FinishResize();
    if (size() != target) {
        SetWidth(target.width());
        SetHeight(target.height());
    }
    mPanel->setCurrentIndex(pane);
}

void wndPreferences::SmoothResize(QSize target, std::int32_t destination) {
    // Kept in members, not just in the animation, so that FinishResize can complete the change at
    // any moment.
    mResizeTarget = target;
    mResizeDestination = destination;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(size());
    animation->setEndValue(target);
    animation->setDuration(kResizeMilliseconds);
    // Starts and ends gently: from a content height of 161 to 215, it has reached 188 after half
    // the time.
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QSize step = value.toSize();
        SetWidth(step.width());
        SetHeight(step.height());
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        // Cleared first, so the change counts as over by the time the final size and page are set.
        mResize.clear();
        SetWidth(mResizeTarget.width());
        SetHeight(mResizeTarget.height());
        mPanel->setCurrentIndex(mResizeDestination);
    });
    // Set before start, so an animation that finishes at once can still clear it. The animation
    // deletes itself when it stops.
    mResize = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Completes a running page change on the spot and does nothing when none is running. Afterwards
// the window has the target size and shows the destination page, just as if the animation had run
// out.
void wndPreferences::FinishResize() {
    if (!mResize) return;
    QVariantAnimation* running = mResize;
    mResize.clear();
    // Disconnected before it is stopped, so nothing more from the old animation can reach the
    // window. The local pointer is needed because mResize has been cleared by now.
    running->disconnect(this);
    running->stop();
    SetWidth(mResizeTarget.width());
    SetHeight(mResizeTarget.height());
    mPanel->setCurrentIndex(mResizeDestination);
}

void wndPreferences::tmrChangePaneCheck_Action(TimerChangePaneCheck* timer) {
    if (Width() != timer->FinalWidth || Height() != timer->FinalHeight) return;
    timer->stop();
    mPanel->setCurrentIndex(timer->DestinationPanel);
}

bool wndPreferences::_ViewHideShowToolbar_Action() {
    // The page keeps its height: the window grows or shrinks by the toolbar.
    const int content = Height() - ContentTop();
    // The content height is taken before this line, because the toggle changes ContentTop. With a
    // window of 233 and bars of 72 the content is 161; hiding a toolbar of 50 then gives 22 + 161
    // = 183.
    mToolbar->setVisible(!ToolbarExtension::VisibleVDL(mToolbar));
    SetHeight(ContentTop() + content);
    PlaceChrome();
    return false;
}

// --- The General page ---

void wndPreferences::ConfigureControls() {
    using namespace GameSettings;
    // Filling the popups and boxes triggers their change handlers, which would store half-filled
    // values; the guard stops that. The old value is restored, so an outer guard survives.
    const bool saved = assigningValues;
    assigningValues = true;
    // Emptied first, so filling the window a second time doesn't double the rows.
    mSpeed->clear();
    // Each row carries its setting's value as a tag and the change handlers store that tag, so the
    // order of the rows has no bearing on what is saved.
    for (const Settings::Choice& row : GameSpeedModifier.Choices())
        mSpeed->AddRowWithTagVDL(QString::fromUtf8(row.label), row.value);
    mSpeed->SetPopupSelectionVDL(GameSpeedModifier.Get(), true, 0, false);
    mHopDelay->clear();
    for (const Settings::Choice& row : GameHopDelay.Choices())
        mHopDelay->AddRowWithTagVDL(QString::fromUtf8(row.label), row.value);
    mHopDelay->SetPopupSelectionVDL(GameHopDelay.Get(), true, 0, true);
    mMusic->setChecked(MusicEnabled.Get());
    mHopTurn->setChecked(VedoHopTurn.Get());
    mAllowKeyDown->setChecked(AllowKeyDown.Get());
    assigningValues = saved;
}

void wndPreferences::popSpeed_Change() {
    // A list index below 0 means no row is selected, so there is no tag to store.
    if (assigningValues || mSpeed->ListIndex() < 0) return;
    GameSettings::GameSpeedModifier.Set(mSpeed->RowTag(mSpeed->ListIndex()).toInt());
}

void wndPreferences::popHopDelay_Change() {
    if (assigningValues || mHopDelay->ListIndex() < 0) return;
    GameSettings::GameHopDelay.Set(mHopDelay->RowTag(mHopDelay->ListIndex()).toInt());
}

void wndPreferences::chkHopTurn_Action() {
    if (assigningValues) return;
    GameSettings::VedoHopTurn.Set(mHopTurn->isChecked());
}

void wndPreferences::chkAllowKeyDown_Action() {
    if (assigningValues) return;
    GameSettings::AllowKeyDown.Set(mAllowKeyDown->isChecked());
}

// The title window hears of the change and starts or stops its own tune.
void wndPreferences::chkMusic_Action() {
    if (assigningValues) return;
    GameSettings::MusicEnabled.Set(mMusic->isChecked());
}

// --- Events ---

void wndPreferences::RaiseOpen() {
    // Set before the base class handles the opening, so the window is already marked as left out
    // by then.
    IncludeInWindowMenu = false;
    WindowVDL::RaiseOpen();
}

void wndPreferences::RaiseEnableMenuItems() {
    const bool shown = ToolbarExtension::VisibleVDL(mToolbar);
    // The item is shared by the windows that show the menu bar, so its text has to be set for this
    // window's toolbar each time. Item can return nullptr, hence the test.
    if (QAction* item = Framework::MenuItems::Item(QStringLiteral("ViewHideShowToolbar"))) {
        item->setText(shown ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"));
        item->setEnabled(true);
    }
    if (ToolbarExtension::IsCustomizableVDL(mToolbar)) {
        if (QAction* item = Framework::MenuItems::Item(QStringLiteral("ViewCustomizeToolbar"))) {
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
    WindowVDL::RaiseEnableMenuItems();
}

void wndPreferences::RaiseClose() {
    // A page change under way ends first, so the page stored is a real one.
    FinishResize();
    // Stored before the base class handles the close, while the toolbar and the pages can still be
    // asked. Open reads the page number back as LastPanel.
    CorePreferences::SetPrefsValue(kRecord, this, 0, ToolbarExtension::VisibleVDL(mToolbar), mPanel->currentIndex());
    WindowVDL::RaiseClose();
}
