// The real program's windows on a desktop with a window manager (openbox),
// driven like a player with the mouse and keys and read back from the
// screen and from the window manager's stacking: every window opened from
// the full-screen title stays in front of it when the title is clicked,
// Bring All to Front brings the program back over another program's
// window, the list and the OK-only message boxes go with Escape, a failed
// browser is told of, and a normal start writes nothing on standard error.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Driving.h"
#include "harness/Stacking.h"
#include "harness/WindowManager.h"

WindowManagerEnvironment* const kWindowManager =
    static_cast<WindowManagerEnvironment*>(::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment));

namespace {

const QSize kAbout(284, 226);
const QSize kScoreList(382, 305);
const QSize kReportForm(523, 499);
constexpr int kMessageWidth = 475;
constexpr int kPreferencesWidth = 501;

quint64 Id(const ProgramWindow& w) { return w.id.toULongLong(); }

// The share of the area that is not the title screen's black.
double Drawn(const QImage& area) {
    int drawn = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            drawn += qRed(p) + qGreen(p) + qBlue(p) > 60;
        }
    return area.isNull() ? 0 : double(drawn) / (area.width() * area.height());
}

// Whether the window is stacked above the other and shows on the screen.
bool InFront(const ProgramWindow& window, quint64 other) {
    return Stacking::Above(Id(window), other) && Drawn(Screen().copy(window.rect)) > 0.6;
}

std::optional<ProgramWindow> WindowWhere(const QProcess& program, const std::function<bool(const ProgramWindow&)>& is) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (is(w)) return w;
    return std::nullopt;
}

// Focus to the window, then the key.
void KeyTo(const ProgramWindow& window, const QString& key) {
    Xdotool({"windowfocus", window.id});
    WaitUntil([&] { return Stacking::Active() == Id(window); }, 3000);
    Xdotool({"key", key});
}

class WindowsEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kWindowManager->Running()) << "no window manager (openbox, from scripts/deps)";
        ASSERT_TRUE(home.isValid());
        environment = HomeEnvironment(home.path());
        environment.remove(QStringLiteral("MERIVANE_SERVER_ADDRESS"));
        // A desktop session has a runtime folder of its own.
        const QString runtime = home.path() + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Starts the program to its title screen; its standard error is kept.
    void Start() {
        PresetSetupDone(environment);
        program.setProgram(QStringLiteral(MERIVANE_BINARY));
        program.setProcessEnvironment(environment);
        program.start();
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(WaitUntil([] { return TitleShows(); }, 15000)) << "no title screen";
        const QSize screen = QGuiApplication::primaryScreen()->size();
        std::optional<ProgramWindow> found;
        ASSERT_TRUE(WaitUntil([&] { return (found = WindowWhere(program, [&](const ProgramWindow& w) {
                                                return w.rect.size() == screen;
                                            })).has_value(); },
                              10000));
        title = *found;
    }

    // A click on the title screen's black margin, once the window manager
    // has handled it. Another program's small window (this test's own) has
    // the focus before, so the click shows in the focus moving to the title,
    // or on from it to a dialog that blocks the title.
    void ClickTheMargin() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Stacking::OtherProgram elsewhere(QRect(screen.right() - 200, 40, 160, 60));
        const quint64 other = elsewhere.ActiveWindow();
        ASSERT_NE(other, 0u) << "the other program's window took no focus";
        Click(QPoint(12, screen.height() / 2));
        ASSERT_TRUE(WaitUntil(
            [&] {
                const quint64 active = Stacking::Active();
                return active != 0 && active != other;
            },
            5000))
            << "the click on the title went unnoticed";
    }

    std::optional<ProgramWindow> Awaited(const std::function<bool(const ProgramWindow&)>& is) {
        std::optional<ProgramWindow> found;
        WaitUntil([&] { return (found = WindowWhere(program, is)).has_value(); }, 10000);
        return found;
    }
    static std::function<bool(const ProgramWindow&)> OfSize(QSize size) {
        return [size](const ProgramWindow& w) { return w.rect.size() == size; };
    }
    static std::function<bool(const ProgramWindow&)> OfWidth(int width) {
        return [width](const ProgramWindow& w) { return w.rect.width() == width; };
    }
    bool Gone(const std::function<bool(const ProgramWindow&)>& is) {
        return WaitUntil([&] { return !WindowWhere(program, is).has_value(); }, 5000);
    }

    bool QuitNow() {
        KeyTo(title, QStringLiteral("ctrl+q"));
        return program.waitForFinished(15000);
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
    ProgramWindow title;
};

TEST_F(WindowsEndToEnd, EveryWindowOpenedFromTheTitleStaysInFrontWhenTheTitleIsClicked) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Opening {
        const char* window;
        std::function<void()> open;
        std::function<bool(const ProgramWindow&)> is;
        QString close;
    };
    const Opening openings[] = {
        {"Options", [] { Click(PictureCorner() + kOptions); }, OfWidth(kPreferencesWidth), QStringLiteral("ctrl+w")},
        {"High Scores", [] { Click(PictureCorner() + kHighScores); }, OfSize(kScoreList), QStringLiteral("Escape")},
        {"About", [this] { ChooseInMenu(title.id, QStringLiteral("alt+h"), 3); }, OfSize(kAbout),
         QStringLiteral("Escape")},
        {"Report a Bug", [this] { ChooseInMenu(title.id, QStringLiteral("alt+h"), 2); }, OfSize(kReportForm),
         QStringLiteral("ctrl+w")},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.window);
        o.open();
        std::optional<ProgramWindow> window = Awaited(o.is);
        ASSERT_TRUE(window) << "it did not open";
        if (std::string(o.window) == "Report a Bug") {
            // Without a server the form first says that it cannot send.
            std::optional<ProgramWindow> told = Awaited(OfWidth(kMessageWidth));
            ASSERT_TRUE(told) << "no word that the report cannot be sent";
            EXPECT_TRUE(WaitUntil([&] { return InFront(*told, Id(title)); }, 5000));
            KeyTo(*told, QStringLiteral("Escape"));
            ASSERT_TRUE(Gone(OfWidth(kMessageWidth))) << "Escape left the message";
        }
        ASSERT_TRUE(WaitUntil([&] { return InFront(*window, Id(title)); }, 5000)) << "not in front when opened";
        ClickTheMargin();
        EXPECT_TRUE(WaitUntil([&] { return InFront(*window, Id(title)); }, 5000)) << "buried by the title";
        KeyTo(*window, o.close);
        ASSERT_TRUE(Gone(o.is)) << o.close.toStdString() << " did not close it";
    }
    ASSERT_TRUE(QuitNow());
}

TEST_F(WindowsEndToEnd, PreferencesAskedForOverTheHighScoresCome) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(PictureCorner() + kHighScores);
    std::optional<ProgramWindow> list = Awaited(OfSize(kScoreList));
    ASSERT_TRUE(list);
    // The player clicks the title, then asks for the preferences.
    ClickTheMargin();
    Xdotool({"key", "ctrl+comma"});
    std::optional<ProgramWindow> preferences = Awaited(OfWidth(kPreferencesWidth));
    ASSERT_TRUE(preferences) << "Ctrl+, opened no preferences";
    EXPECT_TRUE(WaitUntil([&] { return Stacking::Above(Id(*preferences), Id(title)); }, 5000))
        << "the preferences are buried under the title";
    // The list (its Done button) and the preferences' parts beside it show.
    const QRect beside(preferences->rect.left(), preferences->rect.top(), 40, preferences->rect.height());
    EXPECT_TRUE(WaitUntil([&] { return Drawn(Screen().copy(beside)) > 0.6; }, 5000));
    KeyTo(*list, QStringLiteral("Escape"));
    ASSERT_TRUE(Gone(OfSize(kScoreList)));
    KeyTo(*preferences, QStringLiteral("ctrl+w"));
    ASSERT_TRUE(Gone(OfWidth(kPreferencesWidth)));
    ASSERT_TRUE(QuitNow());
}

TEST_F(WindowsEndToEnd, BringAllToFrontBringsTheProgramOverAnotherProgramsWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(PictureCorner() + kOptions);
    std::optional<ProgramWindow> preferences = Awaited(OfWidth(kPreferencesWidth));
    ASSERT_TRUE(preferences);
    ClickTheMargin();

    // Another program's window over the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Stacking::OtherProgram another(screen.adjusted(150, 150, -150, -150));
    const quint64 other = another.ActiveWindow();
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(WaitUntil([&] { return Stacking::Above(other, Id(title)); }, 5000));

    // Window > Bring All to Front: the menu opens on Minimize, Zoom is off.
    ChooseInMenu(title.id, QStringLiteral("alt+w"), 1);
    EXPECT_TRUE(WaitUntil([&] { return Stacking::Above(Id(title), other) && InFront(*preferences, other); }, 5000))
        << "the program's windows stay behind";
    EXPECT_TRUE(Stacking::Above(Id(*preferences), Id(title)));
    ASSERT_TRUE(QuitNow());
}

TEST_F(WindowsEndToEnd, ReleaseNotesThatNoBrowserCanOpenAreToldOf) {
    // The desktop's opener finds no browser.
    const QString bin = home.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    ASSERT_NO_FATAL_FAILURE(Start());

    ChooseInMenu(title.id, QStringLiteral("alt+h"), 1);
    std::optional<ProgramWindow> told = Awaited(OfWidth(kMessageWidth));
    ASSERT_TRUE(told) << "nothing said the notes could not be shown";
    EXPECT_TRUE(WaitUntil([&] { return InFront(*told, Id(title)); }, 5000));
    EXPECT_GT(DarkPixels(Screen().copy(told->rect).copy(104, 15, 347, 17)), 100) << "the headline";
    KeyTo(*told, QStringLiteral("Escape"));
    ASSERT_TRUE(Gone(OfWidth(kMessageWidth))) << "Escape left the message";
    ASSERT_TRUE(QuitNow());
}

TEST_F(WindowsEndToEnd, ANormalStartAndQuitWriteNothingOnStandardError) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(QuitNow());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), QString());
}

} // namespace
