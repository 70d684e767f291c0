// The Debug page of the preferences window: five tabs of switches, each
// mirroring one key and writing it at once; the proxy fields, which keep only
// an address and a port a request can use; and the all-users setting, which
// lives where the start-up reads it.
#include <QDir>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <sys/stat.h>

#include "PreferencesWindowFixture.h"
#include "game/LocalPreferences.h"
#include "net/ProxyRules.h"

namespace {

using Framework::PreferencesHost;
using Framework::PreferencesUser;

// Unlike the keys in the table below, this one is expected in the scope of any user on the current
// host.
const QString kAllUsers = QStringLiteral("SavePreferencesForAllUsers");

// The window is looked up anew on each call, so the result belongs to the one now open. A pointer
// kept across Reopened() would belong to the old window. A window must be open before the call.
ccDebugSettings* Pane() { return wndPreferences::Find()->ccDebugSettings1(); }

struct BoxCase {
    const char* key;
    // An accessor and not a widget, because the table is built before any window exists and each
    // window has its own boxes.
    QCheckBox* (ccDebugSettings::*box)() const;
    const char* tab;
    const char* text;
    bool fresh; // what an empty preferences domain shows
    // Rows that leave this out get true; the two on the Rating tab set it to false.
    bool used = true; // false: nothing reads the key on Linux, and the box is off
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its key instead
// of dumping the bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.key; }

// The all-users box is not among the rows, since it writes to another scope and has tests of its
// own.
const BoxCase kBoxes[] = {
    {"EnableLiveSearch", &ccDebugSettings::chkEnableLiveSearch, "General", "Live search", true},
    {"ResolveFileLocationsExtensively", &ccDebugSettings::chkResolveFileLocationsExtensively, "General",
     "Resolve file locations extensively", false},
    {"CompletedInitialSetup", &ccDebugSettings::chkCompletedInitialSetup, "General", "Initial setup complete", false},
    {"AppStoreRateDontAskAgain", &ccDebugSettings::chkAppStoreRateDontAskAgain, "Rating",
     "Do not ask to rate product again", false, false},
    {"AppStoreRateHasRated", &ccDebugSettings::chkAppStoreRateHasRated, "Rating", "User has rated this product", false,
     false},
    {"WarnLargeXML", &ccDebugSettings::chkWarnLargeXML, "Errors", "Prompt for large XML Files", true},
    {"SkipLargeXML", &ccDebugSettings::chkSkipLargeXML, "Errors", "Skip large XML files", false},
    {"ShowUnsupportedWarning", &ccDebugSettings::chkShowUnsupportedWarning, "Errors",
     "Alert if being run on an unsupported system", true},
    {"ShowDebugMenu", &ccDebugSettings::chkShowDebugMenu, "Debugging", "Debugging mode", false},
    {"UltraDebugMode", &ccDebugSettings::chkUltraDebugMode, "Debugging", "Ultra debugging mode", false},
    {"WebNoticesCheckEnabled", &ccDebugSettings::chkWebNoticesCheckEnabled, "Web", "Allow checking for web notices",
     true},
    {"ProxyEnabled", &ccDebugSettings::chkEnableProxy, "Web", "Enable proxy support for HTTP Sockets", false},
};

// The control may lie at any depth within a page. If no page holds it, the empty result matches no
// expected tab title and the check fails.
QString TabOf(ccDebugSettings* pane, QWidget* control) {
    QTabWidget* tabs = pane->tabAdvanced();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(control)) return tabs->tabText(i);
    return QString();
}

TEST_F(PreferencesWindow, AnEmptyDomainFillsTheDebugPageWithTheDefaultsAndWritesNothing) {
    Opened();
    ccDebugSettings* pane = Pane();
    EXPECT_EQ(pane->height(), 441);
    EXPECT_EQ(pane->width(), 501);
    QStringList tabs;
    for (int i = 0; i < pane->tabAdvanced()->count(); ++i) tabs << pane->tabAdvanced()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"General", "Rating", "Errors", "Debugging", "Web"}));
    EXPECT_EQ(pane->tabAdvanced()->currentIndex(), 0);
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.key);
        // The parentheses around the member access are needed, because a call binds more tightly
        // than the ->* operator.
        QCheckBox* box = (pane->*c.box)();
        EXPECT_EQ(box->isChecked(), c.fresh);
        EXPECT_EQ(box->text(), QLatin1String(c.text));
        EXPECT_EQ(TabOf(pane, box), QLatin1String(c.tab));
        EXPECT_EQ(box->isEnabled(), c.used);
        // A default is shown without being stored. Once written, it could no longer be told from a
        // choice of the player.
        EXPECT_FALSE(OnDisk(QLatin1String(c.key)).has_value());
    }
    EXPECT_FALSE(pane->chkSavePreferencesForAllUsers()->isChecked());
    EXPECT_EQ(pane->txtProxyAddress()->text(), QString());
    // The 80 comes from the default alone: the loop below checks that no port is stored.
    EXPECT_EQ(pane->txtProxyPort()->text(), QStringLiteral("80"));
    EXPECT_FALSE(pane->txtProxyAddress()->isEnabled());
    EXPECT_FALSE(pane->txtProxyPort()->isEnabled());
    // isHidden() tells the label's own state. isVisible() would also be false just because the
    // label's tab is not the current one.
    EXPECT_TRUE(pane->lblProxyProblem()->isHidden());
    for (const char* key : {"ProxyAddress", "ProxyPort", "SavePreferencesForAllUsers"})
        EXPECT_FALSE(OnDisk(QLatin1String(key)).has_value()) << key;
    // Both scopes are looked at, since the key could have been written to either.
    EXPECT_FALSE(OnDisk(kAllUsers, PreferencesUser::Any, PreferencesHost::Current).has_value());
}

// Every text of the page speaks of Merivane on Linux: nothing names another
// system or its store.
TEST_F(PreferencesWindow, TheDebugPageSpeaksOfLinuxOnly) {
    Opened();
    ccDebugSettings* pane = Pane();
    QStringList texts;
    for (int i = 0; i < pane->tabAdvanced()->count(); ++i) texts << pane->tabAdvanced()->tabText(i);
    // findChildren searches all levels, so the labels of tabs that are not current are checked
    // too.
    for (const QLabel* label : pane->findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* box : pane->findChildren<QAbstractButton*>()) texts << box->text();
    // The word boundaries keep longer words that merely contain one of these from matching:
    // "consoles" would pass where "console" does not. Being static, the pattern is built once.
    static const QRegularExpression elsewhere(QStringLiteral("\\bMac\\b|macOS|App Store|OS X|\\bconsole\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& text : texts) EXPECT_FALSE(text.contains(elsewhere)) << text.toStdString();
}

TEST_F(PreferencesWindow, ThePlacesOfTheDebugPageAreInThePanesCoordinates) {
    Opened();
    ccDebugSettings* pane = Pane();
    // Index 4 is the Web tab, which holds the controls measured here. It is made current first so
    // that they are measured on a page that is shown.
    pane->tabAdvanced()->setCurrentIndex(4);
    // mapTo adds up the offsets of all parents between the control and the pane, so the result
    // does not depend on how deeply the control is nested.
    auto at = [pane](QWidget* control) { return QRect(control->mapTo(pane, QPoint(0, 0)), control->size()); };
    // The pane is 501 wide: 20 on the left, 461 for the tabs and 20 on the right. The added 20 is
    // written apart here and below: the tabs and the address field grow by it, while the port and
    // its label move right by it.
    EXPECT_EQ(pane->tabAdvanced()->geometry(), QRect(20, 6, 441 + 20, 415)) << "locked to the right as well";
    EXPECT_EQ(at(pane->chkEnableProxy()), QRect(32, 103, 417, 20));
    EXPECT_EQ(at(pane->lblBigInfo(2)), QRect(53, 170, 60, 17));
    EXPECT_EQ(at(pane->txtProxyAddress()), QRect(121, 167, 217 + 20, 22));
    EXPECT_EQ(at(pane->lblBigInfo(3)), QRect(350 + 20, 170, 33, 17));
    EXPECT_EQ(at(pane->txtProxyPort()), QRect(391 + 20, 167, 58, 22));
    EXPECT_EQ(at(pane->lblSmallInfo(13)), QRect(52, 71, 397 + 20, 42));
    EXPECT_EQ(pane->lblBigInfo(2)->text(), QStringLiteral("Address:"));
    EXPECT_EQ(pane->lblBigInfo(3)->text(), QStringLiteral("Port:"));
    // Six characters leave room for numbers above 65535, so a port such as 999999 can be entered
    // and has to be refused by the rule, not by the length.
    EXPECT_EQ(pane->txtProxyPort()->maxLength(), 6);
}

class DebugBoxes : public PreferencesWindow, public testing::WithParamInterface<BoxCase> {};

TEST_P(DebugBoxes, WriteTheirKeyAtOnceAndAreShownByTheNextWindow) {
    const BoxCase& c = GetParam();
    // The value stored here is the opposite of the default, so a box that ignored the disk would
    // show the wrong state. It is stored before the window opens, because the page reads its
    // settings then.
    if (!c.used) {
        // Switched off, it still shows what is stored, and changes nothing.
        StoreRaw(QLatin1String(c.key), !c.fresh);
        Opened();
        EXPECT_EQ((Pane()->*c.box)()->isChecked(), !c.fresh);
        (Pane()->*c.box)()->click();
        // A click on a disabled button does nothing in Qt, so neither the box nor the key may
        // change.
        EXPECT_EQ((Pane()->*c.box)()->isChecked(), !c.fresh);
        EXPECT_EQ(OnDisk(QLatin1String(c.key)), QVariant(!c.fresh));
        return;
    }
    Opened();
    (Pane()->*c.box)()->click();
    // The window is still open, so the value was written by the click and not on closing. For
    // EnableLiveSearch, which starts as true, false is stored here and true again by the second
    // click.
    EXPECT_EQ(OnDisk(QLatin1String(c.key)), QVariant(!c.fresh));
    Reopened();
    EXPECT_EQ((Pane()->*c.box)()->isChecked(), !c.fresh);
    (Pane()->*c.box)()->click();
    // Going back to the default value writes it out like any other choice.
    EXPECT_EQ(OnDisk(QLatin1String(c.key)), QVariant(c.fresh)) << "stored, not removed";
}

// Test names may hold only letters, digits and underscores, which the keys satisfy.
INSTANTIATE_TEST_SUITE_P(PreferencesWindow, DebugBoxes, testing::ValuesIn(kBoxes),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.key); });

TEST_F(PreferencesWindow, TheProxyBoxEnablesTheFieldsAlsoWhileLoading) {
    // The three keys are stored before the window opens. The fields must be enabled by loading
    // alone, with no click on the box.
    StoreRaw(QStringLiteral("ProxyEnabled"), true);
    StoreRaw(QStringLiteral("ProxyAddress"), QStringLiteral("proxy.example.net"));
    StoreRaw(QStringLiteral("ProxyPort"), QStringLiteral("08080"));
    Opened();
    ccDebugSettings* pane = Pane();
    EXPECT_TRUE(pane->txtProxyAddress()->isEnabled());
    EXPECT_TRUE(pane->txtProxyPort()->isEnabled());
    // The text is shown as a number, so the leading zero is gone from the field, while the disk
    // keeps "08080".
    EXPECT_EQ(pane->txtProxyPort()->text(), QStringLiteral("8080"));
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("08080"))) << "not written back";

    // Switching the proxy off disables the two fields but leaves their keys alone, so switching it
    // on again finds the old address.
    pane->chkEnableProxy()->click();
    EXPECT_FALSE(pane->txtProxyAddress()->isEnabled());
    EXPECT_FALSE(pane->txtProxyPort()->isEnabled());
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyEnabled")), QVariant(false));
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyAddress")), QVariant(QStringLiteral("proxy.example.net"))) << "kept";

    // The flag is set by hand before loading. LoadSettings has to restore the value it found and
    // not simply clear it, or a caller that had set it would lose it midway.
    pane->assigningValues = true;
    pane->LoadSettings();
    EXPECT_TRUE(pane->assigningValues) << "put back as it was";
}

TEST_F(PreferencesWindow, TypingAPortStoresEachKeystrokeAndClearingItBringsBackTheDefault) {
    StoreRaw(QStringLiteral("ProxyEnabled"), true);
    Opened();
    TextFieldUndo* port = Pane()->txtProxyPort();
    QStringList stored;
    // This is done before the lambda is connected, so the removal does not add an entry to the
    // list.
    port->clear();
    EXPECT_FALSE(OnDisk(QStringLiteral("ProxyPort")).has_value()) << "an empty port removes the key";
    // The lambda reads the disk while the signal is being handled, so every entry shows what was
    // stored by that very keystroke. A missing key would appear as an empty string.
    QObject::connect(port, &TextFieldUndo::TextChange, port,
                     [&] { stored << OnDisk(QStringLiteral("ProxyPort")).value_or(QVariant()).toString(); });
    // Five keys give four entries: the letter is rejected, leaves the text as it was and so raises
    // no change.
    QTest::keyClicks(port, QStringLiteral("8a080"));
    EXPECT_EQ(stored, (QStringList{"8", "80", "808", "8080"})) << "only digits can be typed";
    EXPECT_EQ(Reopened()->ccDebugSettings1()->txtProxyPort()->text(), QStringLiteral("8080"));
    Pane()->txtProxyPort()->clear();
    // With the key removed, the next window falls back to the default of 80.
    EXPECT_EQ(Reopened()->ccDebugSettings1()->txtProxyPort()->text(), QStringLiteral("80"));
}

struct ProxyText {
    const char* name;
    // Chooses the field, the key, the rule and the expected message in the test below.
    bool address; // else the port
    const char* text;
    bool usable;
};
void PrintTo(const ProxyText& c, std::ostream* os) { *os << c.name; }

class ProxyTexts : public PreferencesWindow, public testing::WithParamInterface<ProxyText> {};

// A text a request cannot use is refused with a message under the fields,
// and what was stored before stays.
TEST_P(ProxyTexts, AreStoredOnlyWhenARequestCanUseThem) {
    const ProxyText& c = GetParam();
    const QString key = c.address ? QStringLiteral("ProxyAddress") : QStringLiteral("ProxyPort");
    // Both earlier values are usable, so the page opens without a message and the stored text can
    // be told from each new one.
    const QString before = c.address ? QStringLiteral("before.example.net") : QStringLiteral("3128");
    StoreRaw(key, before);
    StoreRaw(QStringLiteral("ProxyEnabled"), true);
    Opened();
    ccDebugSettings* pane = Pane();
    TextFieldUndo* field = c.address ? pane->txtProxyAddress() : pane->txtProxyPort();
    // The whole text arrives as one change, unlike typing, which passes through shorter texts. It
    // is decoded as UTF-8 because one host name holds a letter outside ASCII.
    field->setText(QString::fromUtf8(c.text));
    // The rule is asked directly about what the field really holds. Its verdict, the label and the
    // disk must all agree with the table.
    const QString problem =
        c.address ? ProxyRules::AddressProblem(field->text()) : ProxyRules::PortProblem(field->text());
    EXPECT_EQ(problem.isEmpty(), c.usable) << problem.toStdString();
    EXPECT_EQ(!pane->lblProxyProblem()->isHidden(), !c.usable);
    if (c.usable) {
        // The text is stored as it was entered; a host name with a letter outside ASCII is not
        // turned into an encoded form.
        EXPECT_EQ(OnDisk(key), QVariant(QString::fromUtf8(c.text)));
    } else {
        EXPECT_EQ(OnDisk(key), QVariant(before)) << "the refused text was stored";
        EXPECT_TRUE(pane->lblProxyProblem()->text().contains(QStringLiteral("not saved")));
        EXPECT_TRUE(pane->lblProxyProblem()->text().contains(
            c.address ? QStringLiteral("host name or an IP address") : QStringLiteral("from 1 to 65535")));
        // The same field gets a usable text. The message must go at once, without reopening the
        // page.
        field->setText(c.address ? QStringLiteral("proxy.example.net") : QStringLiteral("1"));
        EXPECT_TRUE(pane->lblProxyProblem()->isHidden()) << "a usable text clears the message";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PreferencesWindow, ProxyTexts,
    testing::Values(ProxyText{"PortHighest", false, "65535", true}, ProxyText{"PortLowest", false, "1", true},
                    ProxyText{"PortAbove", false, "65536", false}, ProxyText{"PortFarAbove", false, "999999", false},
                    ProxyText{"PortZero", false, "0", false}, ProxyText{"PortZeros", false, "000", false},
                    ProxyText{"HostName", true, "proxy.example.net", true},
                    ProxyText{"HostShort", true, "squid", true},
                    ProxyText{"HostTrailingDot", true, "proxy.example.net.", true},
                    ProxyText{"HostIdn", true, "b\xC3\xBC" "cher.example", true},
                    ProxyText{"IPv4", true, "192.0.2.10", true}, ProxyText{"IPv6", true, "2001:db8::1", true},
                    ProxyText{"IPv6Bracketed", true, "[::1]", false},
                    ProxyText{"WithCredentials", true, "user:secret@proxy.example.net", false},
                    ProxyText{"WithScheme", true, "http://proxy.example.net", false},
                    ProxyText{"WithPort", true, "proxy.example.net:8080", false},
                    ProxyText{"WithBlank", true, "proxy example", false},
                    ProxyText{"BadIPv4", true, "999.1.1.1", false},
                    ProxyText{"LeadingHyphen", true, "-proxy.example.net", false},
                    ProxyText{"EmptyLabel", true, "proxy..example.net", false},
                    ProxyText{"LongLabel", true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.net",
                              false}),
    [](const testing::TestParamInfo<ProxyText>& info) { return std::string(info.param.name); });

struct TypedProxy {
    const char* name;
    bool address; // else the port
    // A QVariant and not a string, so that a row can also store a number or nothing at all.
    QVariant before; // invalid: no key stored
    const char* typed;
    QVariant stored; // invalid: no key stored
};
void PrintTo(const TypedProxy& c, std::ostream* os) { *os << c.name; }

class TypedProxies : public PreferencesWindow, public testing::WithParamInterface<TypedProxy> {};

// Typed key by key, each usable prefix is stored as it comes; once the
// text is refused, the key holds again what it held before the edit, not
// the last usable prefix.
TEST_P(TypedProxies, ARefusedTextLeavesWhatWasStoredBeforeTheEdit) {
    const TypedProxy& c = GetParam();
    const QString key = c.address ? QStringLiteral("ProxyAddress") : QStringLiteral("ProxyPort");
    // An invalid value means the key is left out altogether, which is not the same as storing an
    // empty one.
    if (c.before.isValid()) StoreRaw(key, c.before);
    StoreRaw(QStringLiteral("ProxyEnabled"), true);
    Opened();
    TextFieldUndo* field = c.address ? Pane()->txtProxyAddress() : Pane()->txtProxyPort();
    // The first key then replaces the text. Without this, typing would add to the "3128" on show,
    // or to the default 80 where no port is stored.
    field->selectAll();
    // For "65536" over a stored "3128", the texts 6, 65, 655 and 6553 are usable and stored in
    // turn. The last key makes the number too large, and the key goes back to "3128", not to
    // "6553".
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    // The refused text stays in the field for the player to correct; only the stored value goes
    // back.
    EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
    // A missing key becomes an invalid QVariant, so the rows that expect no key can be compared in
    // the same way.
    EXPECT_EQ(OnDisk(key).value_or(QVariant()), c.stored);
    // The value is read a second way besides the disk, and both must show the same result.
    EXPECT_EQ(Stored(key).value_or(QVariant()), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    PreferencesWindow, TypedProxies,
    testing::Values(TypedProxy{"PortOverStored", false, QStringLiteral("3128"), "65536", QStringLiteral("3128")},
                    TypedProxy{"PortOverNumber", false, 8080.0, "65536", 8080.0},
                    TypedProxy{"PortOverNothing", false, QVariant(), "65536", QVariant()},
                    TypedProxy{"PortUsable", false, QStringLiteral("3128"), "65535", QStringLiteral("65535")},
                    TypedProxy{"AddressWithPort", true, QStringLiteral("proxy.example.net"), "127.0.0.1:8080",
                               QStringLiteral("proxy.example.net")},
                    TypedProxy{"AddressOverNothing", true, QVariant(), "127.0.0.1:8080", QVariant()},
                    TypedProxy{"AddressWithCredentials", true, QVariant(), "user:pw@host", QVariant()},
                    TypedProxy{"AddressUsable", true, QVariant(), "127.0.0.1", QStringLiteral("127.0.0.1")}),
    [](const testing::TestParamInfo<TypedProxy>& info) { return std::string(info.param.name); });

// An edit ends when the field loses the focus: the next one starts from
// what is stored then.
TEST_F(PreferencesWindow, AProxyEditEndsWhenTheFieldLosesTheFocus) {
    StoreRaw(QStringLiteral("ProxyEnabled"), true);
    StoreRaw(QStringLiteral("ProxyPort"), QStringLiteral("3128"));
    Opened();
    TextFieldUndo* port = Pane()->txtProxyPort();
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("8080"));
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("8080")));
    // The event is sent straight to the field, so the test does not depend on which widget, or
    // which window, really has the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(port, &out);
    // A new edit: a refused text now leaves 8080, the value it began with.
    QTest::keyClicks(port, QStringLiteral("0"));
    // The 0 is added to the 8080 in the field, and 80800 is above 65535. If the first edit were
    // still going on, the key would fall back to 3128 instead of 8080.
    EXPECT_EQ(port->text(), QStringLiteral("80800"));
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("8080")));
    // Made usable again within the same edit, it is stored.
    QTest::keyClick(port, Qt::Key_Backspace);
    // The first backspace gives 8080 again and this one 808, which is usable and therefore stored.
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("808")));
}

TEST_F(PreferencesWindow, AStoredPortNoRequestCanUseIsPointedOutWhenThePageLoads) {
    StoreRaw(QStringLiteral("ProxyPort"), QStringLiteral("70000"));
    Opened();
    EXPECT_EQ(Pane()->txtProxyPort()->text(), QStringLiteral("70000"));
    // The proxy is switched off here, as its key is not stored, and the message is shown all the
    // same.
    EXPECT_FALSE(Pane()->lblProxyProblem()->isHidden());
    EXPECT_EQ(OnDisk(QStringLiteral("ProxyPort")), QVariant(QStringLiteral("70000"))) << "loading writes nothing";
}

// --- Preferences for all users ---

TEST_F(PreferencesWindow, TheAllUsersBoxWritesWhereTheStartUpReads) {
    Opened();
    Pane()->chkSavePreferencesForAllUsers()->click();
    // The page is still open, so the click itself has written the key.
    EXPECT_EQ(OnDisk(kAllUsers, PreferencesUser::Any, PreferencesHost::Current), QVariant(true));
    EXPECT_FALSE(OnDisk(kAllUsers).has_value()) << "nothing in the user's own scope";
    // A write that succeeds tells the player nothing.
    EXPECT_TRUE(mTold->isEmpty());
    EXPECT_TRUE(Reopened()->ccDebugSettings1()->chkSavePreferencesForAllUsers()->isChecked());

    // The next run reads it and keeps every setting there.
    wndPreferences::Find()->close();
    // No event loop runs between these lines, so deletions put off with deleteLater() are carried
    // out by hand. The old window is to be gone before the preferences start afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Restart();
    // The hooks are put in place after the restart and before loading, so that they are there when
    // Load() runs.
    CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
    CorePreferences::Load();
    // The mode is 1 once the stored switch has been read; in the refused case below it stays 0.
    EXPECT_EQ(CorePreferences::AccessMode(), 1);
}

TEST_F(PreferencesWindow, AnAllUsersScopeTheUserMayNotWriteTellsThePlayerAndChangesNothing) {
    // chmod takes bytes, and encodeName gives the path in the encoding Qt uses for file names.
    const QByteArray folder = QFile::encodeName(SystemFolder());
    QDir().mkpath(SystemFolder());
    // Mode 0555 lets everyone read and enter the folder but nobody write to it. The check is
    // fatal, because with a writable folder the click would succeed and the rest would test
    // nothing.
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    Opened();
    QCheckBox* box = Pane()->chkSavePreferencesForAllUsers();
    {
        // These mode bits do not hold back root, so the click is made with ordinary rights. The
        // block ends that before the results are read.
        AsOrdinaryUser ordinary;
        box->click();
    }
    // The click had already ticked the box, so it has to be put back after the write failed.
    EXPECT_FALSE(box->isChecked()) << "the box shows what is stored";
    // Fatal, because the next lines read the first message and at(0) needs one to exist.
    ASSERT_EQ(mTold->size(), 1);
    EXPECT_EQ(mTold->at(0).headline, QStringLiteral("The preferences could not be saved for all users."));
    // The message names the folder, so the player can see which place could not be written.
    EXPECT_TRUE(mTold->at(0).explanation.contains(SystemFolder()));
    // The refused value must not linger in memory either, where it would count until the program
    // ends.
    EXPECT_FALSE(CorePreferences::GetAllUsersPrefsBoolValue(kAllUsers)) << "not set for the rest of the run";
    EXPECT_FALSE(OnDisk(kAllUsers).has_value());
    EXPECT_FALSE(OnDisk(kAllUsers, PreferencesUser::Any, PreferencesHost::Current).has_value());
    EXPECT_EQ(CorePreferences::AccessMode(), 0);
    // Write access is given back so that the folder can be cleaned up afterwards.
    chmod(folder.constData(), 0755);
}

} // namespace
