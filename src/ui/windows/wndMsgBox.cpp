/*
 * Shows a message with an optional headline and one button, in a window that either blocks the
 * application or stands free. Both kinds share their controls and key handling and differ in
 * frame, close box and way of showing. ShowMsgBoxVDL constructs the window, fills and measures the
 * labels, gets the positions from LayoutMsgBoxVDL, applies them, and only then centres and shows
 * the window.
 */
#include "wndMsgBox.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/text/UniversalExtension.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowStyle.h"
#include "ui/windows/wndAbout.h"

namespace {

// The laid-out places that the message-box call relies on.
constexpr std::int32_t kHeaderTop = 15;
constexpr std::int32_t kIconTop = 15;
constexpr std::int32_t kIconHeight = 64;
constexpr std::int32_t kButtonHeight = 20;

// A message's labels: wrapped, selectable and copyable.
constexpr DialogKit::LabelLook kMessage{Qt::AlignLeft, true, true};

} // namespace

// --- The shared window ---

void MsgBoxWindowVDL::Layout() {
    resize(475, 106);
    setWindowTitle(QString());
    Resizeable = false;
    MinimizeButton = false;
    MaximizeButton = false;
}

void MsgBoxWindowVDL::_CreateControls0() {
    mAppIcon =
        DialogKit::Canvas<ApplicationIconCanvas>(this, "cvsAppIcon", QRect(24, kIconTop, 64, kIconHeight));
    mHeader = DialogKit::Label(this, "lblHeader", QStringLiteral("Headline"), QRect(104, kHeaderTop, 347, 17),
                               DialogKit::System.Bold(), kMessage);
    mDescription = DialogKit::Label(this, "lblDescription", QStringLiteral("Explanation"),
                                    QRect(104, 40, 347, 14), DialogKit::SmallSystem, kMessage);
    mDismiss = DialogKit::Button(this, "btnDismiss", QStringLiteral("OK"), QRect(371, 66, 80, kButtonHeight));
    mDismiss->setDefault(true);
    connect(mDismiss, &QPushButton::clicked, this, &MsgBoxWindowVDL::btnDismiss_Action);
}

void MsgBoxWindowVDL::RaiseOpen() {
    // The flag starts as true; opening runs inside Constructor, so it is cleared before the window
    // is first shown.
    IncludeInWindowMenu = false;
    WindowVDL::RaiseOpen();
}

void MsgBoxWindowVDL::btnDismiss_Action() { close(); }

void MsgBoxWindowVDL::keyPressEvent(QKeyEvent* event) {
    if (!DialogKit::PressOnlyAnswer(event, mDismiss)) WindowVDL::keyPressEvent(event);
}

// --- The two classes ---

void wndMsgBox::Layout() {
    MsgBoxWindowVDL::Layout();
    Frame = WindowStyle::FrameDocument;
    CloseBox = true;
}

// The overload taking a bool goes to the framework's Show and not back to this override, so the
// call does not recurse.
void wndMsgBox::Show() { WindowVDL::Show(true); }

void wndMsgBoxModal::Layout() {
    MsgBoxWindowVDL::Layout();
    Frame = WindowStyle::FrameMovableModal;
    CloseBox = false;
}

// --- The message-box call's window work ---

MsgBoxGeometry LayoutMsgBoxVDL(bool hasHeadline, std::int32_t headlineHeight, std::int32_t explanationHeight) {
    MsgBoxGeometry g;
    g.headerVisible = hasHeadline;
    g.headerHeight = headlineHeight;
    // A headline 17 high puts the explanation at 15 + 17 + 8 = 40; without one it moves up to the
    // headline's place at 15.
    g.descriptionTop = hasHeadline ? kHeaderTop + headlineHeight + 8 : kHeaderTop;
    g.descriptionHeight = explanationHeight;
    const double belowText = double(g.descriptionTop) + g.descriptionHeight + 12;
    const double belowIcon = double(kIconTop) + kIconHeight + 12;
    // The button clears both the text and the icon, whichever reaches lower. An explanation 14
    // high at 40 ends with its gap at 66, but the icon needs 15 + 64 + 12 = 91, so the button
    // stands at 91 and the window is 131 high. At 70 high the text decides: 122 and 162.
    g.buttonTop = static_cast<std::int32_t>(std::max(belowText, belowIcon));
    g.windowHeight = g.buttonTop + kButtonHeight + 20;
    return g;
}

void ShowMsgBoxVDL(const QString& headline, const QString& explanation, bool modal) {
    // The cast gives the two branches a common pointer type, which two sibling classes do not have
    // by themselves.
    MsgBoxWindowVDL* w = modal ? static_cast<MsgBoxWindowVDL*>(new wndMsgBoxModal) : new wndMsgBox;
    w->Constructor();

    QLabel* header = w->lblHeader();
    QLabel* description = w->lblDescription();
    // Without a headline the laid-out height is kept; the label still holds its placeholder text
    // but is hidden below.
    std::int32_t headlineHeight = header->height();
    if (!headline.isEmpty()) {
        header->setText(headline);
        // Measured after the text is set, since the height depends on it.
        headlineHeight = UniversalExtension::GetBestHeightVDL(header);
    }
    description->setText(explanation);
    const MsgBoxGeometry g =
        LayoutMsgBoxVDL(!headline.isEmpty(), headlineHeight, UniversalExtension::GetBestHeightVDL(description));
    header->setVisible(g.headerVisible);
    header->resize(header->width(), g.headerHeight);
    description->setGeometry(description->x(), g.descriptionTop, description->width(), g.descriptionHeight);
    w->btnDismiss()->move(w->btnDismiss()->x(), g.buttonTop);
    w->SetHeight(g.windowHeight);

    // Centring uses the final height, so it follows SetHeight.
    DialogKit::CentreOnParentScreen(w);
    if (modal) {
        // This returns once the window has closed or been hidden. A closed window is deleted, so w
        // must not be used afterwards.
        w->ShowModal();
    } else {
        w->Show();
    }
}

// --- The app-wide commands' window work ---

void StandardWindowCommands::ShowMessage(const QString& headline, const QString& explanation, bool modal) {
    // A modal message holds the caller here until it is dismissed; the other kind returns at once.
    ShowMsgBoxVDL(headline, explanation, modal);
}

void StandardWindowCommands::ShowAboutWindow() {
    ShowAboutWindowVDL();
}

void StandardWindowCommands::RebuildWindowMenu() {
    WindowMenu::CreateWindowMenuEnable();
}
