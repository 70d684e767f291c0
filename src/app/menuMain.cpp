/*
 * Builds the program's menus once from constant tables and shows the same menus in each window's
 * bar. Build, or menuMain itself for the Edit menu, makes a QMenu from a table's first row and an
 * action from each later one; Note names every item and records it in the shared MenuBarState. The
 * bars and the queries read that state, so an action enabled or renamed once changes in all bars.
 * MakeBar builds the menus on first use, while Items, Menus, AutoEnable and IsMenu find nothing
 * until menuMain has run.
 */
#include "menuMain.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QPalette>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"

namespace menuMain {
namespace {

// One row of a menu's table. A text of "-" is a separator; index -1: the
// item belongs to no item array.
struct Row {
    // Becomes the action's object name. StandardKeyOf, menuMain and Menus compare it too, so a
    // rename must be carried through to them.
    const char* name;
    const char* text;
    // Written with "Cmd+", or empty for none.
    const char* shortcut;
    // Only recorded here, for AutoEnable to report.
    bool autoEnable;
    int index;
};

// The first row is the menu's own head. The dividers share one name and are told apart by index.
constexpr Row kFile[] = {
    {"FileMenu", "&File", "", false, -1},
    {"FileNewGame", "New Game", "Cmd+N", false, -1},
    {"menuFileDivider", "-", "", false, 0},
    {"FileShowScores", "Show High Scores", "", false, -1},
    {"FileClearScores", "Clear High Scores", "", false, -1},
    {"menuFileDivider", "-", "", true, 1},
    {"FileClose", "&Close", "Cmd+W", false, -1},
    {"menuFileDivider", "-", "", true, 2},
    {"FileQuit", "Quit", "Cmd+Q", true, -1},
};

// Not passed to Build, because the EditSpeech row has to become a submenu instead of a plain item.
constexpr Row kEdit[] = {
    {"EditMenu", "&Edit", "", false, -1},
    {"EditUndo", "&Undo", "Cmd+Z", true, -1},
    {"menuEditDivider", "-", "", false, 0},
    {"EditCut", "Cu&t", "Cmd+X", true, -1},
    {"EditCopy", "&Copy", "Cmd+C", true, -1},
    {"EditPaste", "&Paste", "Cmd+V", true, -1},
    {"EditClear", "&Delete", "", true, -1},
    {"EditSelectAll", "Select &All", "Cmd+A", true, -1},
    {"UntitledSeparator", "-", "", true, -1},
    {"EditSpeech", "Speech", "", true, -1},
    {"menuEditDivider", "-", "", false, 1},
    {"EditSpecialCharactersCarbon", "Special Characters...", "", false, -1},
    {"EditPreferences", "Preferences\u2026", "Cmd+,", false, -1},
};

// Has no head row: its head is the EditSpeech row of kEdit, so every row here is an item.
constexpr Row kSpeech[] = {
    {"SpeechStartSpeaking", "Start Speaking", "", false, -1},
    {"SpeechStopSpeaking", "Stop Speaking", "", false, -1},
};

constexpr Row kView[] = {
    {"ViewMenu", "&View", "", true, -1},
    {"ViewHideShowToolbar", "Show Toolbar", "Cmd+|", false, -1},
    {"ViewCustomizeToolbar", "Customize Toolbar...", "", true, -1},
};

// WindowArray has an empty text, not "-", so it becomes an ordinary action and is registered
// despite its index of 0.
constexpr Row kWindow[] = {
    {"WindowMenu", "&Window", "", true, -1},
    {"WindowMinimize", "Mi&nimize", "Cmd+M", false, -1},
    {"WindowZoom", "Zoom", "", false, -1},
    {"WindowDivider1", "-", "", true, -1},
    {"WindowBringAlltoFront", "Bring All to Front", "", false, -1},
    {"WindowDivider4", "-", "", true, -1},
    {"WindowArray", "", "", false, 0},
};

constexpr Row kHelp[] = {
    {"HelpMenu", "&Help", "", false, -1},
    {"HelpHelp", "Merivane Help", "Cmd+?", false, -1},
    {"OfficialHelpDivider", "-", "", true, -1},
    {"HelpReleaseNotes", "Release Notes", "", false, -1},
    {"HelpReportaBug", "Report a Bug...", "", false, -1},
    {"UntitledSeparator0", "-", "", true, -1},
    {"HelpAbout", "About Merivane", "", false, -1},
    {"HelpDivider2", "-", "", true, -1},
    {"HelpCheckForUpdates", "Check for Updates", "", false, -1},
    {"OfficialEndHelpDivider", "-", "", true, -1},
};

struct MenuBarState {
    // The menus own their items; a bar only shows them.
    std::vector<std::unique_ptr<QMenu>> menus;
    // Guarded pointers: an action deleted elsewhere turns null and Items leaves it out.
    QList<QPointer<QAction>> items;
    // Keyed by address; the pointers here and in menuHeads are only compared, never followed.
    QHash<const QAction*, bool> autoEnable;
    QList<const QAction*> menuHeads;
    bool built = false;
};

MenuBarState& S() { return Framework::ProcessState::Get<MenuBarState>(); }

// "Cmd+" is the Command key, Ctrl here.
QKeySequence Shortcut(const char* text) {
    // "Cmd+N" becomes Ctrl+N. An empty text gives an empty sequence, which Shortcuts drops.
    QString portable = QString::fromUtf8(text);
    portable.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

// Called once for each item, after its creation, since the test below asks whether it is a
// separator. A menuFileDivider is not registered; WindowDivider1, with index -1, is.
void Note(QAction* item, const Row& row) {
    item->setObjectName(QLatin1String(row.name));
    MenuBarState& s = S();
    s.items.append(item);
    s.autoEnable.insert(item, row.autoEnable);
    // The separators that share a name form arrays no one looks up; a
    // separator of its own name is hidden by name at start-up.
    if (!item->isSeparator() || row.index < 0) Framework::MenuItems::Register(item);
}

QMenu* NewMenu(const Row& head) {
    MenuBarState& s = S();
    s.menus.push_back(std::make_unique<QMenu>(QString::fromUtf8(head.text)));
    // Stays valid as the vector grows, since only the owning pointers move, not the menus.
    QMenu* menu = s.menus.back().get();
    Note(menu->menuAction(), head);
    s.menuHeads.append(menu->menuAction());
    return menu;
}

// The desktop's own keys for the commands that have them, after the
// item's Ctrl one.
QKeySequence::StandardKey StandardKeyOf(const char* name) {
    static const QHash<QString, QKeySequence::StandardKey> keys = {
        {QStringLiteral("FileNewGame"), QKeySequence::New},   {QStringLiteral("FileClose"), QKeySequence::Close},
        {QStringLiteral("FileQuit"), QKeySequence::Quit},     {QStringLiteral("EditUndo"), QKeySequence::Undo},
        {QStringLiteral("EditCut"), QKeySequence::Cut},       {QStringLiteral("EditCopy"), QKeySequence::Copy},
        {QStringLiteral("EditPaste"), QKeySequence::Paste},   {QStringLiteral("EditSelectAll"), QKeySequence::SelectAll},
        {QStringLiteral("EditPreferences"), QKeySequence::Preferences},
        {QStringLiteral("HelpHelp"), QKeySequence::HelpContents},
    };
    return keys.value(QLatin1String(name), QKeySequence::UnknownKey);
}

// The item's own key comes first, and Qt treats the first as the primary one. For FileNewGame that
// is Ctrl+N; if the desktop's bindings for New also hold Ctrl+N, the contains test keeps it from
// being listed twice.
QList<QKeySequence> Shortcuts(const Row& row) {
    QList<QKeySequence> shortcuts;
    const QKeySequence own = Shortcut(row.shortcut);
    if (!own.isEmpty()) shortcuts.append(own);
    const QKeySequence::StandardKey standard = StandardKeyOf(row.name);
    if (standard == QKeySequence::UnknownKey) return shortcuts;
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        if (!shortcuts.contains(key)) shortcuts.append(key);
    }
    return shortcuts;
}

void Append(QMenu* menu, const Row& row) {
    QAction* item = QString::fromUtf8(row.text) == QLatin1String("-") ? menu->addSeparator()
                                                                      : menu->addAction(QString::fromUtf8(row.text));
    item->setShortcuts(Shortcuts(row));
    Note(item, row);
}

// The array length is deduced, so a row added to a table needs no change here. Row 0 must be the
// head.
template <std::size_t N> QMenu* Build(const Row (&rows)[N]) {
    QMenu* menu = NewMenu(rows[0]);
    for (std::size_t i = 1; i < N; ++i) Append(menu, rows[i]);
    return menu;
}

} // namespace

void menuMain() {
    MenuBarState& s = S();
    if (s.built) return;
    // Together with the test above, this makes further calls harmless; a second build would
    // duplicate every item and shortcut.
    s.built = true;
    Build(kFile);
    QMenu* edit = NewMenu(kEdit[0]);
    for (std::size_t i = 1; i < std::size(kEdit); ++i) {
        if (QLatin1String(kEdit[i].name) != QLatin1String("EditSpeech")) {
            Append(edit, kEdit[i]);
            continue;
        }
        // The Speech submenu, headed by its own item.
        s.menus.push_back(std::make_unique<QMenu>(QString::fromUtf8(kEdit[i].text)));
        QMenu* speech = s.menus.back().get();
        // The submenu stays owned by the shared state; addMenu only links it. Its menuAction is
        // what appears in the Edit menu, hence the one noted.
        edit->addMenu(speech);
        Note(speech->menuAction(), kEdit[i]);
        s.menuHeads.append(speech->menuAction());
        for (const Row& row : kSpeech) Append(speech, row);
    }
    Build(kView);
    Build(kWindow);
    Build(kHelp);
}

// The window owns the bar and must not be null, as its width is read.
QMenuBar* MakeBar(QWidget* window) {
    menuMain();
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuMain"));
    // The menus stay in the window on every desktop.
    bar->setNativeMenuBar(false);
    // The desktop's colours, not those of a window that paints its own ground.
    QPalette desktop = QGuiApplication::palette();
    // Marks every palette entry as set explicitly; entries left unmarked would be inherited from
    // the window.
    desktop.setResolveMask(~QPalette::ResolveMask(0));
    bar->setPalette(desktop);
    bar->setAutoFillBackground(true);
    for (QMenu* menu : Menus()) bar->addMenu(menu);
    // Measured after the menus are added, since the height depends on them. The width is the
    // window's at this moment and is not updated here.
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    return bar;
}

// In table order, menu heads included; the Speech head and its two items stand between
// EditSelectAll's divider and the next one.
QList<QAction*> Items() {
    QList<QAction*> items;
    for (const QPointer<QAction>& item : S().items) {
        if (item) items.append(item.data());
    }
    return items;
}

// In the order menuMain built them: File, Edit, View, Window, Help.
QList<QMenu*> Menus() {
    QList<QMenu*> menus;
    for (const std::unique_ptr<QMenu>& menu : S().menus) {
        // The Speech submenu belongs to the Edit menu, not to the bar.
        if (menu->menuAction()->objectName() != QLatin1String("EditSpeech")) menus.append(menu.get());
    }
    return menus;
}

// An item not from these tables gives false, the same as a row marked false.
bool AutoEnable(const QAction* item) { return S().autoEnable.value(item, false); }

// True for the heads, including Speech, which Menus leaves out.
bool IsMenu(const QAction* item) { return S().menuHeads.contains(item); }

} // namespace menuMain
