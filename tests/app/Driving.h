#pragma once
// Driving the real program like a player: starting it, the mouse and the
// keys through xdotool (its XTEST form, as a real device would), and where
// its pictures lie on the screen.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

#include "ProgramWindows.h"
#include "Waiting.h"
#include "XdotoolSession.h"
#include "harness/TestEnvironment.h"
#include "harness/WindowManager.h"
#include "platform/storage/PreferencesFormat.h"

// The desktop every binary of these tests drives the program on, set up
// once per binary: a window manager (openbox), which gives a window the
// focus when asked as a player's click would, and no key auto-repeat, so a
// key held down until the program shows it saw it is one press however
// long that takes on a busy machine. A desktop without them fails every
// test, saying what is missing.
class PlayerDesktop : public WindowManagerEnvironment {
public:
    void SetUp() override {
        WindowManagerEnvironment::SetUp();
        ASSERT_TRUE(Running()) << "no window manager (openbox, from scripts/deps)";
        QProcess query;
        query.start(QStringLiteral("xset"), {QStringLiteral("q")});
        ASSERT_TRUE(query.waitForFinished(kStepCeiling * Patience()) && query.exitCode() == 0)
            << "xset (x11-xserver-utils, from scripts/deps) could not ask the display";
        mRepeatWasOn = QString::fromLatin1(query.readAllStandardOutput()).contains(QLatin1String("auto repeat:  on"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("off")}), 0);
    }
    void TearDown() override {
        mKeys.End();
        mQueries.End();
        if (mRepeatWasOn) QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")});
        WindowManagerEnvironment::TearDown();
    }

    // Two sessions: xdotool keeps the window a query names (the focused
    // one) and sends later keys to it as made-up events, which a window
    // may treat otherwise, where keys with no window named go through the
    // display's test extension as a keyboard's would. Keys and queries go
    // to sessions of their own, so the keys' never names a window.
    XdotoolSession& Keys() { return mKeys; }
    XdotoolSession& Queries() { return mQueries; }

private:
    bool mRepeatWasOn = false;
    XdotoolSession mKeys, mQueries;
};
inline PlayerDesktop* const kPlayerDesktop =
    static_cast<PlayerDesktop*>(::testing::AddGlobalTestEnvironment(new PlayerDesktop));

// How xdotool is reached: started for the one command, as a script would;
// or through the session that stays running, for the keys a player holds
// while playing, where a process started for each press and release and
// each look at the focus costs more than a frame on a busy machine, and
// the level's bonus with it.
enum class Through { OwnProcess, Session };

// An xdotool command; false when it failed.
inline bool Xdotool(const QStringList& args, Through through = Through::OwnProcess) {
    if (through == Through::Session && XdotoolSession::Takes(args))
        return kPlayerDesktop->Keys().Run(args).has_value();
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The window that has the keyboard focus, as the display says (the window
// the window manager knows, for a focus on a window inside it).
inline QString FocusedWindow(Through through = Through::OwnProcess) {
    if (through == Through::Session) {
        // With no window focused, xdotool ends on an X error: no answer.
        const std::optional<QStringList> answer = kPlayerDesktop->Queries().Run({QStringLiteral("getwindowfocus")});
        return answer && !answer->isEmpty() ? answer->first() : QString();
    }
    QProcess query;
    query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    query.waitForFinished(kStepCeiling * Patience());
    return QString::fromLatin1(query.readAllStandardOutput()).trimmed();
}

// How a window is given the keyboard focus: by the window manager, which
// makes it the active window and raises it, as a player's click would; or
// in place, straight from the display past the window manager, which then
// leaves the stacking as it was (for a test of what brings the program's
// windows forward).
enum class Focusing { Activate, InPlace };

// Gives the window the keyboard focus, then waits until the display says it
// has it. The request goes again while it has not, since a window manager
// passes over a request for a window it has not taken in yet.
inline bool Focus(const QString& window, Focusing how = Focusing::Activate, Through through = Through::OwnProcess) {
    QElapsedTimer asked;
    return WaitUntil(
        [&] {
            if (FocusedWindow(through) == window) return true;
            if (!asked.isValid() || asked.elapsed() > 1000) {
                Xdotool({how == Focusing::Activate ? "windowactivate" : "windowfocus", window}, through);
                asked.start();
            }
            return false;
        },
        kStepCeiling, qPrintable(QStringLiteral("the keyboard focus on window ") + window));
}

// A key (or a combination, "ctrl+q") pressed and released in the window,
// once it has the focus: for the keys a window answers as they come.
inline bool KeyIn(const QString& window, const QString& key, Focusing how = Focusing::Activate) {
    return Focus(window, how) && Xdotool({"key", key});
}

// Text typed into the window's focused field, once the window has the focus.
inline bool TypeIn(const QString& window, const QString& text) {
    return Focus(window) && Xdotool({"type", "--delay", "30", text});
}

// A key held down in the window until the condition holds, as a player
// holds a key until the game moves: the game looks at its keys once a
// frame, so a shorter press may fall between two frames when they come
// slowly. The key is let go either way; false when the condition never
// came (the error output says what was awaited).
template <typename F>
bool HoldUntil(const QString& window, const QString& key, F&& condition, const char* what, int ms = kStepCeiling) {
    if (!Focus(window, Focusing::Activate, Through::Session)) return false;
    Xdotool({"keydown", key}, Through::Session);
    const bool seen = WaitUntil(condition, ms, what);
    Xdotool({"keyup", key}, Through::Session);
    return seen;
}

// A press and release of the left button at a point of the screen, the
// pointer moved there first in the same go (the display takes them in
// order). Whatever window lies there gets the click: wait for it first.
inline void Click(QPoint at) { Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}); }

// The top-left corner of the 640 x 480 title picture and play field, which
// the full-screen windows centre on the screen.
inline QPoint PictureCorner() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return {(screen.width() - 640) / 2, (screen.height() - 480) / 2};
}

inline QImage ShippedPicture(const char* name) {
    return QImage(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/") + QLatin1String(name) +
                  QStringLiteral(".png"))
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the title screen shows, its picture in the middle of the screen.
inline bool TitleShows() {
    static const QImage title = ShippedPicture("picGameMainScreen");
    return Matches(Screen(), title, PictureCorner(), 11) > 0.8;
}

// Whether the title screen shows as this program's: it has a window as large
// as the screen, and the title picture shows. A program that has just ended
// may leave its windows on the screen a moment longer, until the display
// has taken in its end.
inline bool TitleShows(const QProcess& program) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() == screen) return TitleShows();
    return false;
}

// The settings file of a program run in the environment (empty: the test's own).
inline QString PreferencesFileIn(const QProcessEnvironment& environment) {
    const QProcessEnvironment e = environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    QString config = e.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty()) config = e.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    return config + QStringLiteral("/merivane/preferences.json");
}

// Marks the first-run setup as done in the environment's settings, keeping
// whatever else they hold, so the program goes straight to its title.
inline void PresetSetupDone(const QProcessEnvironment& environment) {
    const QString path = PreferencesFileIn(environment);
    QVariantMap values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) values = Framework::PreferencesFormat::Decode(file.readAll()).values;
    file.close();
    values.insert(QStringLiteral("CompletedInitialSetup"), true);
    QDir().mkpath(QFileInfo(path).path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(Framework::PreferencesFormat::Encode(values));
}

// Starts the program (in the environment given, else the test's own).
inline bool LaunchProgram(QProcess& program, const QProcessEnvironment& environment = QProcessEnvironment()) {
    program.setProgram(QStringLiteral(MERIVANE_BINARY));
    if (!environment.isEmpty()) program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    return program.waitForStarted(kStartCeiling * Patience());
}

// Starts the program past its first-run setup and waits for its title screen.
inline bool StartProgram(QProcess& program, const QProcessEnvironment& environment = QProcessEnvironment()) {
    PresetSetupDone(environment);
    if (!LaunchProgram(program, environment)) return false;
    return WaitUntil([&] { return TitleShows(program); }, kStartCeiling, "the title screen");
}

// The program's one window, once it shows only that one (the title window,
// at the title screen); empty if it never does.
inline QString SoleWindow(const QProcess& program) {
    QList<ProgramWindow> windows;
    if (!WaitUntil([&] { return (windows = ProgramWindows(program.processId())).size() == 1; }, kStepCeiling,
                   "the program to show one window"))
        return {};
    return windows.first().id;
}

// The program's window as large as the screen other than the title window:
// the game window, over the title.
inline std::optional<ProgramWindow> GameWindow(const QProcess& program, const QString& title) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.id != title && w.rect.size() == screen) return w;
    return std::nullopt;
}

// How many pixels of two pictures differ.
inline int Differences(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) differing += !Near(a.pixel(x, y), b.pixel(x, y));
    return differing;
}

// Whether the area of the screen now shows something else than the picture
// of it taken before: a window that came over it is drawn.
inline bool DrawnOver(const QImage& before, const QRect& area) {
    return Differences(Screen(area), before.copy(area)) > area.width() * area.height() / 10;
}

// The program's window of that size, if it shows one.
inline std::optional<ProgramWindow> WindowOfSize(const QProcess& program, QSize size) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() == size) return w;
    return std::nullopt;
}

// The first-run setup assistant's window (621 x 418) on the screen.
inline std::optional<ProgramWindow> SetupAssistant(const QProcess& program) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() == QSize(621, 418)) return w;
    return std::nullopt;
}

// Walks the setup assistant to its end as a player would: Continue past the
// introduction and the release notes, Continue on the licence, Agree in the
// sheet that asks, then Return for Done. Each step waits for the step list
// down the assistant's left side to show the step it is for. False (the
// error output says where) when a step did not come.
inline bool WalkSetupAssistant(const QProcess& program) {
    std::optional<ProgramWindow> assistant;
    if (!WaitUntil([&] { return (assistant = SetupAssistant(program)).has_value(); }, kStartCeiling,
                   "the setup assistant"))
        return false;
    const QRect steps(assistant->rect.topLeft(), QSize(180, 370));
    QImage step;
    if (!WaitUntil([&] { return DarkPixels((step = Screen(steps)).copy(41, 60, 128, 17)) > 40; }, kStepCeiling,
                   "the setup assistant's step list"))
        return false;
    const auto nextStep = [&] {
        const QImage now = Screen(steps);
        if (now == step) return false;
        step = now;
        return true;
    };
    const QPoint forward = assistant->rect.topLeft() + QPoint(506 + 46, 380 + 10);
    for (int i = 0; i < 2; ++i) {
        Click(forward);
        if (!WaitUntil(nextStep, kStepCeiling, "the setup assistant's next step")) return false;
    }
    // Continue on the licence: the agreement sheet (505 x 178) comes over it.
    const QImage licence = Screen();
    Click(forward);
    std::optional<ProgramWindow> sheet;
    if (!WaitUntil([&] { return (sheet = WindowOfSize(program, QSize(505, 178))) && DrawnOver(licence, sheet->rect); },
                   kStepCeiling, "the agreement sheet"))
        return false;
    Click(sheet->rect.topLeft() + QPoint(390 + 47, 138 + 10)); // Agree
    if (!WaitUntil([&] { return !WindowOfSize(program, QSize(505, 178)); }, kStepCeiling, "the sheet to go"))
        return false;
    if (!WaitUntil(nextStep, kStepCeiling, "the setup assistant's last step")) return false;
    // Done, the default button on the last step.
    if (!KeyIn(assistant->id, QStringLiteral("Return"))) return false;
    return WaitUntil([&] { return !SetupAssistant(program).has_value(); }, kStepCeiling, "the setup assistant to go");
}

// The environment of a program run in a home of its own, its settings
// folders inside it.
inline QProcessEnvironment HomeEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* folder : {"config", "data", "state", "cache"})
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
                           home + u'/' + QLatin1String(folder));
    return environment;
}

inline QString PreferencesFile(const QString& home) { return home + QStringLiteral("/config/merivane/preferences.json"); }

// The stored high-score table: name and score of each record, in table order.
inline QList<QPair<QString, int>> StoredTable(const QString& home) {
    QFile file(PreferencesFile(home));
    QList<QPair<QString, int>> table;
    if (!file.open(QIODevice::ReadOnly)) return table;
    const auto decoded = Framework::PreferencesFormat::Decode(file.readAll());
    for (const QVariant& item : decoded.values.value(QStringLiteral("HighScores")).toList()) {
        const QVariantMap record = item.toMap();
        table.append({record.value(QStringLiteral("Name")).toString(), record.value(QStringLiteral("Score")).toInt()});
    }
    return table;
}

// Opens a menu of the window on its access key (it opens on its first item)
// and, once it shows, chooses the item that many steps down. False when the
// window did not take the focus or no menu came.
inline bool ChooseInMenu(const QString& window, const QString& accessKey, int down, Focusing how = Focusing::Activate) {
    QProcess owner;
    owner.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), window});
    owner.waitForFinished(kStepCeiling * Patience());
    const qint64 pid = QString::fromLatin1(owner.readAllStandardOutput()).trimmed().toLongLong();
    const qsizetype before = ProgramWindows(pid).size();
    if (!KeyIn(window, accessKey, how)) return false;
    // The open menu is a window of its own.
    if (!WaitUntil([&] { return ProgramWindows(pid).size() > before; }, kStepCeiling, "the menu to open")) return false;
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < down; ++i) keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    return Xdotool(keys);
}

// A stored setting of the program run in the home, if it has one.
inline std::optional<QVariant> StoredValue(const QString& home, const QString& key) {
    QFile file(PreferencesFile(home));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto decoded = Framework::PreferencesFormat::Decode(file.readAll());
    if (!decoded.values.contains(key)) return std::nullopt;
    return decoded.values.value(key);
}

// Whether the program ends by itself within the ceiling (none: at once);
// it is killed if it does not.
inline bool Ends(QProcess& program, int ceiling = kStepCeiling) {
    if (program.waitForFinished(ceiling * Patience())) return true;
    program.kill();
    program.waitForFinished(kStepCeiling * Patience());
    return false;
}

// Ctrl+Q in the window; false (and the program killed) when it did not end.
inline bool QuitsWithCtrlQ(QProcess& program, const QString& window) {
    if (KeyIn(window, QStringLiteral("ctrl+q"))) return Ends(program);
    Ends(program, 0);
    return false;
}

// Where the title picture's choices lie, in the picture.
inline const QPoint kNewGame(476, 260);
inline const QPoint kHighScores(475, 306);
inline const QPoint kOptions(475, 355);
inline const QPoint kQuit(474, 400);

// The program's windows known by their size: the About window, the
// high-score list, the Report a Bug form, and, by their width, the message
// boxes and the preferences window.
inline const QSize kAbout(284, 226);
inline const QSize kScoreList(382, 305);
inline const QSize kReportForm(523, 499);
inline constexpr int kMessageWidth = 475;
inline constexpr int kPreferencesWidth = 501;

// The preferences window, if it shows.
inline std::optional<ProgramWindow> PreferencesWindow(const QProcess& program) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.width() == kPreferencesWidth) return w;
    return std::nullopt;
}

// The program's message boxes on the screen.
inline QList<ProgramWindow> MessageBoxes(const QProcess& program) {
    QList<ProgramWindow> boxes;
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.width() == kMessageWidth) boxes << w;
    return boxes;
}

// The ids of the processes the process started that have not been reaped
// yet: a child that has ended is gone from the list once the program has
// taken in its end.
inline QStringList Children(qint64 pid) {
    QStringList children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks + u'/' + task + QStringLiteral("/children"));
        if (list.open(QIODevice::ReadOnly))
            children << QString::fromLatin1(list.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return children;
}

// The Report a Bug form of a copy without a server, which says as the form
// opens that it cannot send: once the form and that one message show,
// Return answers the message, and the form is the answer once the message
// has gone. Empty (the error output says why) when that did not come, or
// more than one message came.
inline std::optional<ProgramWindow> ReportFormPastItsWarning(const QProcess& program, int ceiling = kStepCeiling) {
    std::optional<ProgramWindow> form;
    QList<ProgramWindow> told;
    if (!WaitUntil([&] { return (form = WindowOfSize(program, kReportForm)) && !(told = MessageBoxes(program)).isEmpty(); },
                   ceiling, "the report form and its word that it cannot send"))
        return std::nullopt;
    if (told.size() != 1) {
        std::fprintf(stderr, "%d messages came with the report form\n", static_cast<int>(told.size()));
        return std::nullopt;
    }
    if (!KeyIn(told.first().id, QStringLiteral("Return")) ||
        !WaitUntil([&] { return MessageBoxes(program).isEmpty(); }, kStepCeiling, "Return to answer the message"))
        return std::nullopt;
    return form;
}

// Fills in the Report a Bug form (523 x 499) with an address and what
// happened, as a player must before it sends, and presses Submit. Each
// field is clicked, and typed into once the form has the focus.
inline bool FillAndSubmitBugReport(const ProgramWindow& form) {
    Click(form.rect.topLeft() + QPoint(200, 165));
    if (!TypeIn(form.id, QStringLiteral("player@example.org"))) return false;
    Click(form.rect.topLeft() + QPoint(200, 300));
    if (!TypeIn(form.id, QStringLiteral("The frog froze."))) return false;
    Click(form.rect.topLeft() + QPoint(440, 469));
    return true;
}

// The widths of the lines of text in the Name column of the high-score
// list (382 x 305), from the top: the heading first, then one for each row.
// A dark band only a scanline or two tall is a rule under the headings,
// not text.
inline QList<int> NameWidths(const QImage& list) {
    QList<int> widths;
    int width = -1;
    int tall = 0;
    for (int y = 11; y < 257; ++y) {
        int right = -1;
        for (int x = 14; x < 186; ++x) {
            const QRgb p = list.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) < 240) right = x;
        }
        if (right >= 0) {
            width = std::max(width, right);
            ++tall;
        } else if (width >= 0) {
            if (tall > 2) widths.append(width);
            width = -1;
            tall = 0;
        }
    }
    return widths;
}
