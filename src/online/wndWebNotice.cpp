/*
 * Shows one web notice and records how the user answers it. OpenFor fills a new window with the
 * notice's identifier and HTML, and IsShowing lets the checker find out whether that identifier is
 * already on screen. Done and Ignore add the identifier to their own stored list, which the
 * checker reads before it opens a notice, while Remind Me Later leaves both lists alone. The check
 * box switches the notice setting at once, independently of the buttons.
 */
#include "wndWebNotice.h"

#include <QFrame>
#include <QMenuBar>

#include "platform/text/UniversalExtension.h"
#include "prefs/CorePreferences.h"
#include "online/OnlineSettings.h"
#include "prefs/CoreSettings.h"
#include "ui/windows/DialogKit.h"

// Constructor() comes first because the accessors return null until the controls exist. The
// identifier is set before Show so that IsShowing can already match the window once it is visible.
wndWebNotice* wndWebNotice::OpenFor(std::int32_t id, const QString& html) {
    auto* window = new wndWebNotice;
    window->Constructor();
    // Keeps the setChecked below from running chkShowAnnouncements_Action and storing the setting
    // it was just read from.
    window->AssigningValues = true;
    window->ThisUUID = id;
    window->htmlMessage()->LoadTemporaryPageVDL(html);
    window->chkShowAnnouncements()->setChecked(CoreSettings::WebNoticesCheckEnabled.Get());
    window->AssigningValues = false;
    window->Show(true);
    return window;
}

bool wndWebNotice::IsShowing(std::int32_t id) {
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        // The cast gives null for windows of other classes, so the list may hold any mixture of
        // windows.
        const auto* notice = qobject_cast<const wndWebNotice*>(WindowVDL::Window(i));
        if (notice && notice->ThisUUID == id) return true;
    }
    return false;
}

void wndWebNotice::Layout() {
    LayOutDocumentWindow(*this, QString(), QSize(640, 475));
}

// Places are given in the 640 by 475 design and registered in mLocks with the edges they are tied
// to; resizeEvent applies them. The headline has to be made and measured before the frame and the
// viewer, since both start below it.
void wndWebNotice::_CreateControls0() {
    mLocks.Fit(this, QSize(640, 475), MenuBarVDL() ? MenuBarVDL()->sizeHint().height() : 0);
    using L = ControlLocks;

    mAppIcon = DialogKit::Canvas<ApplicationIconCanvas>(this, "cvsAppIcon", QRect(20, 14, 64, 64));
    mLocks.Add(mAppIcon, mAppIcon->geometry(), L::Left | L::Top);

    auto button = [&](const char* name, const QString& text, QRect place, int edges,
                      void (wndWebNotice::*action)()) {
        QPushButton* b = mLocks.AddButton(this, name, text, place, edges);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mDone = button("btnDone", QStringLiteral("Done"), QRect(540, 435, 80, 20), L::Right | L::Bottom,
                   &wndWebNotice::btnDone_Action);
    mDone->setDefault(true);
    mRemindMeLater = button("btnRemindMeLater", QStringLiteral("Remind Me Later"), QRect(387, 435, 141, 20),
                            L::Right | L::Bottom, &wndWebNotice::btnRemindMeLater_Action);
    mIgnore = button("btnIgnore", QStringLiteral("Ignore"), QRect(96, 435, 80, 20), L::Left | L::Bottom,
                     &wndWebNotice::btnIgnore_Action);

    mShowAnnouncements = DialogKit::Check(this, "chkShowAnnouncements",
                                          QStringLiteral("Continue to show important announcements from us"),
                                          QRect(96, 397, 433, 18), DialogKit::System);
    mLocks.Add(mShowAnnouncements, mShowAnnouncements->geometry(), L::Left | L::Bottom);
    connect(mShowAnnouncements, &QCheckBox::toggled, this, &wndWebNotice::chkShowAnnouncements_Action);

    mBigInfo = DialogKit::Label(
        this, "lblBigInfo",
        QStringLiteral("You have received an important web notification from Vandrel Software, Inc."),
        QRect(96, 14, 524, 17), DialogKit::System.Bold(), {Qt::AlignLeft | Qt::AlignTop, true});
    // The headline takes the lines it needs in the desktop's font; the
    // notice's frame starts that much lower.
    const int lower = DialogKit::DeepenToText(mBigInfo);
    // If the headline needs 17 points more, it becomes 34 high and the frame starts at 59 instead
    // of 42 with a height of 326 instead of 343. Its bottom stays at 385 either way, 12 points
    // above the check box.
    mLocks.Add(mBigInfo, QRect(96, 14, 524, 17 + lower), L::Left | L::Top | L::Right);

    auto* rectangle = new QFrame(this);
    // The style sheet below selects by this object name, so the two have to be changed together or
    // the frame loses its background and border.
    rectangle->setObjectName(QStringLiteral("Rectangle1"));
    rectangle->setStyleSheet(
        QStringLiteral("#Rectangle1 { background: #FFFFFF; border: 1px solid #B3B3B3; }"));
    mRectangle = rectangle;
    mLocks.Add(mRectangle, QRect(96, 42 + lower, 524, 343 - lower), L::All);

    // Inside the rectangle, one point in from its border.
    mMessage = new HTMLViewerVDL(this);
    mMessage->setObjectName(QStringLiteral("htmlMessage"));
    mMessage->setFrameShape(QFrame::NoFrame);
    // The viewer is a sibling of the frame, not its child, and lies over it because it was made
    // later. Both are tied to all four edges, which keeps the one-point border visible at other
    // sizes.
    mLocks.Add(mMessage, QRect(97, 43 + lower, 522, 341 - lower), L::All);

    setTabOrder(mMessage, mShowAnnouncements);
    setTabOrder(mShowAnnouncements, mIgnore);
    setTabOrder(mIgnore, mRemindMeLater);
    setTabOrder(mRemindMeLater, mDone);
}

// Adds this notice to the list stored under the key and closes the window. With "3,8" stored,
// identifier 12 gives "3,8,12", while 8 is already there and nothing is written.
void wndWebNotice::Record(const QString& key) {
    const QString separator = QStringLiteral(",");
    // Read afresh at each answer, so identifiers recorded from other notice windows since this one
    // opened are kept.
    QList<std::int32_t> list =
        UniversalExtension::SplitIntegerArrayVDL(CorePreferences::GetPrefsStrValue(key, false), separator);
    if (!list.contains(ThisUUID)) {
        list.append(ThisUUID);
        CorePreferences::SetPrefsValue(key, UniversalExtension::JoinIntegerArrayVDL(list, separator), false);
    }
    close();
}

void wndWebNotice::btnDone_Action() {
    Record(OnlineSettings::WebNoticesAcknowledged.Key());
}

void wndWebNotice::btnIgnore_Action() {
    Record(OnlineSettings::WebNoticesIgnored.Key());
}

// Nothing is recorded, so the identifier passes the checker's list tests again and the notice can
// return at a later check.
void wndWebNotice::btnRemindMeLater_Action() {
    close();
}

// The flag is set only while OpenFor fills the window; any later toggle is stored at once,
// whichever button closes the window.
void wndWebNotice::chkShowAnnouncements_Action() {
    if (AssigningValues) return;
    CoreSettings::WebNoticesCheckEnabled.Set(mShowAnnouncements->isChecked());
}

void wndWebNotice::resizeEvent(QResizeEvent* event) {
    mLocks.Apply(this);
    WindowVDL::resizeEvent(event);
}

// The cancel role goes to Remind Me Later, not Ignore, so dismissing the window by key does not
// put the notice on a list.
void wndWebNotice::keyPressEvent(QKeyEvent* event) {
    if (!DialogKit::PressDefaultOrCancel(event, mDone, mRemindMeLater)) WindowVDL::keyPressEvent(event);
}
