/*
 * Shows one found update and lets the user download it, dismiss it or change the reminder
 * settings. OpenFor makes the window, fills in the feed's version, address and notes, and shows
 * it; RaiseOpen then completes the texts that depend on the running program. The two check boxes
 * store their settings as soon as they are toggled, so neither button has anything to save. Code
 * that sets a check box raises assigningValues first, because the toggled signal does not tell
 * code from user.
 */
#include "wndUpdateAvailable.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPainter>
#include <QUrl>

#include "online/VandrelUpdates.h"
#include "online/ccSoftwareUpdate.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "online/OnlineSettings.h"
#include "prefs/CoreSettings.h"
#include "ui/windows/DialogKit.h"

namespace {


} // namespace

// The control accessors return null until _CreateControls0 has run, so Constructor() has to come
// before any filling. Every call makes a new window; an earlier one for the same version is not
// looked for.
wndUpdateAvailable* wndUpdateAvailable::OpenFor(const VandrelUpdates::UpdateFound& found) {
    auto* window = new wndUpdateAvailable;
    window->Constructor();
    QLabel* current = window->lblCurrentVersion();
    // The headline is completed in two steps. For version 2.1 this turns "What's new in $APPNAME
    // ^0:" into "What's new in $APPNAME 2.1:", and RaiseOpen puts in the program's name.
    current->setText(current->text().replace(QStringLiteral("^0"), found.version));
    window->downloadURL = found.downloadURL;
    window->foundVersion = found.version;
    const bool saved = window->assigningValues;
    // Ticking the box for a skipped version would otherwise run chkDoNotRemind_Action and write
    // the setting again, though the user has touched nothing.
    window->assigningValues = true;
    window->chkDoNotRemind()->setChecked(found.skipped);
    window->assigningValues = saved;
    window->htmlReleaseNotes()->LoadTemporaryPageVDL(found.releaseNotesPage);
    window->Show(true);
    return window;
}

void wndUpdateAvailable::Layout() {
    LayOutDocumentWindow(*this, QStringLiteral("Update Available"), QSize(550, 500));
}

// Each control is registered in mLocks with its place in the 550 by 500 design and the edges it is
// tied to, and resizeEvent applies these. A control added without being registered would not be
// moved by mLocks. The labels, the notes and Download all end at x 530 (104 + 426, or 426 + 104),
// which leaves a 20-point margin on the right.
void wndUpdateAvailable::_CreateControls0() {
    mLocks.Fit(this, QSize(500, 368), MenuBarVDL() ? MenuBarVDL()->sizeHint().height() : 0);
    using DialogKit::SmallSystem;
    using DialogKit::System;
    using L = ControlLocks;

    mAppIcon = DialogKit::Canvas<ApplicationIconCanvas>(this, "cvsAppIcon", QRect(20, 15, 64, 64));
    mLocks.Add(mAppIcon, mAppIcon->geometry(), L::Left | L::Top);

    auto label = [&](const char* name, const QString& text, QRect place, const DialogKit::FontRole& font,
                     bool wrap) {
        QLabel* l = DialogKit::Label(this, name, text, place, font, {Qt::AlignLeft | Qt::AlignTop, wrap});
        mLocks.Add(l, place, L::Left | L::Top | L::Right);
        return l;
    };
    mMessage = label("lblMessage",
                     QStringLiteral("There is an update for $APPNAME available and ready for download!"),
                     QRect(104, 15, 426, 34), System.Bold(), true);
    mDetails =
        label("lblDetails",
              QStringLiteral("Before downloading please carefully read all of the release notes since your "
                             "installed version of this software. Ensure your computer meets the minimum "
                             "requirements for the new version, and be aware of any possible paid upgrades. "
                             "The upgrade engine does not automatically alert you to these."),
              QRect(104, 55, 426, 56), SmallSystem, true);
    mThisVersion = label("lblThixVersionName", QStringLiteral("Installed Version: ^0"),
                         QRect(104, 123, 426, 14), SmallSystem, true);
    mCurrentVersion = label("lblCurrentVersion", QStringLiteral("What's new in $APPNAME ^0:"),
                            QRect(104, 149, 426, 17), System.Sized(12).Bold(), false);

    auto box = [&](const char* name, const QString& text, QRect place, void (wndUpdateAvailable::*action)()) {
        QCheckBox* b = DialogKit::Check(this, name, text, place, System);
        mLocks.Add(b, place, L::Left | L::Bottom);
        // Connected to toggled, so setChecked from code reaches the action as well; both actions
        // therefore begin with a test of assigningValues.
        connect(b, &QCheckBox::toggled, this, action);
        return b;
    };
    mUpdates = box("chkUpdates", QStringLiteral("Check for updates on launch"), QRect(104, 397, 376, 18),
                   &wndUpdateAvailable::chkUpdates_Action);
    mDoNotRemind =
        box("chkDoNotRemind", QStringLiteral("Do not automatically remind me again for this version"),
            QRect(104, 422, 376, 18), &wndUpdateAvailable::chkDoNotRemind_Action);

    auto button = [&](const char* name, const QString& text, QRect place, int edges,
                      void (wndUpdateAvailable::*action)()) {
        QPushButton* b = mLocks.AddButton(this, name, text, place, edges);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mIgnore = button("btnIgnore", QStringLiteral("Ignore"), QRect(104, 460, 75, 20), L::Left | L::Bottom,
                     &wndUpdateAvailable::btnIgnore_Action);
    mClose = button("btnClose", QStringLiteral("Download"), QRect(426, 460, 104, 20), L::Right | L::Bottom,
                    &wndUpdateAvailable::btnClose_Action);
    mClose->setDefault(true);

    mReleaseNotes = new HTMLViewerVDL(this);
    mReleaseNotes->setObjectName(QStringLiteral("htmlReleaseNotes"));
    // The notes are tied to all four edges and so take up the change in height, while the check
    // boxes and buttons below are tied to the bottom.
    mLocks.Add(mReleaseNotes, QRect(104, 170, 426, 215), L::All);

    // Each call places the second widget right after the first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(mReleaseNotes, mUpdates);
    setTabOrder(mUpdates, mDoNotRemind);
    setTabOrder(mDoNotRemind, mIgnore);
    setTabOrder(mIgnore, mClose);
}

void wndUpdateAvailable::RaiseOpen() {
    chkUpdates_Open();
    lblCurrentVersion_Open();
    // Replaces the whole design text, including its ^0, which is never filled in by itself.
    mThisVersion->setText(QStringLiteral("This Version: ") + QCoreApplication::applicationVersion());
    const QString name = QStringLiteral("Merivane");
    mMessage->setText(mMessage->text().replace(QStringLiteral("$APPNAME"), name));
    mCurrentVersion->setText(mCurrentVersion->text().replace(QStringLiteral("$APPNAME"), name));
    WindowVDL::RaiseOpen();
}

// Reads the setting at opening time, under the flag so that showing the value does not store it
// again.
void wndUpdateAvailable::chkUpdates_Open() {
    const bool saved = assigningValues;
    assigningValues = true;
    mUpdates->setChecked(CoreSettings::CheckUpdatesAtStartup.Get());
    assigningValues = saved;
}

void wndUpdateAvailable::chkUpdates_Action() {
    if (assigningValues) return;
    const bool on = mUpdates->isChecked();
    // Brings an open Software Update pane in line with the new choice. The search ends at the
    // first window that offers such a pane, even if the pane turns out to be of another class.
    // With no such window open, only the setting below is written.
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        const auto* preferences =
            dynamic_cast<const GlobalMethods::SoftwareUpdateWindowVDL*>(WindowVDL::Window(i));
        if (!preferences) continue;
        if (auto* pane = dynamic_cast<ccSoftwareUpdate*>(preferences->ccSoftwareUpdate1()))
            pane->chkSUCheckAtStartup()->setChecked(on);
        break;
    }
    // Written whether or not a pane was found. When the pane's box did change, its own handler has
    // already stored the same value, so the second write alters nothing.
    CoreSettings::CheckUpdatesAtStartup.Set(on);
}

// The setting holds a single version, so ticking the box here replaces any version ignored
// earlier, and unticking it clears whatever was stored.
void wndUpdateAvailable::chkDoNotRemind_Action() {
    if (assigningValues) return;
    // The empty string removes the key.
    OnlineSettings::SoftwareUpdateIgnoreVersion.Set(mDoNotRemind->isChecked() ? foundVersion : QString());
}

// Stores nothing: whether this version is announced again rests on the check box alone, not on
// this button.
void wndUpdateAvailable::btnIgnore_Action() {
    close();
}

// Tries the feed's address, then the home page, and shows a message if neither yields a web
// address. The window closes in all three cases.
void wndUpdateAvailable::btnClose_Action() {
    // Only a web address is handed to the desktop; anything else the feed
    // names gives way to the home page.
    QUrl target = GlobalMethods::WebAddress(downloadURL);
    if (target.isEmpty()) target = GlobalMethods::WebAddress(GlobalMethods::HomePageURL());
    if (target.isEmpty()) {
        GlobalMethods::MsgBoxVDL(QStringLiteral("No download address is available for this update."), false,
                                 true);
    } else {
        // Told once the desktop's opener has said it could not show the page.
        GlobalMethods::ShowURLOrElse(target, [target] {
            // The address is captured by value and no member of the window is used, because this
            // may run after close() below, when the window can no longer be counted on.
            Framework::SystemLog::Write(QStringLiteral("Could not open ") + target.toString());
            GlobalMethods::MsgBoxVDL(
                QStringLiteral("The download page could not be opened.\n\n") + target.toString(), false, true);
        });
    }
    close();
}

void wndUpdateAvailable::RaisePaint(QPainter* g) {
    g->save();
    g->setPen(palette().color(QPalette::Dark));
    g->setBrush(Qt::NoBrush);
    // With a one-point pen drawRect covers one point more than the rectangle's width and height,
    // so only the left and top are moved out. For a viewer at x 104 and 426 wide, the vertical
    // lines fall at 103 and 530, just beside its first and last columns.
    const QRect notes = mReleaseNotes->geometry();
    // One point outside the viewer on every side.
    g->drawRect(notes.adjusted(-1, -1, 0, 0));
    g->restore();
    WindowVDL::RaisePaint(g);
}

void wndUpdateAvailable::resizeEvent(QResizeEvent* event) {
    mLocks.Apply(this);
    WindowVDL::resizeEvent(event);
}

// Download acts as the default button and Ignore as the cancel button; a key that presses neither
// goes on to the base class.
void wndUpdateAvailable::keyPressEvent(QKeyEvent* event) {
    if (!DialogKit::PressDefaultOrCancel(event, mClose, mIgnore)) WindowVDL::keyPressEvent(event);
}
