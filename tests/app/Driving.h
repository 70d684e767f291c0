#pragma once
// Driving the real program like a player: starting it, the mouse and the
// keys through xdotool (its XTEST form, as a real device would), and where
// its pictures lie on the screen.
#include <QDir>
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
#include <optional>

#include "ProgramWindows.h"
#include "Waiting.h"
#include "harness/TestEnvironment.h"
#include "platform/storage/PreferencesFormat.h"

inline bool Xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// Holds a key long enough for the game's per-frame poll to see it.
inline void Press(const QString& key, int holdMs = 120) {
    Xdotool({"keydown", key});
    QThread::msleep(holdMs);
    Xdotool({"keyup", key});
    QThread::msleep(120);
}

// A press and release of the left button at a point of the screen.
inline void Click(QPoint at) {
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(100);
    Xdotool({"click", "1"});
}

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
    return program.waitForStarted(10000);
}

// Starts the program past its first-run setup and waits for its title screen.
inline bool StartProgram(QProcess& program, const QProcessEnvironment& environment = QProcessEnvironment()) {
    PresetSetupDone(environment);
    if (!LaunchProgram(program, environment)) return false;
    return WaitUntil([] { return TitleShows(); }, 15000);
}

// The first-run setup assistant's window (621 x 418) on the screen.
inline std::optional<ProgramWindow> SetupAssistant(const QProcess& program) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() == QSize(621, 418)) return w;
    return std::nullopt;
}

// Walks the setup assistant to its end as a player would: Continue past the
// introduction and the release notes, Continue on the licence, Agree in the
// sheet that asks, then Return for Done. False when a window did not come.
inline bool WalkSetupAssistant(const QProcess& program) {
    if (!WaitUntil([&] { return SetupAssistant(program).has_value(); }, 15000)) return false;
    QThread::msleep(500);
    const QPoint corner = SetupAssistant(program)->rect.topLeft();
    const QPoint forward = corner + QPoint(506 + 46, 380 + 10);
    for (int i = 0; i < 3; ++i) {
        Click(forward);
        QThread::msleep(400);
    }
    // The agreement sheet (505 x 178) stands centred at the top of the assistant.
    auto sheet = [&]() -> std::optional<ProgramWindow> {
        for (const ProgramWindow& w : ProgramWindows(program.processId()))
            if (w.rect.size() == QSize(505, 178)) return w;
        return std::nullopt;
    };
    if (!WaitUntil([&] { return sheet().has_value(); }, 10000)) return false;
    Click(sheet()->rect.topLeft() + QPoint(390 + 47, 138 + 10)); // Agree
    if (!WaitUntil([&] { return !sheet().has_value(); }, 10000)) return false;
    QThread::msleep(300);
    Xdotool({"windowfocus", SetupAssistant(program)->id});
    QThread::msleep(300);
    Xdotool({"key", "Return"}); // Done, the default button on the last step
    return WaitUntil([&] { return !SetupAssistant(program).has_value(); }, 10000);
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
// and chooses the item that many steps down.
inline void ChooseInMenu(const QString& window, const QString& accessKey, int down) {
    Xdotool({"windowfocus", window});
    QThread::msleep(300);
    Xdotool({"key", accessKey});
    QThread::msleep(500);
    for (int i = 0; i < down; ++i) {
        Xdotool({"key", "Down"});
        QThread::msleep(200);
    }
    Xdotool({"key", "Return"});
}

// The program's window of that size, if it shows one.
inline std::optional<ProgramWindow> WindowOfSize(const QProcess& program, QSize size) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.size() == size) return w;
    return std::nullopt;
}

// A stored setting of the program run in the home, if it has one.
inline std::optional<QVariant> StoredValue(const QString& home, const QString& key) {
    QFile file(PreferencesFile(home));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto decoded = Framework::PreferencesFormat::Decode(file.readAll());
    if (!decoded.values.contains(key)) return std::nullopt;
    return decoded.values.value(key);
}

// Ctrl+Q in the window; false (and the program killed) when it did not end.
inline bool QuitsWithCtrlQ(QProcess& program, const QString& window) {
    Xdotool({"windowfocus", window});
    QThread::msleep(300);
    Xdotool({"key", "ctrl+q"});
    if (program.waitForFinished(15000)) return true;
    program.kill();
    program.waitForFinished(5000);
    return false;
}

// Where the title picture's choices lie, in the picture.
inline const QPoint kNewGame(476, 260);
inline const QPoint kHighScores(475, 306);
inline const QPoint kOptions(475, 355);
inline const QPoint kQuit(474, 400);

// The preferences window: the one 501 wide.
inline std::optional<ProgramWindow> PreferencesWindow(const QProcess& program) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.rect.width() == 501) return w;
    return std::nullopt;
}

// How many pixels of two pictures differ.
inline int Differences(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height() && y < b.height(); ++y)
        for (int x = 0; x < a.width() && x < b.width(); ++x) differing += !Near(a.pixel(x, y), b.pixel(x, y));
    return differing;
}

// Fills in the Report a Bug form (523 x 499) with an address and what
// happened, as a player must before it sends, and presses Submit.
inline void FillAndSubmitBugReport(const ProgramWindow& form) {
    Click(form.rect.topLeft() + QPoint(200, 165));
    Xdotool({"type", "player@example.org"});
    Click(form.rect.topLeft() + QPoint(200, 300));
    Xdotool({"type", "The frog froze."});
    Click(form.rect.topLeft() + QPoint(440, 469));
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
