/*
 * Builds the Software Update pane and ties its two controls to the preferences and the update
 * check. The constructor sets the geometry and makes the controls with design texts; LoadSettings
 * then replaces those with stored values. A tick by the user goes straight to the preference, and
 * Check Now goes to GlobalMethods::ShowCheckForUpdates. The assigningValues flag keeps
 * LoadSettings from writing back what it has just read.
 */
#include "ccSoftwareUpdate.h"

#include <algorithm>

#include "platform/system/Date.h"
#include "prefs/CorePreferences.h"
#include "support/XMLExtension.h"
#include "online/OnlineSettings.h"
#include "prefs/CoreSettings.h"
#include "ui/windows/DialogKit.h"

namespace {

// The pane's labels keep Qt's own look in the pane's font; none is
// selectable.
QLabel* PaneLabel(QWidget* pane, const char* name, const QString& text, QRect where) {
    auto* label = new QLabel(text, pane);
    DialogKit::Place(label, name, where, DialogKit::ParentFont);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

// Both calls are virtual, but inside a constructor C++ runs this class's versions, so a subclass's
// override of Layout or CreateControls takes no part here.
ccSoftwareUpdate::ccSoftwareUpdate(QWidget* parent) : ContainerVDL(parent) {
    Layout();
    CreateControls();
}

void ccSoftwareUpdate::Layout() {
    setObjectName(QStringLiteral("ccSoftwareUpdate1"));
    setGeometry(32, 32, 481, 215);
}

void ccSoftwareUpdate::_CreateControls0() {
    mDescription = PaneLabel(this, "lblDescription",
                             QStringLiteral("Software Update checks for new and updated versions of [PRODUCT_NAME] by "
                                            "requesting information from our website."),
                             QRect(20, 14, 441, 34));
    mDescription->setWordWrap(true);
    mCheckAtStartup =
        DialogKit::Check(this, "chkSUCheckAtStartup", QStringLiteral("Check for updates on launch"),
                         QRect(20, 68, 441, 20), DialogKit::ParentFont);
    mUpdateCheck = DialogKit::Button(this, "btnUpdateCheck", QStringLiteral("Check Now"),
                                     QRect(185, 104, 110, 20), DialogKit::ParentFont);
    mSeparator = new QFrame(this);
    mSeparator->setObjectName(QStringLiteral("Separator1"));
    mSeparator->setFrameShape(QFrame::HLine);
    mSeparator->setGeometry(20, 140, 441, 2);
    mBigInfo = PaneLabel(this, "lblBigInfo", QStringLiteral("Last check:"), QRect(20, 154, 74, 17));
    mBigInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLastThisCheck = PaneLabel(this, "lblLastThisCheck", QStringLiteral("Not checked."), QRect(102, 154, 359, 17));
    // The bar and mLastChecked share the row at y 176, so the bar starts hidden; whoever shows it
    // has to hide the date, and the other way round when the fetch ends.
    mProgress = new QProgressBar(this);
    mProgress->setObjectName(QStringLiteral("progUpdates"));
    mProgress->setGeometry(103, 176, 358, 20);
    mProgress->setRange(0, 100);
    mProgress->setValue(0);
    mProgress->setVisible(false);
    mLastChecked = PaneLabel(this, "lblLastChecked", QStringLiteral("Last Checked: Never"), QRect(102, 176, 359, 14));
    DialogKit::ApplyFont(mLastChecked, DialogKit::SmallSystem);

    // toggled fires for setChecked from code as well as for a click, so the handler relies on
    // assigningValues to tell the two apart.
    connect(mCheckAtStartup, &QCheckBox::toggled, this, [this] { chkSUCheckAtStartup_Action(); });
    connect(mUpdateCheck, &QPushButton::clicked, this, [this] { btnUpdateCheck_Action(); });
}

void ccSoftwareUpdate::LoadSettings() {
    // The old value is saved and put back, not simply cleared, so that a call made while the flag
    // is already set leaves it set for the outer code.
    const bool saved = assigningValues;
    assigningValues = true;
    // Safe to repeat: after the first call the placeholder is gone and the replacement finds
    // nothing.
    mDescription->setText(mDescription->text().replace(QStringLiteral("[PRODUCT_NAME]"), QStringLiteral("Merivane")));
    mLastThisCheck->setText(CoreSettings::SoftwareUpdateLastMsg.Get());
    const double lastCheck = OnlineSettings::SoftwareUpdateLastCheck.Get();
    // A stored time of 0 stands for no check so far; any other value is taken as total seconds and
    // shown as a date.
    mLastChecked->setText(lastCheck == 0 ? QStringLiteral("Never")
                                         : XMLExtension::NiceDateVDL(Framework::DateFromTotalSeconds(lastCheck), true));
    mCheckAtStartup->setChecked(CoreSettings::CheckUpdatesAtStartup.Get());
    assigningValues = saved;
}

void ccSoftwareUpdate::chkSUCheckAtStartup_Action() {
    // The Update Available window sets this check box without raising the flag, so its change
    // passes this test and is stored from here too.
    if (assigningValues) return;
    CoreSettings::CheckUpdatesAtStartup.Set(mCheckAtStartup->isChecked());
}

// The argument true marks the check as asked for by the user.
void ccSoftwareUpdate::btnUpdateCheck_Action() { GlobalMethods::ShowCheckForUpdates(true); }

void ccSoftwareUpdate::RaiseOpen() {
    resize(width(), 215);
    ContainerVDL::RaiseOpen();
}

void ccSoftwareUpdate::RaiseResized() {
    CentreButton();
    ContainerVDL::RaiseResized();
}

void ccSoftwareUpdate::RaiseResizing() {
    CentreButton();
    ContainerVDL::RaiseResizing();
}

// Needs the controls to exist, as it uses them without a null test. It runs both during and after
// a resize, so the layout follows the pane's edge while it is dragged.
void ccSoftwareUpdate::CentreButton() {
    // At the design width this gives (481 - 110) / 2 = 185, the x the button was created with. The
    // loop below does the same for widths: the description gets 481 - 20 - 20 = 441 and the last
    // message 481 - 20 - 102 = 359. The lower bound of 0 covers a pane narrower than a control's
    // left edge plus the margin.
    mUpdateCheck->move((width() - mUpdateCheck->width()) / 2, mUpdateCheck->y());
    // Controls locked to the right keep their distance to the right edge (20
    // points in the 481-point design).
    for (QWidget* control : {static_cast<QWidget*>(mDescription), static_cast<QWidget*>(mSeparator),
                             static_cast<QWidget*>(mLastThisCheck), static_cast<QWidget*>(mProgress),
                             static_cast<QWidget*>(mLastChecked)})
        control->resize(std::max(0, width() - 20 - control->x()), control->height());
}
