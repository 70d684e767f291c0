// The preferences window: one at most, built hidden and filled, its General
// page writing each setting at once, its toolbar switching pages with an
// animated resize, and its record of the last page.
#include <QComboBox>
#include <functional>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "PreferencesWindowFixture.h"
#include "app/MenuCommands.h"
#include "app/menuMain.h"
#include "game/wndGame.h"
#include "game/wndMain.h"
#include "harness/RecordingUpdateChecker.h"
#include "platform/audio/MoviePlayer.h"
#include "platform/system/SystemLog.h"
#include "support/OnlineCheckers.h"

namespace {

// The settings key whose value is a map written on closing: LastPanel, the three toolbar entries
// and the window's place. Tests either plant such a map before opening or read it back after a
// close.
const QString kRecord = QStringLiteral("WindowPreferences");

// Flattens each row to "label=data", so one list comparison checks the order, the labels and the
// stored value behind each label.
QStringList Rows(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i) + u'=' + popup->itemData(i).toString();
    return rows;
}

// --- Building and filling ---

TEST_F(PreferencesWindow, AFirstOpeningShowsTheGeneralPageWithTheDefaultsAndWritesNothing) {
    wndPreferences* w = Opened();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("General"));
    // Page 0 is General, 1 Software Update, 2 Debug, and 3 an empty page that is shown only while
    // the window resizes.
    EXPECT_EQ(w->panMain()->count(), 4);
    EXPECT_EQ(w->panMain()->currentIndex(), 0);
    EXPECT_EQ(w->width(), 501);
    // The pop-up starts at 121, is 20 high and has 20 below it, which gives the 161 that later
    // tests expect for page 0.
    EXPECT_EQ(PageHeight(w), 121 + 20 + 20) << "20 below the hop-delay pop-up";
    EXPECT_EQ(w->panMain()->y(), w->ContentTop());
    // The Debug button depends on ShowDebugMenu, which nothing has stored here.
    EXPECT_EQ(ButtonNames(w), (QStringList{"btnGeneral", "btnSoftwareUpdate"})) << "no Debug button";
    EXPECT_EQ(Pushed(w), QStringLiteral("btnGeneral"));
    EXPECT_EQ(Button(w, "btnGeneral")->text(), QStringLiteral("General"));
    EXPECT_EQ(Button(w, "btnSoftwareUpdate")->text(), QStringLiteral("Software Update"));
    EXPECT_FALSE(Button(w, "btnGeneral")->icon().isNull());
    EXPECT_EQ(w->ToolbarViewModeVDL(), 1);
    EXPECT_EQ(w->ToolbarViewSizeVDL(), 1);
    EXPECT_EQ(w->xToolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    EXPECT_TRUE(w->HasCloseBoxVDL());
    EXPECT_FALSE(w->HasMinimizeBoxVDL());
    EXPECT_FALSE(w->HasMaximizeBoxVDL());
    EXPECT_FALSE(w->ResizeableVDL());
    EXPECT_FALSE(w->IncludeInWindowMenu);
    EXPECT_FALSE(w->tmrChangePaneCheck()->isActive());
    EXPECT_EQ(w->tmrChangePaneCheck()->interval(), 50);

    const struct {
        QWidget* control;
        // Compared for labels and check boxes only. The pop-ups leave it empty, and their rows are
        // checked separately below.
        const char* text;
        QRect place;
    } page[] = {
        {w->lblInfo(0), "Game Speed:", {20, 15, 84, 17}},
        {w->popSpeed(), "", {112, 14, 125, 20}},
        {w->lblInfo(1), "General:", {20, 45, 84, 17}},
        {w->chkMusic(), "Enable Music", {112, 44, 369, 20}},
        {w->chkHopTurn(), "Vedo should hop when turning", {112, 68, 369, 20}},
        {w->chkAllowKeyDown(), "Move frog while holding keys down instead of tapping", {112, 92, 369, 20}},
        {w->popHopDelay(), "", {271, 121, 89, 20}},
        {w->lblInfo(2), "Delay Between Hops:", {132, 122, 134, 17}},
    };
    for (const auto& c : page) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(c.control, nullptr);
        // Labels are held to their right edge, top and height but not to an exact width, because
        // the width of the text depends on the font. Pop-ups and check boxes must match their
        // rectangle exactly.
        if (auto* label = qobject_cast<QLabel*>(c.control)) {
            EXPECT_EQ(label->text(), QLatin1String(c.text));
            EXPECT_TRUE(label->alignment() & Qt::AlignRight);
            // Right-aligned by its control; wider only where the font needs it.
            EXPECT_EQ(label->geometry().right(), c.place.right());
            EXPECT_EQ(label->y(), c.place.y());
            EXPECT_EQ(label->height(), c.place.height());
            EXPECT_GE(label->width(), c.place.width());
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is cut off";
        } else {
            EXPECT_EQ(c.control->geometry(), c.place);
        }
        if (auto* box = qobject_cast<QCheckBox*>(c.control)) {
            EXPECT_EQ(box->text(), QLatin1String(c.text));
        }
    }
    // The number after the equals sign is what gets stored, and it is neither the row nor the
    // multiplier: "2x" is row 3 and stores 2, while "0.5x" is row 0 and stores -1.
    EXPECT_EQ(Rows(w->popSpeed()), (QStringList{"0.5x=-1", "Normal=0", "1.5x=1", "2x=2", "2.5x=3", "3x=4"}));
    EXPECT_EQ(Rows(w->popHopDelay()), (QStringList{"Most=2", "More=1", "Normal=0", "Less=-1", "Least=-2", "None=-3"}));
    EXPECT_EQ(w->popSpeed()->currentText(), QStringLiteral("Normal"));
    EXPECT_EQ(w->popHopDelay()->currentText(), QStringLiteral("Normal"));
    EXPECT_TRUE(w->chkMusic()->isChecked());
    EXPECT_FALSE(w->chkHopTurn()->isChecked());
    EXPECT_TRUE(w->chkAllowKeyDown()->isChecked());
    // Tab goes through the page from top to bottom.
    auto nextTab = [](QWidget* from) {
        // Qt's focus chain holds every widget of the window, labels included, so the walk skips
        // those that Tab does not stop at. Coming back to the start ends it, which keeps it from
        // looping forever.
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTab(w->popSpeed()), w->chkMusic());
    EXPECT_EQ(nextTab(w->chkMusic()), w->chkHopTurn());
    EXPECT_EQ(nextTab(w->chkHopTurn()), w->chkAllowKeyDown());
    EXPECT_EQ(nextTab(w->chkAllowKeyDown()), w->popHopDelay());

    // Filling sets the same controls whose handlers write settings, so a handler left active while
    // filling would leave its key on disk. Keys of the other pages and the window's own record are
    // checked too, since they are filled in the same opening.
    for (const char* key : {"GameSpeedModifier", "GameHopDelay", "MusicEnabled", "VedoHopTurn", "AllowKeyDown",
                            "CheckUpdatesAtStartup", "ProxyPort", "EnableLiveSearch", "WindowPreferences"})
        EXPECT_FALSE(OnDisk(QLatin1String(key)).has_value()) << key << " was written by the filling";
}

// One stored value and the row it must select. The key also decides which of the two pop-ups is
// looked at.
struct StoredSelection {
    const char* name;
    const char* key;
    // A double, so that whole steps such as -1 and a fraction such as 0.5 fit one field.
    double stored;
    const char* shown;
};
// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const StoredSelection& c, std::ostream* os) { *os << c.name; }

class StoredSelections : public PreferencesWindow, public testing::WithParamInterface<StoredSelection> {};

// A value no row has selects the fallback row and is not written back.
TEST_P(StoredSelections, SelectTheirRowAndAreNotWrittenBack) {
    const StoredSelection& c = GetParam();
    // Stored before the window opens, because the pop-ups take their row from the store when the
    // window is filled.
    StoreRaw(QLatin1String(c.key), c.stored);
    wndPreferences* w = Opened();
    QComboBox* popup = QLatin1String(c.key) == QLatin1String("GameSpeedModifier") ? w->popSpeed() : w->popHopDelay();
    EXPECT_EQ(popup->currentText(), QLatin1String(c.shown));
    // The stored value has to survive even where the pop-up shows something else: with 5 stored
    // the speed shows "0.5x", and 5 stays on disk.
    EXPECT_EQ(OnDisk(QLatin1String(c.key)), QVariant(c.stored));
}

// The two pop-ups fall back differently. An unknown speed selects the first row, "0.5x", and an
// unknown delay selects "Normal". A stored 0.5 is no row's data either, since half speed is stored
// as -1, so it reaches "0.5x" only through the fallback.
INSTANTIATE_TEST_SUITE_P(
    PreferencesWindow, StoredSelections,
    testing::Values(StoredSelection{"Speed2", "GameSpeedModifier", 2.0, "2x"},
                    StoredSelection{"SpeedHalf", "GameSpeedModifier", -1.0, "0.5x"},
                    StoredSelection{"SpeedUnknown5", "GameSpeedModifier", 5.0, "0.5x"},
                    StoredSelection{"SpeedFraction", "GameSpeedModifier", 0.5, "0.5x"},
                    StoredSelection{"DelayNone", "GameHopDelay", -3.0, "None"},
                    StoredSelection{"DelayUnknown7", "GameHopDelay", 7.0, "Normal"}),
    [](const testing::TestParamInfo<StoredSelection>& info) { return std::string(info.param.name); });

// --- The General page writes at once ---

struct GeneralChange {
    const char* name;
    // Works the control itself rather than calling a handler, so the signal connection is tested
    // along with the write.
    std::function<void(wndPreferences*)> change;
    const char* key;
    // A double for the pop-ups and a bool for the check boxes.
    QVariant written;
    // Asked of the second window, whose controls were filled from the store.
    std::function<bool(wndPreferences*)> shownAgain;
};
void PrintTo(const GeneralChange& c, std::ostream* os) { *os << c.name; }

class GeneralChanges : public PreferencesWindow, public testing::WithParamInterface<GeneralChange> {};

TEST_P(GeneralChanges, AreWrittenAtOnceAndShownByTheNextWindow) {
    const GeneralChange& c = GetParam();
    wndPreferences* w = Opened();
    c.change(w);
    // Read while the first window is still open, so the value can only come from the change and
    // not from anything done on closing.
    EXPECT_EQ(OnDisk(QLatin1String(c.key)), c.written) << "stored as it changed";
    wndPreferences* again = Reopened();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(c.shownAgain(again));
}

// Each case moves its control away from the default, which matters most for the pop-ups: choosing
// the row already selected sends no change signal, so nothing would be written and the test would
// prove nothing.
INSTANTIATE_TEST_SUITE_P(
    PreferencesWindow, GeneralChanges,
    testing::Values(
        GeneralChange{"Speed2x", [](wndPreferences* w) { w->popSpeed()->setCurrentIndex(3); }, "GameSpeedModifier",
                      QVariant(2.0), [](wndPreferences* w) { return w->popSpeed()->currentText() == "2x"; }},
        GeneralChange{"SpeedHalf", [](wndPreferences* w) { w->popSpeed()->setCurrentIndex(0); }, "GameSpeedModifier",
                      QVariant(-1.0), [](wndPreferences* w) { return w->popSpeed()->currentText() == "0.5x"; }},
        GeneralChange{"DelayNone", [](wndPreferences* w) { w->popHopDelay()->setCurrentIndex(5); }, "GameHopDelay",
                      QVariant(-3.0), [](wndPreferences* w) { return w->popHopDelay()->currentText() == "None"; }},
        GeneralChange{"DelayMost", [](wndPreferences* w) { w->popHopDelay()->setCurrentIndex(0); }, "GameHopDelay",
                      QVariant(2.0), [](wndPreferences* w) { return w->popHopDelay()->currentText() == "Most"; }},
        GeneralChange{"MusicOff", [](wndPreferences* w) { w->chkMusic()->click(); }, "MusicEnabled", QVariant(false),
                      [](wndPreferences* w) { return !w->chkMusic()->isChecked(); }},
        GeneralChange{"HopTurnOn", [](wndPreferences* w) { w->chkHopTurn()->click(); }, "VedoHopTurn", QVariant(true),
                      [](wndPreferences* w) { return w->chkHopTurn()->isChecked(); }},
        GeneralChange{"KeyHoldOff", [](wndPreferences* w) { w->chkAllowKeyDown()->click(); }, "AllowKeyDown",
                      QVariant(false), [](wndPreferences* w) { return !w->chkAllowKeyDown()->isChecked(); }}),
    [](const testing::TestParamInfo<GeneralChange>& info) { return std::string(info.param.name); });

TEST_F(PreferencesWindow, EachEmbeddedControlKnowsItsWindowAndItsIndex) {
    wndPreferences* w = Opened();
    // Outlives each check, unlike the inner window, so a control can be seen to accept a new
    // window after losing one.
    QWidget elsewhere;
    // The window attaches each on making it, in no control set; both can be
    // set again, and the window is held weakly.
    const auto check = [&](auto* control) {
        // The callers pass the result of a dynamic_cast, which is null when the window made the
        // control as some other class. A failed assertion leaves only this lambda, so the
        // remaining controls are still checked.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Window(), w);
        EXPECT_EQ(control->_Index(), -1);
        control->_SetIndex(2);
        EXPECT_EQ(control->_Index(), 2);
        // The public member and the accessor must give the same number after a change.
        EXPECT_EQ(control->Index, 2);
        {
            // Destroyed at the end of this block while the control still refers to it. The next
            // reading must then be null and not a dangling pointer.
            QWidget gone;
            control->_SetWindow(&gone);
            EXPECT_EQ(control->Window(), &gone);
        }
        EXPECT_EQ(control->Window(), nullptr) << "a window that is gone is not kept";
        control->_SetWindow(&elsewhere);
        EXPECT_EQ(control->Window(), &elsewhere);
    };
    {
        SCOPED_TRACE("ccSoftwareUpdate1");
        // The word class is needed because the accessor has the same name as the nested class and
        // hides it in this scope.
        check(dynamic_cast<class wndPreferences::ccSoftwareUpdate1*>(w->ccSoftwareUpdate1()));
    }
    {
        SCOPED_TRACE("ccDebugSettings1");
        check(dynamic_cast<class wndPreferences::ccDebugSettings1*>(w->ccDebugSettings1()));
    }
    {
        SCOPED_TRACE("tmrChangePaneCheck");
        check(dynamic_cast<class wndPreferences::tmrChangePaneCheck*>(w->tmrChangePaneCheck()));
    }
}

TEST_F(PreferencesWindow, TheLabelSetKnowsItsIndexesAndANewMemberIsLaidOutAsTheFirst) {
    wndPreferences* w = Opened();
    for (std::int32_t i = 0; i < 3; ++i) {
        const auto* member = dynamic_cast<class wndPreferences::lblInfo*>(w->lblInfo(i));
        ASSERT_NE(member, nullptr) << i;
        EXPECT_EQ(member->Index, i);
        // The members share one object name, so the index is what tells them apart.
        EXPECT_EQ(member->objectName(), QStringLiteral("lblInfo"));
    }
    QWidget* general = w->panMain()->widget(0);
    // Made as a child of the General page, which therefore owns and deletes it.
    auto* extra = new class wndPreferences::lblInfo(general);
    extra->Constructor();
    const QLabel* first = w->lblInfo(0);
    // No index was given, so it stays 0, and index 0 is what selects the text and place of "Game
    // Speed:" checked below.
    EXPECT_EQ(extra->Index, 0);
    EXPECT_EQ(extra->objectName(), QStringLiteral("lblInfo"));
    EXPECT_EQ(extra->text(), QStringLiteral("Game Speed:"));
    EXPECT_EQ(extra->alignment(), first->alignment());
    EXPECT_TRUE(extra->alignment() & Qt::AlignRight);
    EXPECT_EQ(extra->font(), first->font());
    EXPECT_EQ(extra->geometry(), first->geometry());
    // QRect counts the right edge as inside the rectangle, so a left of 20 and a width of 84 end
    // at 103, not 104.
    EXPECT_EQ(extra->geometry().right(), 20 + 84 - 1);
    EXPECT_EQ(extra->y(), 15);
    EXPECT_EQ(extra->height(), 17);
    EXPECT_EQ(extra->parentWidget(), general);
    EXPECT_EQ(w->lblInfo(0), first) << "the set's own first member stays the first";
}

TEST_F(PreferencesWindow, FillingWhileAlreadyAssigningLeavesTheFlagSet) {
    wndPreferences* w = Opened();
    // Stands for a filling already under way. The inner call must put back the value it found; if
    // it simply cleared the flag, handlers would start writing before the outer filling was done.
    w->assigningValues = true;
    w->ConfigureControls();
    EXPECT_TRUE(w->assigningValues);
    w->chkHopTurn()->click();
    EXPECT_FALSE(OnDisk(QStringLiteral("VedoHopTurn")).has_value()) << "no handler writes while it is set";
    w->assigningValues = false;
    w->chkHopTurn()->click();
    // The muted click had still switched the box on, so this second click switches it off, and
    // false is what gets written.
    EXPECT_EQ(OnDisk(QStringLiteral("VedoHopTurn")), QVariant(false));
}

TEST_F(PreferencesWindow, TheMusicBoxStopsAndStartsTheTitleTuneAtOnce) {
    auto* title = new wndMain;
    title->Constructor();
    title->configureControls();
    title->Show(true);
    // Without a tune already playing, the check after the first click would pass even if the box
    // did nothing.
    ASSERT_TRUE(title->movGameMusic()->IsPlaying()) << "music is on by default";
    wndPreferences* w = Opened();

    w->chkMusic()->click();
    EXPECT_FALSE(title->movGameMusic()->IsPlaying());
    EXPECT_EQ(OnDisk(QStringLiteral("MusicEnabled")), QVariant(false));

    w->chkMusic()->click();
    EXPECT_EQ(OnDisk(QStringLiteral("MusicEnabled")), QVariant(true));
    // Guards the next line, which reads the path through this pointer. Only the file name is
    // compared there, as the folder depends on where the test runs.
    ASSERT_NE(title->movGameMusic()->Movie(), nullptr);
    EXPECT_EQ(QFileInfo(title->movGameMusic()->Movie()->Path()).fileName(), QStringLiteral("dodira.mid"));
    EXPECT_TRUE(title->movGameMusic()->IsPlaying());
    EXPECT_TRUE(title->movGameMusic()->Looping());
}

TEST_F(PreferencesWindow, AChangedGameSpeedReachesTheNextGameAndNotTheOneUnderWay) {
    auto* title = new wndMain;
    title->Constructor();
    title->configureControls();
    title->Show(true);
    CoreEngine::LoadSoundFX();
    wndPreferences* w = Opened();
    w->popSpeed()->setCurrentIndex(3); // 2x

    CoreEngine::StartNewGame();
    // Becomes null by itself when the window is deleted, so the wait after closing can accept a
    // window that is gone as well as one that is hidden.
    QPointer<wndGame> game = CoreEngine::GameWindow();
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->ssGame()->iGameSpeedMultiplier(), 2.0f);

    w->popSpeed()->setCurrentIndex(5); // 3x, during the game
    EXPECT_FLOAT_EQ(game->ssGame()->iGameSpeedMultiplier(), 2.0f) << "the game under way keeps its speed";
    game->close();
    ASSERT_TRUE(WaitFor([&] { return game.isNull() || !game->isVisible(); }));
    // Carries out deletions that were posted for later, so that no remains of the first game are
    // around when the second starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CoreEngine::StartNewGame();
    ASSERT_NE(CoreEngine::GameWindow(), nullptr);
    // Row 5 stores 4 but the game runs at 3.0, so the stored step is turned into a multiplier on
    // the way. The new game takes it although the choice was made while the old one was running.
    EXPECT_FLOAT_EQ(CoreEngine::GameWindow()->ssGame()->iGameSpeedMultiplier(), 3.0f);
    CoreEngine::GameWindow()->close();
}

// --- One window, and where it opens ---

TEST_F(PreferencesWindow, OpeningAgainBringsTheSameWindowBackUnchanged) {
    wndPreferences* w = Opened();
    // Page 1 and a switched-on hop box both differ from a freshly filled window, so a rebuild or a
    // refill would show.
    w->ChangeTitle(1, false, false);
    w->chkHopTurn()->click();
    const QPoint at = w->pos();
    w->hide();
    // Makes the store contradict the box, which is on. A window that filled itself again would
    // read this and switch the box off.
    StoreRaw(QStringLiteral("VedoHopTurn"), false);

    MenuCommands::Dispatch(menuMain::EditPreferences());
    EXPECT_EQ(PreferencesWindows(), 1);
    EXPECT_EQ(wndPreferences::Find(), w) << "no second window";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->panMain()->currentIndex(), 1) << "not switched to another page";
    EXPECT_TRUE(w->chkHopTurn()->isChecked()) << "not refilled";
    EXPECT_EQ(w->pos(), at) << "where it was";
}

struct LastPanelCase {
    const char* name;
    // No value means that no record is stored at all, which is a different case from a stored page
    // 0.
    std::optional<int> stored;
    bool debugging;
    int page;
    // Empty where no toolbar button may be pushed.
    const char* pushed;
};
void PrintTo(const LastPanelCase& c, std::ostream* os) { *os << c.name; }

class LastPanels : public PreferencesWindow, public testing::WithParamInterface<LastPanelCase> {};

TEST_P(LastPanels, ChooseThePageTheWindowOpensOn) {
    const LastPanelCase& c = GetParam();
    // A record with LastPanel alone has to be enough; the toolbar and place entries are left out.
    if (c.stored)
        StoreRaw(kRecord, QVariantMap{{QStringLiteral("LastPanel"), *c.stored}});
    if (c.debugging) StoreRaw(QStringLiteral("ShowDebugMenu"), true);
    // Started before the opening, because a button that cannot be pushed is reported while the
    // window opens.
    Framework::LogCapture log;
    wndPreferences* w = Opened();
    EXPECT_EQ(w->panMain()->currentIndex(), c.page);
    EXPECT_EQ(Pushed(w), QLatin1String(c.pushed));
    // Indexed by page. The empty page has no entry, as the window never opens on it.
    const int heights[] = {161, 215, 441};
    EXPECT_EQ(PageHeight(w), heights[c.page]);
    const bool failed = log.Contains(QStringLiteral("Failed to push toolbar button with name: btnDebug"));
    // The message must appear when page 2 opens without its button, and must be absent in every
    // other case.
    EXPECT_EQ(failed, c.page == 2 && !c.debugging);
}

// Out-of-range pages are pulled to the nearest real one: 3, the empty page, and 9 both open page
// 2, and -4 opens page 0. Page 2 is kept even when debugging is off, and then no button is pushed.
INSTANTIATE_TEST_SUITE_P(
    PreferencesWindow, LastPanels,
    testing::Values(LastPanelCase{"None", std::nullopt, false, 0, "btnGeneral"},
                    LastPanelCase{"Zero", 0, false, 0, "btnGeneral"},
                    LastPanelCase{"SoftwareUpdate", 1, false, 1, "btnSoftwareUpdate"},
                    LastPanelCase{"Debug", 2, true, 2, "btnDebug"},
                    LastPanelCase{"DebugWithoutDebugging", 2, false, 2, ""},
                    LastPanelCase{"EmptyPage", 3, true, 2, "btnDebug"},
                    LastPanelCase{"BeyondThePages", 9, true, 2, "btnDebug"},
                    LastPanelCase{"Negative", -4, false, 0, "btnGeneral"}),
    [](const testing::TestParamInfo<LastPanelCase>& info) { return std::string(info.param.name); });

TEST_F(PreferencesWindow, ClosingStoresTheRecordAndTheNextOpeningReturnsToThePage) {
    wndPreferences* w = Opened();
    ClickButton(w, "btnSoftwareUpdate");
    w->close(); // during the page change
    const auto record = OnDisk(kRecord);
    ASSERT_TRUE(record.has_value());
    const QVariantMap stored = record->toMap();
    // The close came before the resize could finish, with the empty page 3 still in front. Storing
    // the shown page would have recorded 3, so the record has to take the target page.
    EXPECT_EQ(stored.value(QStringLiteral("LastPanel")).toInt(), 1) << "the page being changed to";
    EXPECT_EQ(stored.value(QStringLiteral("ToolbarVisible")), QVariant(true));
    EXPECT_EQ(stored.value(QStringLiteral("ToolbarViewMode")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("ToolbarViewSize")).toInt(), 1);
    // Only the type of these entries is checked, since their values depend on the desktop.
    for (const char* entry : {"Width", "Height", "Top", "Left"})
        EXPECT_EQ(stored.value(QLatin1String(entry)).typeId(), QMetaType::QString) << entry;

    wndPreferences* again = Reopened();
    EXPECT_EQ(again->panMain()->currentIndex(), 1);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Software Update"));
    again->ChangeTitle(0, false, false);
    again->close();
    // A missing entry reads as page 0, as the next opening confirms.
    EXPECT_FALSE(OnDisk(kRecord)->toMap().contains(QStringLiteral("LastPanel"))) << "page 0 is not written";
    EXPECT_EQ(Reopened()->panMain()->currentIndex(), 0);
}

// --- Switching pages ---

TEST_F(PreferencesWindow, AToolbarClickResizesThroughTheEmptyPageToThePagesHeight) {
    StoreRaw(QStringLiteral("ShowDebugMenu"), true);
    wndPreferences* w = Opened();
    EXPECT_EQ(ButtonNames(w), (QStringList{"btnGeneral", "btnSoftwareUpdate", "btnDebug"}));
    // Each step starts where the previous one ended, so the height goes from 161 to 215 to 441 and
    // back to 161: two growing changes and one shrinking.
    const struct {
        const char* button;
        int page;
        const char* title;
        int height;
    } steps[] = {{"btnSoftwareUpdate", 1, "Software Update", 215},
                 {"btnDebug", 2, "Debug", 441},
                 {"btnGeneral", 0, "General", 161}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        const int before = PageHeight(w);
        // Filled together with the page list, so that equal positions in both belong to the same
        // moment.
        QList<int> heights;
        QList<int> pages;
        ClickButton(w, s.button);
        // The title and the pushed button change with the click itself; only the page and the
        // height wait for the resize.
        EXPECT_EQ(w->windowTitle(), QLatin1String(s.title));
        EXPECT_EQ(Pushed(w), QLatin1String(s.button));
        EXPECT_EQ(w->panMain()->currentIndex(), 3) << "the empty page shows while the window resizes";
        // The condition also takes a sample each time it is asked, which is how the heights on the
        // way are caught.
        ASSERT_TRUE(WaitFor([&] {
            heights << PageHeight(w);
            pages << w->panMain()->currentIndex();
            return !w->IsResizing();
        }));
        EXPECT_EQ(w->panMain()->currentIndex(), s.page);
        EXPECT_EQ(PageHeight(w), s.height);
        EXPECT_EQ(w->panMain()->height(), s.height);
        EXPECT_EQ(w->width(), 501) << "the width never changes";
        // Heights in between come with the empty page only.
        bool between = false;
        // Samples at the starting or final height are passed over, because either the real or the
        // empty page may show there. Going from 161 to 215, a sample of 180 must have come with
        // page 3.
        for (qsizetype i = 0; i < heights.size(); ++i) {
            if (heights[i] != before && heights[i] != s.height) {
                between = true;
                EXPECT_EQ(pages[i], 3);
            }
        }
        EXPECT_TRUE(between) << "the height changed in one step";
    }
}

TEST_F(PreferencesWindow, AClickOnTheShownPagesButtonKeepsItPushedAndChangesNothing) {
    wndPreferences* w = Opened();
    const QSize size = w->size();
    // The button is pushed already, so a plain toggle would release it and leave no page marked.
    ClickButton(w, "btnGeneral");
    EXPECT_EQ(Pushed(w), QStringLiteral("btnGeneral"));
    // Read straight after the click, so even a resize that ends at the same size would be noticed.
    EXPECT_FALSE(w->IsResizing());
    EXPECT_EQ(w->panMain()->currentIndex(), 0);
    EXPECT_EQ(w->size(), size);
}

TEST_F(PreferencesWindow, HidingTheToolbarKeepsThePageHeightAndTheNextOpeningShowsItAgain) {
    wndPreferences* w = Opened();
    // Activation comes from the desktop some time after the window is shown, and the menu states
    // below are those for this window in front.
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == w; }));
    MenuCommands::EnableMenuItems();
    QAction* item = menuMain::ViewHideShowToolbar();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Hide Toolbar"));
    EXPECT_TRUE(menuMain::FileClose()->isEnabled());
    EXPECT_FALSE(menuMain::WindowMinimize()->isEnabled());
    EXPECT_FALSE(menuMain::WindowZoom()->isEnabled());
    // The array counts from 1 here and gives null past its last entry, which ends the loop.
    for (std::int32_t i = 1; QAction* entry = menuMain::WindowArray(i); ++i)
        EXPECT_NE(entry->text(), w->windowTitle()) << "never listed in the Window menu";

    EXPECT_FALSE(w->HandleMenuItem(QStringLiteral("ViewHideShowToolbar"))) << "the command goes on unhandled";
    EXPECT_FALSE(w->xToolbar()->isVisible());
    EXPECT_EQ(PageHeight(w), 161);
    // The page moves up to just below the menu bar instead of growing into the space the toolbar
    // left.
    EXPECT_EQ(w->panMain()->y(), w->MenuBarVDL()->height());
    MenuCommands::EnableMenuItems();
    EXPECT_EQ(item->text(), QStringLiteral("Show Toolbar"));

    wndPreferences* again = Reopened();
    // The record says the toolbar was hidden, yet the new window shows it: the entry is written
    // but does not decide how the window opens.
    EXPECT_FALSE(OnDisk(kRecord)->toMap().value(QStringLiteral("ToolbarVisible")).toBool());
    EXPECT_TRUE(again->xToolbar()->isVisible());
    EXPECT_EQ(PageHeight(again), 161);
}

// --- The Software Update page ---

TEST_F(PreferencesWindow, TheSoftwareUpdatePaneIsHostedAndReachedByTheUpdateCheck) {
    auto checker = std::make_shared<RecordingUpdateChecker>();
    // Put in place before the window opens. The recording checker keeps the requested addresses,
    // so the click can be checked by what it asked for.
    GlobalMethods::SetUpdateChecker(checker);
    GlobalMethods::SetServerAddress(QStringLiteral("https://updates.example.net"));
    wndPreferences* w = Opened();
    ccSoftwareUpdate* pane = w->ccSoftwareUpdate1();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->geometry(), QRect(0, 0, 501, 215));
    // Centres a width of 110 in the pane; the integer division gives 195.
    EXPECT_EQ(pane->btnUpdateCheck()->x(), (501 - 110) / 2);
    EXPECT_EQ(pane->lblLastThisCheck()->text(), QStringLiteral("Not checked."));
    EXPECT_TRUE(pane->chkSUCheckAtStartup()->isChecked());
    EXPECT_FALSE(pane->lblDescription()->text().contains(QStringLiteral("[PRODUCT_NAME]")));

    pane->btnUpdateCheck()->click();
    ASSERT_EQ(checker->urls.size(), 1);
    EXPECT_TRUE(checker->userAsked);
    // The checker has not answered, so the pane stays in its waiting state: button off, progress
    // bar shown, last check hidden.
    EXPECT_EQ(pane->lblLastThisCheck()->text(), QStringLiteral("Checking..."));
    EXPECT_FALSE(pane->btnUpdateCheck()->isEnabled());
    // The pane's page is not the one in front, so isVisible() would be false whatever the pane
    // did. isHidden() looks at the bar's own flag.
    EXPECT_FALSE(pane->progUpdates()->isHidden());
    EXPECT_TRUE(pane->lblLastChecked()->isHidden());
}

} // namespace
