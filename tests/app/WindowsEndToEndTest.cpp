// The real program's windows on a desktop with a window manager (openbox),
// driven like a player with the mouse and keys and read back from the
// screen and from the window manager's stacking: every window opened from
// the full-screen title stays in front of it when the title is clicked,
// Bring All to Front brings the program back over another program's
// window, the list and the OK-only message boxes go with Escape, a failed
// browser is told of, and a normal start writes nothing on standard error.
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "harness/Stacking.h"

namespace {

quint64 Id(const ProgramWindow& w) { return w.id.toULongLong(); }

// The share of the area that is not the title screen's black.
double LitShare(const QImage& area) {
    int lit = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            lit += qRed(p) + qGreen(p) + qBlue(p) > 60;
        }
    return area.isNull() ? 0 : double(lit) / (area.width() * area.height());
}

// Whether the window is stacked above the other and shows on the screen.
bool InFront(const ProgramWindow& window, quint64 other) {
    return Stacking::Above(Id(window), other) && LitShare(Screen(window.rect)) > 0.6;
}

std::optional<ProgramWindow> WindowWhere(const QProcess& program, const std::function<bool(const ProgramWindow&)>& is) {
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (is(w)) return w;
    return std::nullopt;
}

class WindowsEndToEnd : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        // A desktop session has a runtime folder of its own.
        const QString runtime = home.path() + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    // Starts the program to its title screen; its standard error is kept.
    void Start() {
        PresetSetupDone(environment);
        program.setProgram(QStringLiteral(MERIVANE_BINARY));
        program.setProcessEnvironment(environment);
        program.start();
        ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));
        ASSERT_TRUE(WaitUntil([&] { return TitleShows(program); }, kStartCeiling)) << "no title screen";
        const QString sole = SoleWindow(program);
        ASSERT_FALSE(sole.isEmpty());
        title = *WindowWhere(program, [&](const ProgramWindow& w) { return w.id == sole; });
    }

    // A click on the title screen's black margin, once the window manager
    // has handled it. Another program's small window (this test's own) has
    // the focus before, so the click shows in the focus moving to the title,
    // or on from it to a dialog that blocks the title. The window that has
    // the focus then.
    QString ClickTheMargin() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Stacking::OtherProgram elsewhere(QRect(screen.right() - 200, 40, 160, 60));
        const quint64 other = elsewhere.ActiveWindow();
        EXPECT_NE(other, 0u) << "the other program's window took no focus";
        if (other == 0) return {};
        Click(QPoint(12, screen.height() / 2));
        quint64 active = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                active = Stacking::Active();
                return active != 0 && active != other;
            },
            kStepCeiling))
            << "the click on the title went unnoticed";
        return active != 0 && active != other ? QString::number(active) : QString();
    }

    std::optional<ProgramWindow> Awaited(const std::function<bool(const ProgramWindow&)>& is, const char* what) {
        std::optional<ProgramWindow> found;
        WaitUntil([&] { return (found = WindowWhere(program, is)).has_value(); }, kStepCeiling, what);
        return found;
    }
    static std::function<bool(const ProgramWindow&)> OfSize(QSize size) {
        return [size](const ProgramWindow& w) { return w.rect.size() == size; };
    }
    static std::function<bool(const ProgramWindow&)> OfWidth(int width) {
        return [width](const ProgramWindow& w) { return w.rect.width() == width; };
    }
    bool Gone(const std::function<bool(const ProgramWindow&)>& is) {
        return WaitUntil([&] { return !WindowWhere(program, is).has_value(); }, kStepCeiling, "a window to go");
    }
    bool InFrontOfTheTitle(const ProgramWindow& window) {
        return WaitUntil([&] { return InFront(window, Id(title)); }, kStepCeiling, "a window in front of the title");
    }

    ProgramWindow title;
};

TEST_F(WindowsEndToEnd, EveryWindowOpenedFromTheTitleStaysInFrontWhenTheTitleIsClicked) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Opening {
        const char* window;
        std::function<bool()> open;
        std::function<bool(const ProgramWindow&)> is;
        QString close;
    };
    const Opening openings[] = {
        {"Options", [] { Click(PictureCorner() + kOptions); return true; }, OfWidth(kPreferencesWidth),
         QStringLiteral("ctrl+w")},
        {"High Scores", [] { Click(PictureCorner() + kHighScores); return true; }, OfSize(kScoreList),
         QStringLiteral("Escape")},
        {"About", [this] { return ChooseInMenu(title.id, QStringLiteral("alt+h"), 3); }, OfSize(kAbout),
         QStringLiteral("Escape")},
        {"Report a Bug", [this] { return ChooseInMenu(title.id, QStringLiteral("alt+h"), 2); }, OfSize(kReportForm),
         QStringLiteral("ctrl+w")},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.window);
        ASSERT_TRUE(o.open());
        std::optional<ProgramWindow> window;
        if (std::string(o.window) == "Report a Bug") {
            // Without a server the form first says that it cannot send.
            std::optional<ProgramWindow> told = Awaited(OfWidth(kMessageWidth), "the word that the report cannot be sent");
            ASSERT_TRUE(told) << "no word that the report cannot be sent";
            EXPECT_TRUE(InFrontOfTheTitle(*told));
            ASSERT_TRUE(KeyIn(told->id, QStringLiteral("Escape")));
            ASSERT_TRUE(Gone(OfWidth(kMessageWidth))) << "Escape left the message";
        }
        window = Awaited(o.is, o.window);
        ASSERT_TRUE(window) << "it did not open";
        ASSERT_TRUE(InFrontOfTheTitle(*window)) << "not in front when opened";
        ClickTheMargin();
        EXPECT_TRUE(InFrontOfTheTitle(*window)) << "buried by the title";
        ASSERT_TRUE(KeyIn(window->id, o.close));
        ASSERT_TRUE(Gone(o.is)) << o.close.toStdString() << " did not close it";
    }
    ASSERT_TRUE(QuitsWithCtrlQ(program, title.id));
}

TEST_F(WindowsEndToEnd, PreferencesAskedForOverTheHighScoresCome) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(PictureCorner() + kHighScores);
    std::optional<ProgramWindow> list = Awaited(OfSize(kScoreList), "the high-score list");
    ASSERT_TRUE(list);
    // The player clicks the title, then asks for the preferences in the
    // window the click left the focus in.
    const QString focused = ClickTheMargin();
    ASSERT_FALSE(focused.isEmpty());
    ASSERT_TRUE(KeyIn(focused, QStringLiteral("ctrl+comma")));
    std::optional<ProgramWindow> preferences = Awaited(OfWidth(kPreferencesWidth), "the preferences");
    ASSERT_TRUE(preferences) << "Ctrl+, opened no preferences";
    EXPECT_TRUE(WaitUntil([&] { return Stacking::Above(Id(*preferences), Id(title)); }, kStepCeiling))
        << "the preferences are buried under the title";
    // The list (its Done button) and the preferences' parts beside it show.
    const QRect beside(preferences->rect.left(), preferences->rect.top(), 40, preferences->rect.height());
    EXPECT_TRUE(WaitUntil([&] { return LitShare(Screen(beside)) > 0.6; }, kStepCeiling));
    ASSERT_TRUE(KeyIn(list->id, QStringLiteral("Escape")));
    ASSERT_TRUE(Gone(OfSize(kScoreList)));
    ASSERT_TRUE(KeyIn(preferences->id, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(Gone(OfWidth(kPreferencesWidth)));
    ASSERT_TRUE(QuitsWithCtrlQ(program, title.id));
}

TEST_F(WindowsEndToEnd, BringAllToFrontBringsTheProgramOverAnotherProgramsWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(PictureCorner() + kOptions);
    std::optional<ProgramWindow> preferences = Awaited(OfWidth(kPreferencesWidth), "the preferences");
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(InFrontOfTheTitle(*preferences));
    ASSERT_FALSE(ClickTheMargin().isEmpty());

    // Another program's window over the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Stacking::OtherProgram another(screen.adjusted(150, 150, -150, -150));
    const quint64 other = another.ActiveWindow();
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(WaitUntil([&] { return Stacking::Above(other, Id(title)); }, kStepCeiling));

    // Window > Bring All to Front: the menu opens on Minimize, Zoom is off.
    // The title takes the keys without being raised, which would bring the
    // program forward by itself.
    ASSERT_TRUE(ChooseInMenu(title.id, QStringLiteral("alt+w"), 1, Focusing::InPlace));
    EXPECT_TRUE(WaitUntil([&] { return Stacking::Above(Id(title), other) && InFront(*preferences, other); }, kStepCeiling))
        << "the program's windows stay behind";
    EXPECT_TRUE(Stacking::Above(Id(*preferences), Id(title)));
    ASSERT_TRUE(QuitsWithCtrlQ(program, title.id));
}

TEST_F(WindowsEndToEnd, ReleaseNotesThatNoBrowserCanOpenAreToldOf) {
    // The desktop's opener finds no browser.
    ASSERT_NO_FATAL_FAILURE(OpenerStandIn("echo 'xdg-open: no method available for opening' >&2\nexit 3\n"));
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_TRUE(ChooseInMenu(title.id, QStringLiteral("alt+h"), 1));
    std::optional<ProgramWindow> told = Awaited(OfWidth(kMessageWidth), "the word that the notes cannot be shown");
    ASSERT_TRUE(told) << "nothing said the notes could not be shown";
    EXPECT_TRUE(InFrontOfTheTitle(*told));
    EXPECT_TRUE(WaitUntil([&] { return Drawn(*told) && DarkPixels(Screen(told->rect).copy(104, 15, 347, 17)) > 100; },
                          kStepCeiling))
        << "the headline";
    ASSERT_TRUE(KeyIn(told->id, QStringLiteral("Escape")));
    ASSERT_TRUE(Gone(OfWidth(kMessageWidth))) << "Escape left the message";
    ASSERT_TRUE(QuitsWithCtrlQ(program, title.id));
}

TEST_F(WindowsEndToEnd, ANormalStartAndQuitWriteNothingOnStandardError) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(QuitsWithCtrlQ(program, title.id));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), QString());
}

} // namespace
