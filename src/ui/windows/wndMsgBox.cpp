#include "wndMsgBox.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/text/UniversalExtension.h"
#include "ui/windows/DefaultButton.h"
#include "ui/windows/DialogLabels.h"
#include "ui/windows/DialogPlacement.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowStyle.h"

namespace {

// The laid-out places that the message-box call relies on.
constexpr std::int32_t kHeaderTop = 15;
constexpr std::int32_t kIconTop = 15;
constexpr std::int32_t kIconHeight = 64;
constexpr std::int32_t kButtonHeight = 20;

// A label for a message: wrapped, selectable and copyable.
QLabel* MessageLabel(QWidget* window, const char* name, QRect where) {
    auto* label = new QLabel(window);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    DialogLabels::SetUp(label, Qt::AlignLeft, true, true);
    return label;
}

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
    mAppIcon = new ApplicationIconCanvas(this);
    mAppIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    mAppIcon->setGeometry(24, kIconTop, 64, kIconHeight);

    mHeader = MessageLabel(this, "lblHeader", QRect(104, kHeaderTop, 347, 17));
    WindowFonts::Apply(mHeader, QStringLiteral("System"), 0, true);
    mHeader->setText(QStringLiteral("Headline"));

    mDescription = MessageLabel(this, "lblDescription", QRect(104, 40, 347, 14));
    WindowFonts::Apply(mDescription, QStringLiteral("SmallSystem"));
    mDescription->setText(QStringLiteral("Explanation"));

    mDismiss = new QPushButton(QStringLiteral("OK"), this);
    mDismiss->setObjectName(QStringLiteral("btnDismiss"));
    mDismiss->setGeometry(371, 66, 80, kButtonHeight);
    WindowFonts::Apply(mDismiss, QStringLiteral("System"));
    mDismiss->setDefault(true);
    connect(mDismiss, &QPushButton::clicked, this, &MsgBoxWindowVDL::btnDismiss_Action);
}

void MsgBoxWindowVDL::RaiseOpen() {
    IncludeInWindowMenu = false;
    WindowVDL::RaiseOpen();
}

void MsgBoxWindowVDL::btnDismiss_Action() { close(); }

void MsgBoxWindowVDL::keyPressEvent(QKeyEvent* event) {
    if (!DefaultButton::PressOnlyAnswerFor(event, mDismiss)) WindowVDL::keyPressEvent(event);
}

// --- The two classes ---

void wndMsgBox::Layout() {
    MsgBoxWindowVDL::Layout();
    Frame = WindowStyle::FrameDocument;
    CloseBox = true;
}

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
    g.descriptionTop = hasHeadline ? kHeaderTop + headlineHeight + 8 : kHeaderTop;
    g.descriptionHeight = explanationHeight;
    const double belowText = double(g.descriptionTop) + g.descriptionHeight + 12;
    const double belowIcon = double(kIconTop) + kIconHeight + 12;
    g.buttonTop = static_cast<std::int32_t>(std::max(belowText, belowIcon));
    g.windowHeight = g.buttonTop + kButtonHeight + 20;
    return g;
}

void ShowMsgBoxVDL(const QString& headline, const QString& explanation, bool modal) {
    MsgBoxWindowVDL* w = modal ? static_cast<MsgBoxWindowVDL*>(new wndMsgBoxModal) : new wndMsgBox;
    w->Constructor();

    QLabel* header = w->lblHeader();
    QLabel* description = w->lblDescription();
    std::int32_t headlineHeight = header->height();
    if (!headline.isEmpty()) {
        header->setText(headline);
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

    DialogPlacement::CentreOnParentScreen(w);
    if (modal) {
        w->ShowModal();
    } else {
        w->Show();
    }
}
