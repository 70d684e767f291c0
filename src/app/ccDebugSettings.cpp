/*
 * Builds the Debug page from tables, fills its controls from the stored preferences and writes
 * each change back as it happens. The constructor creates pages, boxes, notes and the proxy row,
 * recording their design rectangles in mPlaced; PlaceControls turns these into real geometry again
 * when the pane or a page changes size. The constructor loads no values: LoadSettings does that,
 * with assigningValues raised so that the handlers it sets off write nothing. A toggled box goes
 * straight to its key, while proxy text passes through ProxyRules first and StoreProxyText rolls
 * the key back when the text is refused.
 */
#include "ccDebugSettings.h"

#include <QEvent>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "app/AppSettings.h"
#include "net/ProxyRules.h"
#include "platform/storage/PreferencesDomain.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"
#include "support/GlobalMethods.h"
#include "ui/windows/DialogKit.h"

namespace {

// The pane's design width; controls locked to the right keep their distance
// to the right edge as the pane grows past it.
constexpr int kDesignWidth = 481;

using Handler = void (ccDebugSettings::*)(QCheckBox*);

// Describes one check box. The row's place in its tab's list sets where the box comes in the
// keyboard order; the slot is independent of that order.
struct BoxRow {
    int slot; // index behind the accessor
    const char* name;
    const Settings::BoolSetting* setting;
    const char* text;
    // In the pane's design coordinates, not the tab page's; PlaceControls converts it.
    QRect place;
    // Points to a virtual method, so a call through it reaches a subclass's override.
    Handler handler;
};

// The index is the key in mSmallInfo, the number lblSmallInfo takes. It need not match the slot of
// the box above the note.
struct NoteRow {
    int index;
    const char* text;
    QRect place;
};

// One tab: its check boxes and notes in keyboard order.
struct TabRows {
    // Shown on the tab, and also compared in _CreateControls1 to find the page that gets the proxy
    // row.
    const char* title;
    QList<BoxRow> boxes;
    // Paired with the boxes by position: note i belongs under box i. The list may be shorter, as
    // on the Debugging tab, where the second box has no note; a note beyond the last box would not
    // be created.
    QList<NoteRow> notes;
};

// The table is built on the first call and shared by later ones. Slots must be unique and lie from
// 0 to 12, since each one indexes mBoxes and is what the accessors in the header look up.
const QList<TabRows>& Tabs() {
    static const QList<TabRows> tabs = {
        {"General",
         {{0, "chkEnableLiveSearch", &CoreSettings::EnableLiveSearch, "Live search", {32, 47, 417, 20},
           &ccDebugSettings::chkEnableLiveSearch_Action},
          {3, "chkResolveFileLocationsExtensively", &CoreSettings::ResolveFileLocationsExtensively,
           "Resolve file locations extensively", {32, 103, 417, 20},
           &ccDebugSettings::chkResolveFileLocationsExtensively_Action},
          {7, "chkCompletedInitialSetup", &CoreSettings::CompletedInitialSetup, "Initial setup complete",
           {32, 159, 417, 20}, &ccDebugSettings::chkCompletedInitialSetup_Action},
          {8, "chkSavePreferencesForAllUsers", &CoreSettings::SavePreferencesForAllUsers,
           "Save preferences for all users", {32, 215, 417, 20},
           &ccDebugSettings::chkSavePreferencesForAllUsers_Action}},
         {{0, "When searching a list will search live instead of waiting for the enter key to be pressed.",
           {52, 71, 397, 28}},
          {1,
           "Will go above and beyond the call of duty when trying to locate files. Will mount disks, connect to "
           "servers, etc. to try and find them.",
           {52, 127, 397, 28}},
          {2,
           "Unchecking this box will prompt the user with the initial setup dialog on the next restart.",
           {52, 183, 397, 28}},
          {4,
           "From the next start, reads and writes the preferences in the folder shared by every user of this "
           "computer, which only an administrator may change.",
           {52, 239, 397, 28}}}},
        // Merivane asks nobody to rate it on Linux: the two boxes keep their
        // keys but are switched off.
        {"Rating",
         {{1, "chkAppStoreRateDontAskAgain", &AppSettings::AppStoreRateDontAskAgain,
           "Do not ask to rate product again", {32, 47, 417, 20},
           &ccDebugSettings::chkAppStoreRateDontAskAgain_Action},
          {2, "chkAppStoreRateHasRated", &AppSettings::AppStoreRateHasRated, "User has rated this product",
           {32, 103, 417, 20}, &ccDebugSettings::chkAppStoreRateHasRated_Action}},
         {{5, "Not used on Linux, where Merivane never asks to be rated; the setting is only stored.",
           {52, 71, 397, 28}},
          {6, "Not used on Linux, where there is no store to rate Merivane in; the setting is only stored.",
           {52, 127, 397, 28}}}},
        {"Errors",
         {{4, "chkWarnLargeXML", &CoreSettings::WarnLargeXML, "Prompt for large XML Files", {32, 47, 416, 20},
           &ccDebugSettings::chkWarnLargeXML_Action},
          {5, "chkSkipLargeXML", &CoreSettings::SkipLargeXML, "Skip large XML files", {32, 103, 416, 20},
           &ccDebugSettings::chkSkipLargeXML_Action},
          {6, "chkShowUnsupportedWarning", &CoreSettings::ShowUnsupportedWarning,
           "Alert if being run on an unsupported system", {32, 159, 416, 20},
           &ccDebugSettings::chkShowUnsupportedWarning_Action}},
         {{10,
           "If the program tries to load a very large XML file (which could make the program appear as it has "
           "stalled), prompt the user for a decision.",
           {52, 71, 396, 28}},
          {11,
           "If the prompt has been disabled, this feature determines if the file should be automatically read or "
           "ignored.",
           {52, 127, 396, 28}},
          {12,
           "Would warn on an operating system that is not supported; every Linux system counts as supported, so no "
           "warning shows.",
           {52, 183, 396, 28}}}},
        {"Debugging",
         {{9, "chkShowDebugMenu", &CoreSettings::ShowDebugMenu, "Debugging mode", {32, 47, 417, 20},
           &ccDebugSettings::chkShowDebugMenu_Action},
          {10, "chkUltraDebugMode", &AppSettings::UltraDebugMode, "Ultra debugging mode", {32, 117, 417, 20},
           &ccDebugSettings::chkUltraDebugMode_Action}},
         {{13,
           "May require a restart. Will show more errors and log more detail to the system log and show this panel "
           "in Preferences.",
           {52, 71, 397, 42}}}},
        {"Web",
         {{11, "chkWebNoticesCheckEnabled", &CoreSettings::WebNoticesCheckEnabled,
           "Allow checking for web notices", {32, 47, 417, 20},
           &ccDebugSettings::chkWebNoticesCheckEnabled_Action},
          {12, "chkEnableProxy", &CoreSettings::ProxyEnabled, "Enable proxy support for HTTP Sockets",
           {32, 103, 417, 20}, &ccDebugSettings::chkEnableProxy_Action}},
         {{3,
           "Web notices are news items from Vandrel Software's web server that are displayed in-program as they "
           "become available.",
           {53, 71, 396, 28}},
          {14,
           "Used when checking for web notices, software updates, reporting bugs, and virtually any other time this "
           "product needs to connect to the web.",
           {53, 127, 396, 28}}}},
    };
    return tabs;
}

// The keys in the order LoadSettings reads them, each with its box.
const struct {
    const Settings::BoolSetting* setting;
    // An accessor rather than a box, because the table exists before any pane does; LoadSettings
    // calls it on its own pane.
    QCheckBox* (ccDebugSettings::*box)() const;
} kLoadOrder[] = {
    {&CoreSettings::EnableLiveSearch, &ccDebugSettings::chkEnableLiveSearch},
    {&CoreSettings::ResolveFileLocationsExtensively, &ccDebugSettings::chkResolveFileLocationsExtensively},
    {&CoreSettings::CompletedInitialSetup, &ccDebugSettings::chkCompletedInitialSetup},
    {&CoreSettings::WebNoticesCheckEnabled, &ccDebugSettings::chkWebNoticesCheckEnabled},
    {&CoreSettings::SavePreferencesForAllUsers, &ccDebugSettings::chkSavePreferencesForAllUsers},
    {&AppSettings::AppStoreRateDontAskAgain, &ccDebugSettings::chkAppStoreRateDontAskAgain},
    {&AppSettings::AppStoreRateHasRated, &ccDebugSettings::chkAppStoreRateHasRated},
    {&CoreSettings::WarnLargeXML, &ccDebugSettings::chkWarnLargeXML},
    {&CoreSettings::SkipLargeXML, &ccDebugSettings::chkSkipLargeXML},
    {&CoreSettings::ShowUnsupportedWarning, &ccDebugSettings::chkShowUnsupportedWarning},
    {&CoreSettings::ShowDebugMenu, &ccDebugSettings::chkShowDebugMenu},
    {&AppSettings::UltraDebugMode, &ccDebugSettings::chkUltraDebugMode},
    {&CoreSettings::ProxyEnabled, &ccDebugSettings::chkEnableProxy},
};

// The notes under the boxes, and the captions beside the proxy fields.
constexpr DialogKit::LabelLook kNote{Qt::AlignLeft | Qt::AlignTop, true, false};
constexpr DialogKit::LabelLook kCaption{Qt::AlignRight | Qt::AlignVCenter, false, false};

} // namespace

// Layout and CreateControls are virtual, but called from here they run this class's versions even
// when a subclass is being built. Layout comes first so that the pane has its design size when the
// controls are first placed.
ccDebugSettings::ccDebugSettings(QWidget* parent) : ContainerVDL(parent) {
    Layout();
    CreateControls();
}

void ccDebugSettings::Layout() {
    setObjectName(QStringLiteral("ccDebugSettings1"));
    setGeometry(0, 0, kDesignWidth, 441);
    setFocusPolicy(Qt::NoFocus);
}

void ccDebugSettings::CreateControls() {
    // The tab widget must exist before _CreateControls1 adds pages to it.
    _CreateControls0();
    _CreateControls1();
}

void ccDebugSettings::_CreateControls0() {
    mTabs = new QTabWidget(this);
    mTabs->setObjectName(QStringLiteral("tabAdvanced"));
    DialogKit::ApplyFont(mTabs, DialogKit::System);
    // The first entry in mPlaced, so PlaceControls sets the tab widget before it works out the
    // controls on the pages. At x 20 and 441 wide it leaves 20 on each side of the 481 design
    // width, and widening keeps that margin.
    mPlaced.append({mTabs, QRect(20, 6, 441, 415), true, false});
}

void ccDebugSettings::_CreateControls1() {
    // All 13 slots must exist beforehand, because the boxes arrive in tab order, not slot order:
    // the General tab alone fills 0, 3, 7 and 8. A new box needs a slot here, an accessor and a
    // row in kLoadOrder.
    for (int i = 0; i < 13; ++i) mBoxes.append(nullptr);
    using DialogKit::SmallSystem;
    using DialogKit::System;
    for (const TabRows& tab : Tabs()) {
        auto* page = new QWidget;
        // Adding the page makes it a descendant of the pane, which mapTo in PlaceControls
        // requires.
        mTabs->addTab(page, QString::fromUtf8(tab.title));
        // The tab widget sets a page's position and size itself, so the pane has to watch the page
        // to learn of changes.
        page->installEventFilter(this);
        // Keyboard order within the tab: each box, then its note.
        for (qsizetype i = 0; i < tab.boxes.size(); ++i) {
            const BoxRow& row = tab.boxes.at(i);
            QCheckBox* box = DialogKit::Check(page, row.name, QString::fromUtf8(row.text), row.place, System);
            mBoxes[row.slot] = box;
            mPlaced.append({box, row.place, false, false});
            const Handler handler = row.handler;
            // The box is captured so that the handler can read its state. With the pane as
            // context, the connection ends when the pane is destroyed.
            connect(box, &QCheckBox::toggled, this, [this, box, handler] { (this->*handler)(box); });
            if (i < tab.notes.size()) {
                const NoteRow& note = tab.notes.at(i);
                QLabel* label = DialogKit::Label(page, "lblSmallInfo", QString::fromUtf8(note.text),
                                                 note.place, SmallSystem, kNote);
                mSmallInfo.insert(note.index, label);
                // Notes widen with the pane so that their wrapped text can use the extra room;
                // boxes keep their width.
                mPlaced.append({label, note.place, true, false});
            }
        }
        // Only the Web page goes on to get the proxy row. The title is the key here, so a new
        // title in Tabs must be repeated in this test.
        if (QLatin1String(tab.title) != QLatin1String("Web")) continue;

        // Each at the place its maker gave it, in pane points, where
        // PlaceControls keeps it.
        auto keep = [this](QWidget* control, bool widens, bool followsRight) {
            mPlaced.append({control, control->geometry(), widens, followsRight});
        };
        QLabel* address = DialogKit::Label(page, "lblBigInfo", QStringLiteral("Address:"),
                                           QRect(53, 170, 60, 17), System, kCaption);
        mBigInfo.insert(2, address);
        keep(address, false, false);
        mAddress = DialogKit::Field(page, "txtProxyAddress", QString(), QRect(121, 167, 217, 22), System);
        // Both fields start disabled because toggled fires only on a change: loading an off value
        // into an unchecked box never reaches chkEnableProxy_Action, which otherwise sets their
        // state.
        mAddress->setEnabled(false);
        // The address field takes up all the growth while the port's caption and field move right
        // by the same amount, so the gap of 12 between the field's end at 338 and the caption at
        // 350 stays.
        keep(mAddress, true, false);
        QLabel* port = DialogKit::Label(page, "lblBigInfo", QStringLiteral("Port:"), QRect(350, 170, 33, 17),
                                        System, kCaption);
        mBigInfo.insert(3, port);
        keep(port, false, true);
        mPort = DialogKit::Field(page, "txtProxyPort", QString(), QRect(391, 167, 58, 22), System);
        mPort->setEnabled(false);
        // Six digit places: only digits can be typed.
        mPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), mPort));
        // Length and digits are only a first sieve: 0 and 70000 can still be typed, and it is
        // ProxyRules::PortProblem that judges the range.
        mPort->setMaxLength(6);
        keep(mPort, false, true);
        mProblem =
            DialogKit::Label(page, "lblProxyProblem", QString(), QRect(53, 197, 396, 42), SmallSystem, kNote);
        mProblem->setStyleSheet(QStringLiteral("color: #b00000;"));
        mProblem->setVisible(false);
        keep(mProblem, true, false);

        // Connected only now that both fields and the problem label exist, since either change
        // makes ShowProxyProblems read both texts.
        connect(mAddress, &TextFieldUndo::TextChange, this, [this] { txtProxyAddress_TextChange(mAddress); });
        connect(mPort, &TextFieldUndo::TextChange, this, [this] { txtProxyPort_TextChange(mPort); });
        // Leaving the field ends the edit, so the next change takes a new snapshot of the key to
        // fall back on.
        connect(mAddress, &TextFieldUndo::LostFocus, this, [this] { mAddressEdit = {}; });
        connect(mPort, &TextFieldUndo::LostFocus, this, [this] { mPortEdit = {}; });
        // The notes and captions were created in between; this chain leads the focus from the
        // boxes straight to the address and then the port.
        setTabOrder(chkWebNoticesCheckEnabled(), chkEnableProxy());
        setTabOrder(chkEnableProxy(), mAddress);
        setTabOrder(mAddress, mPort);
    }
    // Nothing reads the rating keys on Linux; they stay as stored.
    for (QCheckBox* unused : {chkAppStoreRateDontAskAgain(), chkAppStoreRateHasRated()}) unused->setEnabled(false);
    // A first placing. The pages may not have their final position yet; eventFilter repeats this
    // once they move.
    PlaceControls();
}

// Pane coordinates become the tab page's, whose place inside the tab panel
// is known only once the panel has laid itself out.
void ccDebugSettings::PlaceControls() {
    // The extra width over the design, negative if the pane is narrower. At a width of 581 it is
    // 100: the address field grows from 217 to 317 and the port field moves from x 391 to 491.
    const int grow = width() - kDesignWidth;
    for (const Placed& placed : mPlaced) {
        // The list holds guarded pointers, so a control that has been deleted reads as null and is
        // passed over.
        if (!placed.control) continue;
        QRect r = placed.place;
        if (placed.widens) r.setWidth(r.width() + grow);
        if (placed.followsRight) r.translate(grow, 0);
        // The tab widget is a direct child of the pane, so its rectangle is already in the right
        // coordinates.
        if (placed.control != mTabs) {
            const QWidget* page = placed.control->parentWidget();
            // Subtracts the page's origin within the pane. With a page at (22, 36), a box designed
            // at (32, 47) would go to (10, 11) on that page.
            r.translate(-page->mapTo(this, QPoint(0, 0)));
        }
        placed.control->setGeometry(r);
    }
}

bool ccDebugSettings::eventFilter(QObject* watched, QEvent* event) {
    // The page already has its new geometry when these events arrive. Placing again from here does
    // not loop: the pages themselves are not set, and giving the tab widget an unchanged rectangle
    // sends no event.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) PlaceControls();
    return ContainerVDL::eventFilter(watched, event);
}

// Keeps the current width and forces the height back to 441, then places the controls before the
// base class carries on with opening.
void ccDebugSettings::RaiseOpen() {
    resize(width(), 441);
    PlaceControls();
    ContainerVDL::RaiseOpen();
}

void ccDebugSettings::RaiseResized() {
    PlaceControls();
    ContainerVDL::RaiseResized();
}

// Places the controls during a resize too, not only at its end, so they follow the edge as it
// moves.
void ccDebugSettings::RaiseResizing() {
    PlaceControls();
    ContainerVDL::RaiseResizing();
}

// --- Loading ---

void ccDebugSettings::LoadSettings() {
    // The old value is restored at the end instead of plain false, so a caller that had already
    // raised the flag keeps it raised.
    const bool saved = assigningValues;
    assigningValues = true;
    for (const auto& row : kLoadOrder) {
        // Read where the start-up reads it.
        const Settings::BoolSetting& setting = *row.setting;
        // The entry is recognised by its address, so the table must point at the catalogue's own
        // object. The scope read here is the one chkSavePreferencesForAllUsers_Action writes.
        const bool value = &setting == &CoreSettings::SavePreferencesForAllUsers
                               ? CorePreferences::GetAllUsersPrefsBoolValue(setting.Key())
                               : setting.Get();
        (this->*row.box)()->setChecked(value);
    }
    mAddress->setText(CoreSettings::ProxyAddress.Get());
    // The port is read as a number and shown as digits, whereas StoreProxyText writes the typed
    // text.
    mPort->setText(QString::number(CoreSettings::ProxyPort.Get()));
    // Loaded text is not an edit. Dropping old snapshots makes the next keystroke record the key
    // as it is now, not a value from before the load.
    mAddressEdit = {};
    mPortEdit = {};
    assigningValues = saved;
}

// --- Handlers ---

void ccDebugSettings::StoreBox(QCheckBox* box, const Settings::BoolSetting& setting) {
    // Covers changes made by code, such as LoadSettings or a box being set back; only the user's
    // own changes reach the key.
    if (assigningValues) return;
    setting.Set(box->isChecked());
}

// This and the plain handlers below differ only in the key they name. The setting here must be the
// one paired with the same box in kLoadOrder, or the box would load one key and store another.
void ccDebugSettings::chkEnableLiveSearch_Action(QCheckBox* box) {
    StoreBox(box, CoreSettings::EnableLiveSearch);
}
void ccDebugSettings::chkAppStoreRateDontAskAgain_Action(QCheckBox* box) {
    StoreBox(box, AppSettings::AppStoreRateDontAskAgain);
}
void ccDebugSettings::chkAppStoreRateHasRated_Action(QCheckBox* box) {
    StoreBox(box, AppSettings::AppStoreRateHasRated);
}
void ccDebugSettings::chkResolveFileLocationsExtensively_Action(QCheckBox* box) {
    StoreBox(box, CoreSettings::ResolveFileLocationsExtensively);
}
void ccDebugSettings::chkWarnLargeXML_Action(QCheckBox* box) { StoreBox(box, CoreSettings::WarnLargeXML); }
void ccDebugSettings::chkSkipLargeXML_Action(QCheckBox* box) { StoreBox(box, CoreSettings::SkipLargeXML); }
void ccDebugSettings::chkShowUnsupportedWarning_Action(QCheckBox* box) {
    StoreBox(box, CoreSettings::ShowUnsupportedWarning);
}
void ccDebugSettings::chkCompletedInitialSetup_Action(QCheckBox* box) {
    StoreBox(box, CoreSettings::CompletedInitialSetup);
}
void ccDebugSettings::chkShowDebugMenu_Action(QCheckBox* box) { StoreBox(box, CoreSettings::ShowDebugMenu); }
void ccDebugSettings::chkUltraDebugMode_Action(QCheckBox* box) { StoreBox(box, AppSettings::UltraDebugMode); }
void ccDebugSettings::chkWebNoticesCheckEnabled_Action(QCheckBox* box) {
    StoreBox(box, CoreSettings::WebNoticesCheckEnabled);
}

// The start-up reads this key in the all-users scope only, so it is written
// there; an ordinary user may not write that scope, and then nothing changes.
void ccDebugSettings::chkSavePreferencesForAllUsers_Action(QCheckBox* box) {
    // Also stops the nested call that setChecked causes further down.
    if (assigningValues) return;
    const bool on = box->isChecked();
    // True means the write succeeded, and nothing more is needed.
    if (CorePreferences::SetAllUsersPrefsValue(CoreSettings::SavePreferencesForAllUsers.Key(), on)) return;
    const bool saved = assigningValues;
    // Setting the box back fires toggled, which enters this handler again. With the flag up that
    // call returns at once; without it, it would try another write to the shared scope.
    assigningValues = true;
    box->setChecked(!on);
    assigningValues = saved;
    // Shown after the box is back in its old state, so the pane behind the message already agrees
    // with what is stored.
    GlobalMethods::MsgBoxVDL(
        QStringLiteral("The preferences could not be saved for all users.\n\nThe settings shared by every user of "
                       "this computer are kept in %1, which only an administrator may change. Your own settings "
                       "are unchanged.")
            .arg(QFileInfo(CorePreferences::AllUsersFilePath()).absolutePath()),
        false, false);
}

void ccDebugSettings::chkEnableProxy_Action(QCheckBox* box) {
    // Done before StoreBox and regardless of assigningValues, so the fields follow the box during
    // a load as well.
    mAddress->setEnabled(box->isChecked());
    mPort->setEnabled(box->isChecked());
    StoreBox(box, CoreSettings::ProxyEnabled);
}

// The problem text is refreshed even while loading, so an unusable stored address is explained at
// once. Refused text is still passed on, because StoreProxyText has to undo what earlier
// keystrokes stored.
void ccDebugSettings::txtProxyAddress_TextChange(TextFieldUndo* field) {
    ShowProxyProblems();
    if (assigningValues) return;
    StoreProxyText(CoreSettings::ProxyAddress.Key(), field->text(), ProxyRules::AddressProblem(field->text()).isEmpty(),
                   mAddressEdit);
}

// Works as for the address, with its own snapshot in mPortEdit, so rolling back one field never
// touches the other's key.
void ccDebugSettings::txtProxyPort_TextChange(TextFieldUndo* field) {
    ShowProxyProblems();
    if (assigningValues) return;
    StoreProxyText(CoreSettings::ProxyPort.Key(), field->text(), ProxyRules::PortProblem(field->text()).isEmpty(),
                   mPortEdit);
}

// Stores a usable text, or puts the key back to its value from before the edit. With 8080 stored,
// typing 65536 into the emptied field stores 6, 65, 655 and 6553 in turn; the last 6 makes the
// text unusable and 8080 returns. Deleting that digit stores 6553 again, as the edit is still
// open.
void ccDebugSettings::StoreProxyText(const QString& key, const QString& text, bool usable, ProxyEdit& edit) {
    const auto stored = [&key] {
        return Framework::Preferences::CopyValue(key, CorePreferences::GetUsername(), CorePreferences::GetHost());
    };
    // Taken once per edit and before the first write; any later and the snapshot would hold the
    // edit's own text.
    if (!edit.open) edit = {true, stored()};
    if (usable) {
        CorePreferences::SetPrefsValue(key, text, false);
        return;
    }
    // Refused: the key holds again what it held before this edit.
    if (stored() == edit.before) return;
    // The type decides how the old value is written: a number goes back as a number and anything
    // else as text. If the key held nothing, the type is unknown and an empty text is written,
    // which stands for the default.
    const int type = edit.before ? edit.before->typeId() : QMetaType::UnknownType;
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        CorePreferences::SetPrefsValue(key, edit.before->toDouble());
    else
        CorePreferences::SetPrefsValue(key, edit.before.value_or(QVariant()).toString(), false);
}

void ccDebugSettings::ShowProxyProblems() {
    // Reading either text or setting the label needs all three controls, which are created one
    // after another.
    if (!mProblem || !mAddress || !mPort) return;
    QStringList problems;
    if (const QString why = ProxyRules::AddressProblem(mAddress->text()); !why.isEmpty()) problems << why;
    if (const QString why = ProxyRules::PortProblem(mPort->text()); !why.isEmpty()) problems << why;
    // Address first, then port, one line each when both are wrong. Both fields are checked on each
    // call, so correcting one leaves the other's message standing.
    mProblem->setText(problems.join(u'\n'));
    mProblem->setVisible(!problems.isEmpty());
}
