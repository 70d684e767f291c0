// The Update Available and web-notice windows, opened by real checks against
// the loopback server through the online services, the program wired as it
// wires itself.
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextFrame>
#include <QTextTable>
#include <QThread>
#include <chrono>

#include "app/App.h"
#include "app/ProgramWiring.h"
#include "app/StartupSystem.h"
#include "harness/FileOpenWatch.h"
#include "harness/MessageCapture.h"
#include "net_test/FloodServer.h"
#include "net_test/NetFixture.h"
#include "online/VandrelUpdates.h"
#include "online/VandrelWebNotices.h"
#include "online/ccSoftwareUpdate.h"
#include "online/wndUpdateAvailable.h"
#include "online/wndWebNotice.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"

using namespace std::chrono_literals;

namespace {

// The open windows of a class, front first.
template <typename W> QList<QPointer<W>> OpenWindows() {
    // The windows are copied out by index before the list is returned, so a caller can delete
    // windows while walking the result. An entry whose window has already gone reads as null, and
    // deleting null does nothing.
    QList<QPointer<W>> found;
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
        if (auto* w = qobject_cast<W*>(WindowVDL::Window(i))) found << w;
    return found;
}

// A window holding a Software Update pane, as the preferences window does.
class PreferencesLike : public WindowVDL, public GlobalMethods::SoftwareUpdateWindowVDL {
public:
    // The settings are loaded while the window is built, so the pane's box can be read as soon as
    // the object exists.
    PreferencesLike() : pane(new ccSoftwareUpdate(this)) { pane->LoadSettings(); }
    // This accessor is the way in for code that knows the window only through the interface. The
    // Update Available window's launch box ends up changing this pane.
    GlobalMethods::SoftwareUpdatePaneVDL* ccSoftwareUpdate1() const override { return pane; }
    ccSoftwareUpdate* pane;
};

// Gives each test a fully wired App whose checks go to the fixture's loopback server. A test
// serves a page with Feed or Notice, runs the matching check, and then looks at the open windows,
// the stored settings, the recorded messages and the recorded addresses. Tests that don't need the
// network open a window directly. The window list is shared by the whole process, so what a test
// leaves open has to go in TearDown.
class OnlineWindowsTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // This is the version the feeds are measured against: 2.0.0 counts as newer, while 1.2.0
        // and 1.1.9 do not. The update window also prints it in its "This Version" label.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
        mApp = std::make_unique<App>(std::make_unique<DesktopStartupSystem>());
        ProgramWiring::Wire(*mApp);
        // Messages are recorded, not shown.
        messages = MessageCapture();
        // Both checks build on this address, so setting it here sends the update and the notice
        // requests to the loopback server.
        GlobalMethods::SetServerAddress(Server().BaseAddress());
        // The opener records the address before it answers, so an attempt the desktop refuses
        // still shows up in opened. It reads openerAnswers at the time of the call, which lets a
        // test change the answer after SetUp.
        GlobalMethods::SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return openerAnswers;
        });
    }
    void TearDown() override {
        // Windows go first, while the App and the server still exist. One left behind would be
        // counted by the next test in this process, since OpenWindows looks at all windows there
        // are.
        for (const QPointer<WindowVDL>& w : OpenWindows<WindowVDL>())
            delete w.data();
        mApp.reset();
        NetFixture::TearDown();
    }

    std::unique_ptr<App> mApp;

    // Serves a feed with one entry. The notes sit in a CDATA section so their HTML needs no
    // escaping, which means they must not contain "]]>" themselves. The macpath value is what
    // comes back as the window's downloadURL, and it may be empty.
    void Feed(const QByteArray& version, const QByteArray& macpath, const QByteArray& notes) {
        Server().ServePage(QStringLiteral("/versions.php"), 200,
                           "<?xml version=\"1.0\"?><versions><merivane><version>" + version +
                               "</version><minimumSystemVersion>10.6</minimumSystemVersion><macpath>" +
                               macpath + "</macpath><winpath>w</winpath><releasenotes><![CDATA[" + notes +
                               "]]></releasenotes></merivane></versions>");
    }
    // The identifier is passed as text but must spell a whole number, because the window keeps it
    // as one: "42" becomes ThisUUID 42. The message follows the same CDATA rule as the notes in
    // Feed.
    void Notice(const QByteArray& uuid, const QByteArray& message) {
        Server().ServePage(QStringLiteral("/webnotices.php"), 200,
                           "<notices><latestnotice><UUID>" + uuid + "</UUID><message><![CDATA[" + message +
                               "]]></message></latestnotice></notices>");
    }

    // Runs a check through the installed checker and waits for its answer.
    void CheckForUpdates(bool userAsked) {
        // The count is taken before the check starts, so the comparison at the end covers this
        // check alone, however many ran earlier in the test.
        const qsizetype before = Server().RequestLines().size();
        GlobalMethods::ShowCheckForUpdates(userAsked);
        const auto checker = GlobalMethods::xUpdateChecker();
        // The answer arrives through the event loop, so the check is still running when the call
        // above returns. A failed ASSERT here leaves only this helper; the calling test carries
        // on.
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        QCoreApplication::processEvents();
        // Exactly one request must have gone out. Without this, a test that expects no window
        // would also pass when no check had been made.
        ASSERT_EQ(Server().RequestLines().size(), before + 1);
    }
    // The counterpart of CheckForUpdates for notices. It needs the notice setting to be on: with
    // it off no request is sent, and the count at the end fails.
    void CheckForNotices() {
        const qsizetype before = Server().RequestLines().size();
        GlobalMethods::CheckForWebNotices();
        const auto checker = GlobalMethods::xWebNoticeChecker();
        ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(Server().RequestLines().size(), before + 1);
    }

    static void Settle() {
        // Closed windows are removed by deferred deletion, which processEvents does not carry out
        // when no event loop is running, so those events are sent by name. The second call then
        // handles whatever the deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Opens the window without a request, so a test can choose the version and the download
    // address freely. An empty download stands for a feed that names none.
    static wndUpdateAvailable* OpenUpdate(const QString& version, const QString& download,
                                          bool skipped = false) {
        return wndUpdateAvailable::OpenFor(
            {version, download, VandrelUpdates::ReleaseNotesPage(QStringLiteral("<p>notes</p>")), skipped});
    }

    MessageCapture messages;
    QList<QUrl> opened;
    // What the opener reports back: true for an address the desktop took, false for one it could
    // not open.
    bool openerAnswers = true;
};

// Holds the one version the user chose to skip, as text. No key means no version is skipped.
const QString kIgnoreVersion = QStringLiteral("SoftwareUpdateIgnoreVersion");
// A missing key counts as on, so tests tell "never written" apart from a stored true by asking
// whether the key has a value.
const QString kAtStartup = QStringLiteral("CheckUpdatesAtStartup");

// --- Update Available ---

TEST_F(OnlineWindowsTest, NewerVersionOpensTheWindowWithItsNotes) {
    Feed("2.0.0", "https://downloads.example.org/merivane-2.0.0.tar.gz",
         "<p>New levels</p><ul><li>Faster lanes</li></ul>");
    // False stands for the check made at launch, true for one the user asked for. The difference
    // matters only for a skipped version, and none is stored here.
    CheckForUpdates(false);
    const auto windows = OpenWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    wndUpdateAvailable* w = windows[0];
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Available"));
    EXPECT_EQ(w->lblMessage()->text(),
              QStringLiteral("There is an update for Merivane available and ready for download!"));
    EXPECT_EQ(w->lblThixVersionName()->text(), QStringLiteral("This Version: 1.2.0"));
    EXPECT_EQ(w->lblCurrentVersion()->text(), QStringLiteral("What's new in Merivane 2.0.0:"));
    EXPECT_TRUE(
        w->lblDetails()->text().startsWith(QStringLiteral("Before downloading please carefully read")));
    EXPECT_EQ(w->chkUpdates()->text(), QStringLiteral("Check for updates on launch"));
    EXPECT_EQ(w->chkDoNotRemind()->text(),
              QStringLiteral("Do not automatically remind me again for this version"));
    EXPECT_EQ(w->btnIgnore()->text(), QStringLiteral("Ignore"));
    EXPECT_EQ(w->btnClose()->text(), QStringLiteral("Download"));
    EXPECT_EQ(w->foundVersion, QStringLiteral("2.0.0"));
    EXPECT_EQ(w->downloadURL, QStringLiteral("https://downloads.example.org/merivane-2.0.0.tar.gz"));
    const QString notes = w->htmlReleaseNotes()->toPlainText();
    EXPECT_TRUE(notes.contains(QStringLiteral("New levels"))) << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("Faster lanes")));
    EXPECT_FALSE(w->chkDoNotRemind()->isChecked());
    // Opening wrote neither setting.
    EXPECT_FALSE(Stored(kAtStartup).has_value());
    EXPECT_FALSE(Stored(kIgnoreVersion).has_value());

    // The button labelled Download is btnClose: it opens the address and closes the window as
    // well.
    w->btnClose()->click();
    EXPECT_EQ(opened,
              QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.org/merivane-2.0.0.tar.gz"))});
    // The click only schedules the window's deletion, so the list is empty only after the deferred
    // deletions have run.
    Settle();
    EXPECT_TRUE(OpenWindows<wndUpdateAvailable>().isEmpty());
}

TEST_F(OnlineWindowsTest, NoWindowWithoutANewerVersion) {
    // One version equal to the running 1.2.0 and one below it. Asking as the user rules out a
    // skipped version as the reason for the missing window.
    for (const QByteArray& version : {QByteArray("1.2.0"), QByteArray("1.1.9")}) {
        Feed(version, "https://example.org/x", "<p>old</p>");
        CheckForUpdates(true);
    }
    EXPECT_TRUE(OpenWindows<wndUpdateAvailable>().isEmpty());
}

TEST_F(OnlineWindowsTest, EveryAnswerWithAnUpdateOpensItsOwnWindow) {
    Feed("2.0.0", "", "<p>one</p>");
    CheckForUpdates(true);
    // The same answer again, while the first window is still open. Update windows are not merged
    // by version, unlike notice windows, which open once per identifier.
    CheckForUpdates(true);
    EXPECT_EQ(OpenWindows<wndUpdateAvailable>().size(), 2);
}

TEST_F(OnlineWindowsTest, DownloadOpensOnlyWebAddresses) {
    const struct {
        const char* download;
        const char* homePage;
        const char* expected; // "" when nothing may be opened
    } cases[] = {
        {"https://example.org/merivane-2.0.0.tar.gz", "https://home.example/",
         "https://example.org/merivane-2.0.0.tar.gz"},
        {"http://example.org/get?v=2", "https://home.example/", "http://example.org/get?v=2"},
        {"", "https://home.example/", "https://home.example/"},
        {"file:///etc/passwd", "https://home.example/", "https://home.example/"},
        {"javascript:alert(1)", "https://home.example/", "https://home.example/"},
        {"/merivane-2.0.0.tar.gz", "https://home.example/", "https://home.example/"},
        {"smb://share/merivane", "https://home.example/", "https://home.example/"},
        {"", "", ""},
        {"ftp://example.org/merivane", "", ""},
        {"", "file:///home", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.download);
        opened.clear();
        GlobalMethods::SetHomePageURL(QString::fromLatin1(c.homePage));
        // Messages pile up over the cases, so each case is compared with the count from just
        // before it.
        const qsizetype shown = messages.Shown().size();
        QPointer<wndUpdateAvailable> w = OpenUpdate(QStringLiteral("2.0.0"), QString::fromLatin1(c.download));
        w->btnClose()->click();
        // Tests the first character, so an empty expected string selects the branch where a
        // message must appear.
        if (*c.expected) {
            EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.expected))});
            EXPECT_EQ(messages.Shown().size(), shown);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_EQ(messages.Shown().last().Text(),
                      QStringLiteral("No download address is available for this update."));
        }
        // The window closes in all the cases, also when there was nothing to open and the user was
        // told so.
        Settle();
        EXPECT_TRUE(w.isNull());
    }
}

TEST_F(OnlineWindowsTest, ADownloadTheDesktopCannotOpenIsTold) {
    // Set before the click, since the opener looks it up only when it is called.
    openerAnswers = false;
    QPointer<wndUpdateAvailable> w =
        OpenUpdate(QStringLiteral("2.0.0"), QStringLiteral("https://example.org/m"));
    w->btnClose()->click();
    // The address was handed to the opener once and refused, and the refusal led to one message
    // rather than a second attempt.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_EQ(messages.Shown()[0].headline, QStringLiteral("The download page could not be opened."));
}

TEST_F(OnlineWindowsTest, IgnoreClosesAndStoresNothing) {
    QPointer<wndUpdateAvailable> w =
        OpenUpdate(QStringLiteral("2.0.0"), QStringLiteral("https://example.org/m"));
    w->btnIgnore()->click();
    Settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(opened.isEmpty());
    // Ignore only puts this window away. Skipping a version for good takes the chkDoNotRemind box,
    // so no key may appear here.
    EXPECT_FALSE(Stored(kIgnoreVersion).has_value());
    EXPECT_FALSE(Stored(kAtStartup).has_value());
}

TEST_F(OnlineWindowsTest, ReturnDownloadsAndEscapeIgnores) {
    for (const auto& [key, opens] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        opened.clear();
        QPointer<wndUpdateAvailable> w =
            OpenUpdate(QStringLiteral("2.0.0"), QStringLiteral("https://example.org/m"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The key goes to a check box rather than to the window, as it would with the focus there.
        // The box leaves Return and Escape alone, so they pass up to the window, which treats them
        // as Download and Ignore.
        QCoreApplication::sendEvent(w->chkUpdates(), &press);
        Settle();
        EXPECT_TRUE(w.isNull()) << key;
        // Both keys close the window, so the number of opened addresses is what tells them apart.
        EXPECT_EQ(opened.size(), opens ? 1 : 0) << key;
    }
}

TEST_F(OnlineWindowsTest, SkippedVersionShowsOnlyWhenTheUserAsks) {
    // Stored beforehand, as if the user had skipped 2.0.0 in an earlier run.
    CorePreferences::SetPrefsValue(kIgnoreVersion, QStringLiteral("2.0.0"));
    Feed("2.0.0", "", "<p>skipped</p>");
    CheckForUpdates(false);
    // The server did answer with a newer version, as CheckForUpdates has confirmed the request, so
    // it is the stored version that keeps the window away.
    EXPECT_TRUE(OpenWindows<wndUpdateAvailable>().isEmpty());
    CheckForUpdates(true);
    const auto windows = OpenWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    // The box opens ticked because the offered version is the skipped one, and showing it that way
    // leaves the stored value as it was.
    EXPECT_TRUE(windows[0]->chkDoNotRemind()->isChecked());
    EXPECT_EQ(Stored(kIgnoreVersion), QVariant(QStringLiteral("2.0.0")));
    // Unticking removes the key at once.
    windows[0]->chkDoNotRemind()->click();
    EXPECT_FALSE(Stored(kIgnoreVersion).has_value());
    // The next check at launch shows the version again.
    CheckForUpdates(false);
    // Two, because the window from the user's own check is still open beside the new one.
    EXPECT_EQ(OpenWindows<wndUpdateAvailable>().size(), 2);
}

TEST_F(OnlineWindowsTest, DoNotRemindStoresTheVersionAsTheFeedWroteIt) {
    // The suffix and its capital letter have to survive storing. Were the text changed on the way,
    // the stored value would no longer read as the feed wrote it.
    Feed("2.0.0-Beta", "", "<p>beta</p>");
    CheckForUpdates(false);
    const auto windows = OpenWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    windows[0]->chkDoNotRemind()->click();
    EXPECT_EQ(Stored(kIgnoreVersion), QVariant(QStringLiteral("2.0.0-Beta")));
    windows[0]->btnIgnore()->click();
    // Closing with Ignore must not undo the tick made a moment earlier.
    EXPECT_EQ(Stored(kIgnoreVersion), QVariant(QStringLiteral("2.0.0-Beta")));
    // A check at launch then stays quiet about that version.
    Settle();
    // The first launch check showed that 2.0.0-Beta counts as newer than 1.2.0, so only the stored
    // version can silence this one.
    CheckForUpdates(false);
    EXPECT_TRUE(OpenWindows<wndUpdateAvailable>().isEmpty());
}

TEST_F(OnlineWindowsTest, CheckAtLaunchBoxFollowsAndWritesTheSetting) {
    QPointer<wndUpdateAvailable> w = OpenUpdate(QStringLiteral("2.0.0"), QString());
    // With no key stored the box shows the default, on, and opening the window does not turn that
    // default into a stored value.
    EXPECT_TRUE(w->chkUpdates()->isChecked());
    EXPECT_FALSE(Stored(kAtStartup).has_value());
    // Without a preferences window only the setting changes.
    w->chkUpdates()->click();
    EXPECT_EQ(Stored(kAtStartup), QVariant(false));
    w->chkUpdates()->click();
    // Ticking the box again stores true rather than removing the key, so from now on the setting
    // is explicit.
    EXPECT_EQ(Stored(kAtStartup), QVariant(true));

    CorePreferences::SetPrefsValue(kAtStartup, false);
    QPointer<wndUpdateAvailable> later = OpenUpdate(QStringLiteral("2.0.0"), QString());
    // The box takes its state from the setting at the time the window opens, here the false
    // written just above.
    EXPECT_FALSE(later->chkUpdates()->isChecked());
    EXPECT_EQ(Stored(kAtStartup), QVariant(false));
}

TEST_F(OnlineWindowsTest, CheckAtLaunchBoxMirrorsIntoTheOpenPane) {
    auto* preferences = new PreferencesLike;
    preferences->Constructor();
    // Both boxes have to start ticked, or the click below could not show the change travelling
    // from one to the other.
    ASSERT_TRUE(preferences->pane->chkSUCheckAtStartup()->isChecked());
    QPointer<wndUpdateAvailable> w = OpenUpdate(QStringLiteral("2.0.0"), QString());
    w->chkUpdates()->click();
    EXPECT_FALSE(preferences->pane->chkSUCheckAtStartup()->isChecked());
    EXPECT_EQ(Stored(kAtStartup), QVariant(false));
    // One way only: the pane's box leaves this one alone.
    preferences->pane->chkSUCheckAtStartup()->click();
    // After the first click both boxes are clear and the setting is false. The pane's click then
    // ticks its own box and stores true, while this window's box stays clear.
    EXPECT_FALSE(w->chkUpdates()->isChecked());
    EXPECT_EQ(Stored(kAtStartup), QVariant(true));
}

TEST_F(OnlineWindowsTest, UpdateWindowKeepsItsControlsToTheirEdges) {
    QPointer<wndUpdateAvailable> w = OpenUpdate(QStringLiteral("2.0.0"), QString());
    QCoreApplication::processEvents();
    // The content is designed 500 points high, and anything above that is a menu bar inside the
    // window. The expected positions are content coordinates, so top is added to each vertical
    // one.
    const int top = w->height() - 500; // the menu bar, when there is one
    EXPECT_EQ(w->width(), 550);
    // Far below the smallest size allowed, so the window stops at its minimum of 500 by 368 and
    // the layout is checked at its tightest.
    w->resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), QSize(500, 368 + top));
    EXPECT_EQ(w->htmlReleaseNotes()->size(), QSize(376, 83));
    // The lower right corner keeps 20 points of margin: 376 + 104 = 480 = 500 - 20 across, and 328
    // + 20 = 348 = 368 - 20 down.
    EXPECT_EQ(w->btnClose()->geometry(), QRect(376, 328 + top, 104, 20));
    EXPECT_EQ(w->btnIgnore()->geometry(), QRect(104, 328 + top, 75, 20));
    // This control stretches with the window: it starts at 104 and is 376 wide, so it ends at 480,
    // in line with the Download button.
    EXPECT_EQ(w->chkDoNotRemind()->geometry(), QRect(104, 290 + top, 376, 18));
    EXPECT_EQ(w->lblMessage()->geometry(), QRect(104, 15 + top, 376, 34));
    EXPECT_EQ(w->cvsAppIcon()->pos(), QPoint(20, 15 + top));

    // The frame lies one point outside the viewer on every side.
    const QImage picture = w->grab().toImage();
    const QRect notes = w->htmlReleaseNotes()->geometry();
    const QRgb frame = w->palette().color(QPalette::Dark).rgb();
    // The picture is in device pixels and the geometry in points. On a screen with a ratio of 2,
    // point 10 is read at pixel 20.
    const qreal scale = picture.devicePixelRatio();
    auto at = [&](int x, int y) { return picture.pixelColor(int(x * scale), int(y * scale)).rgb(); };
    const QPoint middle = notes.center();
    EXPECT_EQ(at(notes.left() - 1, middle.y()), frame);
    // QRect's right() and bottom() name the last point inside the rectangle, so adding one gives
    // the first point outside, just as subtracting one does on the left and at the top.
    EXPECT_EQ(at(notes.right() + 1, middle.y()), frame);
    EXPECT_EQ(at(middle.x(), notes.top() - 1), frame);
    EXPECT_EQ(at(middle.x(), notes.bottom() + 1), frame);
    // Two points out the frame colour must be gone, which shows that the line is one point thick
    // and not a filled background.
    EXPECT_NE(at(notes.left() - 2, middle.y()), frame);
}

// --- Web notices ---

TEST_F(OnlineWindowsTest, OneNoticeWindowPerIdentifier) {
    Notice("42", "<p>Server move on Friday.</p>");
    CheckForNotices();
    // The same notice again, with its window still open. The helper confirms that the second
    // request went out, so the duplicate is dropped after the answer arrives.
    CheckForNotices();
    auto windows = OpenWindows<wndWebNotice>();
    ASSERT_EQ(windows.size(), 1);
    wndWebNotice* w = windows[0];
    EXPECT_EQ(w->ThisUUID, 42);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->htmlMessage()->toPlainText().contains(QStringLiteral("Server move on Friday.")));
    EXPECT_TRUE(w->chkShowAnnouncements()->isChecked());
    EXPECT_EQ(w->lblBigInfo()->text(),
              QStringLiteral("You have received an important web notification from Vandrel Software, Inc."));
    EXPECT_EQ(w->btnDone()->text(), QStringLiteral("Done"));
    EXPECT_EQ(w->btnRemindMeLater()->text(), QStringLiteral("Remind Me Later"));
    EXPECT_EQ(w->btnIgnore()->text(), QStringLiteral("Ignore"));
    EXPECT_EQ(w->chkShowAnnouncements()->text(),
              QStringLiteral("Continue to show important announcements from us"));
    // Filling the box wrote nothing.
    EXPECT_FALSE(Stored(QStringLiteral("WebNoticesCheckEnabled")).has_value());

    Notice("43", "<p>Another.</p>");
    CheckForNotices();
    windows = OpenWindows<wndWebNotice>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(wndWebNotice::IsShowing(42));
    EXPECT_TRUE(wndWebNotice::IsShowing(43));
    // No notice numbered 44 was served, which shows that IsShowing looks at the identifier and not
    // just at whether some notice window is open.
    EXPECT_FALSE(wndWebNotice::IsShowing(44));
}

// Done and Ignore each keep a comma-separated list. A new identifier is added at the end, and one
// already present leaves the list and its order alone: "3,7" with 12 gives "3,7,12", with 7 stays
// "3,7", and "12,5" with 12 stays "12,5".
TEST_F(OnlineWindowsTest, DoneAndIgnoreRecordTheIdentifierOnce) {
    const QString acknowledged = QStringLiteral("WebNoticesAcknowledged");
    const QString ignored = QStringLiteral("WebNoticesIgnored");
    const struct {
        bool done;
        const char* before; // nullptr: no key
        // The identifier is signed, so -4 must be written with its sign.
        std::int32_t id;
        const char* after; // nullptr: no key
    } cases[] = {
        {true, "3,7", 12, "3,7,12"}, {true, "3,7", 7, "3,7"},  {true, nullptr, 12, "12"},
        {false, nullptr, 12, "12"},  {false, "5", 12, "5,12"}, {false, "12,5", 12, "12,5"},
        {true, nullptr, -4, "-4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString key = c.done ? acknowledged : ignored;
        const QString other = c.done ? ignored : acknowledged;
        // Storing an empty string leaves no key behind, which clears what the previous case wrote.
        CorePreferences::SetPrefsValue(key, QString());
        // A marker in the other list. It has to come out unchanged, which shows that Done and
        // Ignore do not write to each other's key.
        CorePreferences::SetPrefsValue(other, QStringLiteral("99"));
        if (c.before) CorePreferences::SetPrefsValue(key, QString::fromLatin1(c.before));
        QPointer<wndWebNotice> w = wndWebNotice::OpenFor(c.id, QStringLiteral("<p>n</p>"));
        (c.done ? w->btnDone() : w->btnIgnore())->click();
        // Read straight after the click, before any events run, so the list must be written by the
        // click itself and not when the window is deleted.
        const std::optional<QVariant> stored = Stored(key);
        if (c.after)
            EXPECT_EQ(stored, QVariant(QString::fromLatin1(c.after)));
        else
            EXPECT_FALSE(stored.has_value());
        EXPECT_EQ(Stored(other), QVariant(QStringLiteral("99")));
        Settle();
        EXPECT_TRUE(w.isNull());
    }
}

TEST_F(OnlineWindowsTest, TwoNoticeWindowsAnsweredInTurnAreBothRecorded) {
    QPointer<wndWebNotice> first = wndWebNotice::OpenFor(1, QStringLiteral("<p>a</p>"));
    QPointer<wndWebNotice> second = wndWebNotice::OpenFor(2, QStringLiteral("<p>b</p>"));
    // Both windows were open before either was answered, so each has to read the stored list at
    // its click. With a copy taken at opening, the second would overwrite "1" with "2" instead of
    // giving "1,2".
    first->btnDone()->click();
    second->btnDone()->click();
    EXPECT_EQ(Stored(QStringLiteral("WebNoticesAcknowledged")), QVariant(QStringLiteral("1,2")));
}

TEST_F(OnlineWindowsTest, AnsweredNoticesStayAwayAndUnansweredOnesComeBack) {
    Notice("12", "<p>twelve</p>");
    // Only Done and Ignore count as an answer. The other three ways just put the window away, so
    // the notice is due again at the next check.
    const struct {
        const char* how;
        bool comesBack;
    } cases[] = {
        {"remind", true}, {"close box", true}, {"FileClose", true}, {"ignore", false}, {"done", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Both lists are emptied for each case, since the "ignore" case leaves 12 stored and would
        // keep the "done" case from getting its window.
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesAcknowledged"), QString());
        CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesIgnored"), QString());
        CheckForNotices();
        auto windows = OpenWindows<wndWebNotice>();
        ASSERT_EQ(windows.size(), 1);
        wndWebNotice* w = windows[0];
        const QString how = QString::fromLatin1(c.how);
        if (how == QLatin1String("remind"))
            w->btnRemindMeLater()->click();
        else if (how == QLatin1String("close box"))
            w->close();
        else if (how == QLatin1String("FileClose"))
            EXPECT_TRUE(w->HandleMenuItem(how));
        else if (how == QLatin1String("ignore"))
            w->btnIgnore()->click();
        else
            w->btnDone()->click();
        Settle();
        // The window must really be gone before the second check. An open window for 12 would also
        // suppress a new one, and the stored lists would not be tested.
        ASSERT_TRUE(OpenWindows<wndWebNotice>().isEmpty());
        if (c.comesBack) {
            EXPECT_FALSE(Stored(QStringLiteral("WebNoticesAcknowledged")).has_value());
            EXPECT_FALSE(Stored(QStringLiteral("WebNoticesIgnored")).has_value());
        }
        CheckForNotices();
        EXPECT_EQ(OpenWindows<wndWebNotice>().size(), c.comesBack ? 1 : 0);
        // A notice that came back is removed so the next case starts without windows and its count
        // of one holds.
        for (const QPointer<wndWebNotice>& left : OpenWindows<wndWebNotice>())
            delete left.data();
    }
}

TEST_F(OnlineWindowsTest, EnableBoxWritesTheNoticeSettingAtOnce) {
    QPointer<wndWebNotice> w = wndWebNotice::OpenFor(5, QStringLiteral("<p>n</p>"));
    w->chkShowAnnouncements()->click();
    EXPECT_EQ(Stored(QStringLiteral("WebNoticesCheckEnabled")), QVariant(false));
    // Clearing the box changes the setting only; the notice being read stays open.
    EXPECT_TRUE(w->isVisible());
    // With the setting off, no request goes out.
    const qsizetype before = Server().RequestLines().size();
    // Called directly rather than through CheckForNotices, because that helper demands one more
    // request and here there must be none.
    GlobalMethods::CheckForWebNotices();
    QCoreApplication::processEvents();
    EXPECT_EQ(Server().RequestLines().size(), before);
    w->chkShowAnnouncements()->click();
    EXPECT_EQ(Stored(QStringLiteral("WebNoticesCheckEnabled")), QVariant(true));

    // A window opened while the setting is off shows the box clear, and
    // writes nothing.
    CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"), false);
    // OpenFor does not consult the setting; it is the check that does. So the window still opens
    // while notices are off.
    QPointer<wndWebNotice> later = wndWebNotice::OpenFor(6, QStringLiteral("<p>n</p>"));
    EXPECT_FALSE(later->chkShowAnnouncements()->isChecked());
    EXPECT_EQ(Stored(QStringLiteral("WebNoticesCheckEnabled")), QVariant(false));
}

TEST_F(OnlineWindowsTest, NoticeWindowKeepsItsControlsToTheirEdges) {
    QPointer<wndWebNotice> w = wndWebNotice::OpenFor(5, QStringLiteral("<p>n</p>"));
    QCoreApplication::processEvents();
    // As in the update window test, the part above the designed content height, here 475, is a
    // menu bar, and the vertical positions below are shifted by it.
    const int top = w->height() - 475;
    w->resize(100, 100);
    QCoreApplication::processEvents();
    // The smallest size is 640 by 475 plus the menu bar, so a request for 100 by 100 ends there.
    EXPECT_EQ(w->size(), QSize(640, 475 + top));
    // Grows the window 100 points in width and 50 in height beyond its minimum, so controls tied
    // to the right or bottom edge have to move.
    w->resize(740, 525 + top);
    QCoreApplication::processEvents();
    // Done follows the lower right corner with 20 points to spare: 640 + 80 = 720 = 740 - 20, and
    // 485 + 20 = 505 = 525 - 20. Remind Me Later ends at 487 + 141 = 628, 12 points before it,
    // while Ignore keeps its left edge at 96.
    EXPECT_EQ(w->btnDone()->geometry(), QRect(640, 485 + top, 80, 20));
    EXPECT_EQ(w->btnRemindMeLater()->geometry(), QRect(487, 485 + top, 141, 20));
    EXPECT_EQ(w->btnIgnore()->geometry(), QRect(96, 485 + top, 80, 20));
    EXPECT_EQ(w->chkShowAnnouncements()->geometry(), QRect(96, 447 + top, 433, 18));
    // The headline is as tall as its text needed at the laid-out width; the
    // frame below starts that much lower.
    const int lower = w->lblBigInfo()->height() - 17;
    EXPECT_GE(lower, 0);
    EXPECT_EQ(w->lblBigInfo()->geometry(), QRect(96, 14 + top, 624, 17 + lower));
    // The frame gives up at the top what the headline gains, and its lower edge stays at 435. With
    // lower at 17 it would start at 59 and be 376 high.
    EXPECT_EQ(w->Rectangle1()->geometry(), QRect(96, 42 + top + lower, 624, 393 - lower));
    // The viewer lies one point inside the frame on each side, hence 97 against 96 and 622 against
    // 624.
    EXPECT_EQ(w->htmlMessage()->geometry(), QRect(97, 43 + top + lower, 622, 391 - lower));
    EXPECT_EQ(w->cvsAppIcon()->pos(), QPoint(20, 14 + top));
}

TEST_F(OnlineWindowsTest, NoticeHtmlRunsNoScriptAndFetchesNothing) {
    // The addresses in the page point back at the loopback server, so a script, picture or style
    // sheet that was fetched would appear among its recorded targets.
    const QByteArray base = Server().BaseAddress().toUtf8();
    Notice("77", "<p>Hello</p><script src=\"" + base +
                     "/evil.js\"></script>"
                     "<script>new Image().src='" +
                     base +
                     "/script-ran';</script>"
                     "<img src=\"" +
                     base + "/pixel.png\"><link rel=\"stylesheet\" href=\"" + base + "/style.css\">");
    CheckForNotices();
    const auto windows = OpenWindows<wndWebNotice>();
    ASSERT_EQ(windows.size(), 1);
    HTMLViewerVDL* viewer = windows[0]->htmlMessage();
    viewer->grab(); // lays the page out and asks for its pictures
    const QUrl picture(QString::fromUtf8(base + "/pixel.png"));
    // An empty resource means the viewer got no picture data when the layout asked for it.
    EXPECT_TRUE(viewer->document()->resource(QTextDocument::ImageResource, picture).toByteArray().isEmpty());
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("Hello")));
    // Give any request time to arrive.
    for (int i = 0; i < 20; ++i) {
        // Twenty rounds of 5 ms give about a tenth of a second. Events are handled in each round
        // because a request started by the viewer would need the event loop to go out.
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // The one target is the check's own request, so nothing named in the page was asked for.
    ASSERT_EQ(Server().Targets().size(), 1);
    EXPECT_TRUE(Server().Targets()[0].startsWith(QStringLiteral("/webnotices.php")));
}

TEST_F(OnlineWindowsTest, UpdateNotesFetchNothing) {
    const QByteArray base = Server().BaseAddress().toUtf8();
    Feed("2.0.0", "",
         "<p>Notes</p><img src=\"" + base + "/notes.png\"><script>new Image().src='" + base +
             "/ran';</script>");
    CheckForUpdates(false);
    const auto windows = OpenWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    // Pictures are asked for when the page is laid out, so the notes are painted once before the
    // requests are counted.
    windows[0]->htmlReleaseNotes()->grab();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_EQ(Server().Targets().size(), 1);
    EXPECT_TRUE(Server().Targets()[0].startsWith(QStringLiteral("/versions.php")));
}

// --- A hostile server ---

int TablesIn(QTextFrame* frame) {
    int tables = 0;
    // childFrames gives direct children only, so the function calls itself for each one. A frame
    // that is not a table adds nothing itself but is still searched, which finds tables inside
    // other frames and tables inside tables.
    for (QTextFrame* child : frame->childFrames())
        tables += (qobject_cast<QTextTable*>(child) ? 1 : 0) + TablesIn(child);
    return tables;
}

// A server's release notes and notices reach the viewer bounded, whatever
// their shape: deep nesting and many elements are shown as plain text, a
// page too large even for that says so, and no picture a page names by a
// path is read from the disk (a FIFO among them, which would hold the
// program for good). Laid out unbounded, such pages took seconds to
// minutes, or never finished.
TEST_F(OnlineWindowsTest, AHostileServersPagesAreShownBoundedAndReadNoFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray secret = QFile::encodeName(folder.filePath(QStringLiteral("secret.png")));
    {
        // The block closes the file before the watch below begins, so writing it does not count as
        // an open.
        QFile file(QString::fromUtf8(secret));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not for a server");
    }
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("fifo")));
    FifoReaders readers(QString::fromUtf8(fifo));
    ASSERT_TRUE(readers.Made());
    OpenWatch opens(QString::fromUtf8(secret));
    ASSERT_TRUE(opens.Watching());
    // Wraps one word in depth pairs of tags: with <div> and a depth of 2 it gives
    // <div><div>deep</div></div>. The single word makes the expected text the same for all the
    // nested shapes.
    auto nested = [](const QByteArray& open, const QByteArray& close, int depth) {
        return open.repeated(depth) + "deep" + close.repeated(depth);
    };
    // One row of 300 cells. The table below repeats it 300 times, which makes 90,000 cells.
    const QByteArray row = "<tr>" + QByteArray("<td>x</td>").repeated(300) + "</tr>";
    const struct {
        const char* name;
        QByteArray html;
        // The whole text the viewer should show, compared after trimming, so leftover markup or
        // missing items would fail the case.
        QString shown;
    } cases[] = {
        {"nested tables", nested("<table><tr><td>", "</td></tr></table>", 20), QStringLiteral("deep")},
        {"nested divs", nested("<div>", "</div>", 10000), QStringLiteral("deep")},
        {"nested lists", nested("<ul><li>", "</li></ul>", 5000), QStringLiteral("deep")},
        {"many elements", QByteArray("<p>item</p>").repeated(5000),
         QStringLiteral("item\n").repeated(4999) + QStringLiteral("item")},
        {"a table too large", "<table>" + row.repeated(300) + "</table>", HTMLViewerVDL::kTooLargeText},
        {"pictures by path",
         "<body background=\"" + secret + "\"><p>seen<img src=\"" + secret + "\"><img src=\"" + fifo +
             "\"><img src=\"file://" + fifo + "\" width=\"900\" height=\"900\"></p></body>",
         QStringLiteral("seen")},
    };
    int uuid = 100;
    for (const auto& c : cases) {
        // Release notes and notices reach their viewers by different checks, so each page goes
        // through both.
        for (const bool notice : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (notice ? " in a notice" : " in release notes"));
            HTMLViewerVDL* viewer = nullptr;
            if (notice) {
                // Each notice gets a number of its own, starting at 101, so no round depends on
                // how an earlier identifier was treated.
                Notice(QByteArray::number(++uuid), c.html);
                CheckForNotices();
                const auto windows = OpenWindows<wndWebNotice>();
                ASSERT_EQ(windows.size(), 1);
                viewer = windows[0]->htmlMessage();
            } else {
                Feed("2.0.0", "", c.html);
                CheckForUpdates(false);
                const auto windows = OpenWindows<wndUpdateAvailable>();
                ASSERT_EQ(windows.size(), 1);
                viewer = windows[0]->htmlReleaseNotes();
            }
            // The painting has to come before the counts of opened files, since a picture is
            // looked for only when the page is laid out.
            viewer->grab(); // lays the page out and paints it
            QString text = viewer->toPlainText();
            // Break opportunities, and the place of each picture.
            text.remove(QChar(0x200B)).remove(QChar::ObjectReplacementCharacter);
            EXPECT_EQ(text.trimmed(), c.shown);
            // Together with the list count below, this shows that the markup was reduced to plain
            // text and not merely that the right words came through.
            EXPECT_EQ(TablesIn(viewer->document()->rootFrame()), 0);
            int listed = 0;
            // Walks the blocks of the document one by one; a block that belongs to a list returns
            // it from textList(), and one outside lists returns null.
            for (QTextBlock block = viewer->document()->begin(); block.isValid(); block = block.next())
                listed += block.textList() ? 1 : 0;
            EXPECT_EQ(listed, 0);
            EXPECT_EQ(opens.Opens(), 0);
            // Clears the round's window, as each round expects to find exactly one of its kind.
            for (const QPointer<WindowVDL>& w : OpenWindows<WindowVDL>()) delete w.data();
        }
    }
    EXPECT_EQ(readers.Stop(), 0) << "a page's picture was read from the FIFO";
}

// A server whose answer never ends (chunked, from a thread of its own)
// costs the check no more than the reply limit: the update check fails as
// too large and shows no window, the notice check logs the same code.
TEST_F(OnlineWindowsTest, AnEndlessAnswerEndsEitherCheckAsTooLarge) {
    for (const bool notice : {false, true}) {
        SCOPED_TRACE(notice);
        FloodServer flood(256LL * 1024 * 1024);
        ASSERT_TRUE(flood.IsListening());
        // Replaces the fixture server's address for this round. The shared check helpers cannot be
        // used here, since they count requests on the fixture server, which sees none of these.
        GlobalMethods::SetServerAddress(flood.BaseAddress());
        // Started before the check, so the error logged when the reply is cut off falls within the
        // capture.
        Framework::LogCapture log;
        if (notice) {
            GlobalMethods::CheckForWebNotices();
            const auto checker = GlobalMethods::xWebNoticeChecker();
            ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        } else {
            GlobalMethods::ShowCheckForUpdates(false);
            const auto checker = GlobalMethods::xUpdateChecker();
            ASSERT_TRUE(WaitUntil([&] { return !checker->IsConnected(); }));
        }
        QCoreApplication::processEvents();
        // 64 MiB is a quarter of the figure the server was given, so staying below it shows that
        // the check ended the transfer early. The bound is on what the server sent, which can
        // exceed what the check accepted.
        EXPECT_LT(flood.Sent(), 64LL * 1024 * 1024);
        if (notice) {
            EXPECT_TRUE(log.Contains(QStringLiteral("VandrelWebNotice Error: 202")))
                << log.Lines().join(u'|').toStdString();
            EXPECT_TRUE(OpenWindows<wndWebNotice>().isEmpty());
        } else {
            // The update check leaves its outcome in this setting, so the failure can be read
            // there although no window opens.
            EXPECT_EQ(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")),
                      QStringLiteral("Error: ReplyTooLargeError (Code 202)"));
            EXPECT_TRUE(OpenWindows<wndUpdateAvailable>().isEmpty());
        }
    }
}

} // namespace
