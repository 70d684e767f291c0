// The real program's preferences window, driven like a player in a home of
// its own: Options on the title screen opens it, a click on a check box
// writes its setting at once, Ctrl+W closes it, Ctrl+, opens it again from
// the title screen, showing the box as it was left; asking again brings the
// same window back rather than a second one.
#include <QColor>
#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "Driving.h"

namespace {

// The General page's height and its hop-on-turn check box, in the page.
constexpr int kGeneralPage = 161;
const QRect kHopTurnBox(112, 68, 20, 20);

std::optional<bool> StoredBool(const QString& home, const char* key) {
    const std::optional<QVariant> value = StoredValue(home, QLatin1String(key));
    return value ? std::optional<bool>(value->toBool()) : std::nullopt;
}

// The check box as the screen shows it, in a window showing the General page.
QImage BoxOnScreen(const ProgramWindow& w) {
    const QPoint page(w.rect.left(), w.rect.bottom() + 1 - kGeneralPage);
    return Screen().copy(kHopTurnBox.translated(page));
}

// Pixels of a strong colour, as the toolbar pictures have and the window's
// grey ground and black text have not.
int ColouredPixels(const QImage& area) {
    int coloured = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QColor c = area.pixelColor(x, y);
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    return coloured;
}

} // namespace

TEST(PreferencesEndToEnd, OptionsOpensTheWindowASettingIsKeptAndCtrlCommaReopensIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = HomeEnvironment(home.path());
    QProcess program;
    ASSERT_TRUE(StartProgram(program, environment)) << "no title screen";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    Click(PictureCorner() + kOptions);
    std::optional<ProgramWindow> w;
    ASSERT_TRUE(WaitUntil([&] { return (w = PreferencesWindow(program)).has_value(); }, kStepCeiling))
        << "Options opened nothing";
    // Drawn once the page shows its check box texts.
    const auto texts = [](const ProgramWindow& window) {
        return QRect(window.rect.left() + 112, window.rect.bottom() + 1 - kGeneralPage + 44, 300, 70);
    };
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(Screen(texts(*w))) > 100; }, kStepCeiling))
        << "no check box texts on the page";
    // Above the page stand the menu bar and the toolbar with its coloured
    // button pictures.
    const QImage shot = Screen();
    const QImage bars = shot.copy(QRect(w->rect.left(), w->rect.top(), w->rect.width(), w->rect.height() - kGeneralPage));
    EXPECT_GT(ColouredPixels(bars), 200) << "no button pictures in the toolbar";

    const QImage unticked = BoxOnScreen(*w);
    EXPECT_FALSE(StoredBool(home.path(), "VedoHopTurn").has_value());
    Click(w->rect.topLeft() + QPoint(kHopTurnBox.left() + 60, w->rect.height() - kGeneralPage + kHopTurnBox.top() + 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredBool(home.path(), "VedoHopTurn") == true; }, kStepCeiling))
        << "the click was not written at once";

    ASSERT_TRUE(KeyIn(w->id, QStringLiteral("ctrl+w")));
    ASSERT_TRUE(WaitUntil([&] { return !PreferencesWindow(program).has_value(); }, kStepCeiling)) << "Ctrl+W did not close it";

    ASSERT_TRUE(KeyIn(title, QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(WaitUntil([&] { return (w = PreferencesWindow(program)).has_value(); }, kStepCeiling))
        << "Ctrl+, opened nothing";
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(Screen(texts(*w))) > 100; }, kStepCeiling)) << "the page was not drawn";
    const QImage ticked = BoxOnScreen(*w);
    EXPECT_GT(Differences(unticked, ticked), 10) << "the box does not show the stored setting";

    // Asked again, the same window comes forward and takes the focus (a
    // second window would have taken it instead): still one.
    ASSERT_TRUE(KeyIn(title, QStringLiteral("ctrl+comma")));
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() != title; }, kStepCeiling)) << "Ctrl+, brought nothing forward";
    EXPECT_EQ(ProgramWindows(program.processId()).size(), 2);
    EXPECT_EQ(FocusedWindow().toStdString(), w->id.toStdString());

    ASSERT_TRUE(QuitsWithCtrlQ(program, title)) << "Ctrl+Q did not quit";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(StoredBool(home.path(), "VedoHopTurn"), true);
}
