#include "wndSuggestUpgrade.h"

#include <cstdlib>

#include "prefs/CoreSettings.h"
#include "ui/windows/DialogLabels.h"
#include "ui/windows/DialogPlacement.h"
#include "ui/windows/PushButtons.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowStyle.h"

void wndSuggestUpgrade::Layout() {
    Frame = WindowStyle::FrameMovableModal;
    setWindowTitle(QStringLiteral("Unsupported Operating System"));
    resize(458, 186);
    CloseBox = false;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
    DialogPlacement::CentreOnParentScreen(this);
}

void wndSuggestUpgrade::_CreateControls0() {
    const QString system = QStringLiteral("System");
    const QString small = QStringLiteral("SmallSystem");
    mAppIcon = new ApplicationIconCanvas(this);
    mAppIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    mAppIcon->setGeometry(20, 14, 64, 64);
    mAppIcon->setFocusPolicy(Qt::NoFocus);

    auto label = [&](const char* name, const char* text, QRect place, const QString& font, bool bold) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        DialogLabels::SetUp(l, Qt::AlignLeft, true, false);
        WindowFonts::Apply(l, font, 0, bold);
        l->setText(QString::fromUtf8(text));
        l->setGeometry(place);
        return l;
    };
    mBigBoldInfo = label("lblBigBoldInfo",
                         "This application is not supported on this version of your operating system.",
                         QRect(96, 14, 346, 34), system, true);
    mSmallInfo = label("lblSmallInfo",
                       "Please check the system requirements. Launch will continue; however, keep in mind, some "
                       "features may simply not work or cause the program to become unstable.",
                       QRect(96, 54, 346, 42), small, false);

    mTigerWarning = new QCheckBox(QStringLiteral("Continue to show this warning"), this);
    mTigerWarning->setObjectName(QStringLiteral("chkTigerWarning"));
    WindowFonts::Apply(mTigerWarning, small);
    mTigerWarning->setGeometry(96, 108, 346, 18);

    // Neither default nor cancel button: no key presses one.
    auto button = [this](const char* name, const char* text, QRect place, void (wndSuggestUpgrade::*action)()) {
        QPushButton* b = PushButtons::Make(this, name, QString::fromUtf8(text), place);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mQuit = button("btnQuit", "Quit", QRect(96, 146, 69, 20), &wndSuggestUpgrade::btnQuit_Action);
    mSubmitReport =
        button("btnSubmitReport", "Continue...", QRect(333, 146, 105, 20), &wndSuggestUpgrade::btnSubmitReport_Action);
    setTabOrder(mTigerWarning, mQuit);
    setTabOrder(mQuit, mSubmitReport);
}

void wndSuggestUpgrade::btnQuit_Action() {
    // At once, without the quit path: the stored preference stays as it was.
    if (ExitProcess) ExitProcess(0);
    else std::_Exit(0);
}

void wndSuggestUpgrade::btnSubmitReport_Action() { close(); }

bool wndSuggestUpgrade::Event_CancelClose() {
    CoreSettings::ShowUnsupportedWarning.Set(mTigerWarning->isChecked());
    return false;
}
