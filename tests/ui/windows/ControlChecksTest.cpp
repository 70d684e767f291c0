// The control checks a window or pane makes when it opens.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>

#include "QtPrinters.h"
#include "StandInControls.h"
#include "WindowsFixture.h"
#include "platform/input/Keyboard.h"
#include "platform/text/UniversalExtension.h"
#include "ui/windows/WindowVDL.h"

namespace {

// Each test builds controls in an unshown window titled Prefs, runs the height check on one of
// them and compares the lines it logs with the exact text expected. An empty log means the control
// passed.
class ControlChecks : public WindowsFixture {
public:
    // The base fixture is set up first. Debugging then has to be on, because the check logs
    // nothing without it. The title matters too: it is the first part of each location logged, as
    // in "Prefs.c".
    void SetUp() override {
        WindowsFixture::SetUp();
        Debugging(true);
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Prefs"));
    }

    // A control of the window, with its framework font and size.
    template <class T> T* Add(const QString& name, int width, int height, const char* font = nullptr) {
        // The window becomes the parent and so owns the control. The returned pointer is good for
        // as long as that window lives.
        T* control = MakeControl<T>(window.get(), name);
        control->setGeometry(10, 10, width, height);
        // The check goes by this font name. On a plain Qt widget it is just a dynamic property:
        // the widget's real font, and so the measured height of its text, does not follow it.
        // Without a font given, the property stays unset.
        if (font) control->setProperty("TextFont", QString::fromLatin1(font));
        return control;
    }

    // Emptying the log first means that the result holds this call's lines alone, so a test can
    // resize one control and check it again and again.
    QStringList Check(QWidget* control) {
        log.Clear();
        WindowVDL::DebugCheckControlHeightsMacVDL(control);
        return log.Lines();
    }

    // The location is the dotted path of names from the window title down to the control. For
    // labels the tests add the "; Contents: " part themselves.
    static QString HeightLine(int is, int shouldBe, const QString& where) {
        return QStringLiteral("Invalid Control Height (is: %1; should be: %2) on %3").arg(is).arg(shouldBe).arg(where);
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(ControlChecks, StandardControlsAgainstTheirKindsSizes) {
    const struct {
        const char* what;
        // Generic lambdas fill this field. The type of their argument depends on a template
        // parameter, which is why the rows have to write "t.template Add".
        std::function<QWidget*(ControlChecks&)> make;
        int expected;  // 0: nothing reported
    } cases[] = {
        {"push button, small font, 20 high", [](auto& t) { return t.template Add<QPushButton>("c", 80, 20, "SmallSystem"); }, 19},
        {"push button, small font, 19 high", [](auto& t) { return t.template Add<QPushButton>("c", 80, 19, "SmallSystem"); }, 0},
        {"push button, system font, 20 high", [](auto& t) { return t.template Add<QPushButton>("c", 80, 20, "System"); }, 0},
        {"push button, no font named, 31 high", [](auto& t) { return t.template Add<QPushButton>("c", 80, 31); }, 0},
        {"bevel button, small font, caption, 22 high", [](auto& t) {
             // The caption decides here: in the small font a 22 high bevel button with text should
             // be 20, while the one without text, further down, passes at 22.
             auto* b = t.template Add<QToolButton>("c", 80, 22, "SmallSystem");
             b->setText(QStringLiteral("Go"));
             return b;
         }, 20},
        {"bevel button, small font, caption, 20 high", [](auto& t) {
             auto* b = t.template Add<QToolButton>("c", 80, 20, "SmallSystem");
             b->setText(QStringLiteral("Go"));
             return b;
         }, 0},
        {"bevel button, small font, no caption, 22 high", [](auto& t) { return t.template Add<QToolButton>("c", 80, 22, "SmallSystem"); }, 0},
        {"help button, no caption, 22 high", [](auto& t) { return t.template Add<HelpButtonVDL>("c", 25, 22, "SmallSystem"); }, 24},
        {"combo box, 19 high", [](auto& t) {
             // Being editable is what makes a QComboBox a combo box to the check. Left as it is,
             // the same class counts as a popup menu, and at 22 high in the system font it should
             // be 20, not 19.
             auto* c = t.template Add<QComboBox>("c", 120, 19, "System");
             c->setEditable(true);
             return c;
         }, 0},
        {"combo box, small font, 19 high", [](auto& t) {
             auto* c = t.template Add<QComboBox>("c", 120, 19, "SmallSystem");
             c->setEditable(true);
             return c;
         }, 0},
        {"combo box, 20 high", [](auto& t) {
             // In the system font a combo box passes at 19 and at 20. In the small font 20 is
             // already reported, with 19 as the right height.
             auto* c = t.template Add<QComboBox>("c", 120, 20, "System");
             c->setEditable(true);
             return c;
         }, 0},
        {"combo box, small font, 20 high", [](auto& t) {
             auto* c = t.template Add<QComboBox>("c", 120, 20, "SmallSystem");
             c->setEditable(true);
             return c;
         }, 19},
        {"combo box, 22 high", [](auto& t) {
             // Past the tolerated 20 the height named is still 19, not the nearest one that would
             // pass.
             auto* c = t.template Add<QComboBox>("c", 120, 22, "System");
             c->setEditable(true);
             return c;
         }, 19},
        {"popup menu, 22 high", [](auto& t) { return t.template Add<QComboBox>("c", 120, 22, "System"); }, 20},
        {"popup menu, small font, 22 high", [](auto& t) { return t.template Add<QComboBox>("c", 120, 22, "SmallSystem"); }, 19},
        {"popup menu, 20 high", [](auto& t) { return t.template Add<QComboBox>("c", 120, 20); }, 0},
        {"slider, 20 high", [](auto& t) { return t.template Add<QSlider>("c", 120, 20); }, 23},
        {"check box, 22 high", [](auto& t) { return t.template Add<QCheckBox>("c", 120, 22); }, 20},
        {"check box, 20 high", [](auto& t) { return t.template Add<QCheckBox>("c", 120, 20); }, 0},
        {"radio button, 18 high", [](auto& t) { return t.template Add<QRadioButton>("c", 120, 18); }, 20},
        {"canvas, any size", [](auto& t) { return t.template Add<CanvasVDL>("c", 3, 7); }, 0},
        {"custom-drawn button on a canvas", [](auto& t) { return t.template Add<TexturedButtonVDL>("c", 80, 31, "SmallSystem"); }, 0},
        {"image well", [](auto& t) { return t.template Add<ImageWell>("c", 3, 7); }, 0},
        {"a control of no listed kind", [](auto& t) { return t.template Add<QLineEdit>("c", 100, 31, "SmallSystem"); }, 0},
    };
    for (const auto& c : cases) {
        // A fresh window for each row deletes the control of the row before, so that every row can
        // use the name "c". The title has to be set again, or the location would not begin with
        // "Prefs".
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Prefs"));
        QWidget* control = c.make(*this);
        const QStringList lines = Check(control);
        if (c.expected == 0) {
            EXPECT_TRUE(lines.isEmpty()) << c.what << ": " << lines.join(u'|').toStdString();
        } else {
            // Comparing the whole list also fails on a second line, not just on a wrong first one.
            // The "is" height comes from the control itself, so the rows need not state it twice.
            EXPECT_EQ(lines, QStringList{HeightLine(control->height(), c.expected, QStringLiteral("Prefs.c"))}) << c.what;
        }
    }
}

// The Option key, which otherwise brings in the width check, makes no difference here. The help
// button is wrong both ways, 22 high instead of 24 and 30 wide instead of 25, and still nothing is
// logged.
TEST_F(ControlChecks, NothingIsExaminedWithDebuggingOff) {
    Debugging(false);
    Framework::Keyboard::SetModifiers(Qt::AltModifier);
    EXPECT_TRUE(Check(Add<QPushButton>("c", 80, 31, "SmallSystem")).isEmpty());
    EXPECT_TRUE(Check(Add<HelpButtonVDL>("h", 30, 22)).isEmpty());
}

// A label passes in two ways: at a multiple of its font's line height, or at exactly the height
// its text needs. The steps below try each way, then take the first one away.
TEST_F(ControlChecks, LabelsPassAtAWholeNumberOfLines) {
    auto* label = Add<QLabel>("lbl", 200, 34, "System");
    label->setText(QStringLiteral("Short"));
    // Measured once for the whole test. It stays right because the text and the width of 200 do
    // not change below.
    const int measured = UniversalExtension::GetBestHeightVDL(label);
    // If the text measured 34, the first check would pass without the line rule. If it measured
    // 30, the report expected further down could not come.
    ASSERT_NE(measured, 34);
    ASSERT_NE(measured, 30);
    EXPECT_TRUE(Check(label).isEmpty()) << "34 is two lines of 17";
    label->resize(200, 0);
    EXPECT_TRUE(Check(label).isEmpty()) << "0 is a whole number of lines";
    label->resize(200, 30);
    // 30 lies between one line of 17 and two of 34, so it is reported. The height it should have
    // is the measured one, not the nearest multiple.
    EXPECT_EQ(Check(label), QStringList{HeightLine(30, measured, QStringLiteral("Prefs.lbl")) +
                                        QStringLiteral("; Contents: Short")});
    label->resize(200, measured);
    EXPECT_TRUE(Check(label).isEmpty()) << "as tall as its text";

    // The small font's line is 14.
    label->setProperty("TextFont", QStringLiteral("SmallSystem"));
    label->resize(200, 28);
    EXPECT_TRUE(Check(label).isEmpty());
    // The height that was two lines of 17 is 6 over two lines of 14, so the change of font name
    // alone turns a pass into a report.
    label->resize(200, 34);
    EXPECT_EQ(Check(label).size(), 1);

    // A size of its own, or another font: no tolerance.
    label->setProperty("TextFont", QStringLiteral("System"));
    // 34 passed at the start of the test in this same font. Setting a size is all that is
    // different now.
    label->setProperty("TextSize", 13);
    EXPECT_EQ(Check(label), QStringList{HeightLine(34, measured, QStringLiteral("Prefs.lbl")) +
                                        QStringLiteral("; Contents: Short")});
    // An invalid QVariant removes the dynamic property, so the next check depends on the unlisted
    // font name and not on a leftover size.
    label->setProperty("TextSize", QVariant());
    label->setProperty("TextFont", QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Check(label).size(), 1);
}

TEST_F(ControlChecks, TheHelpButtonsWidthIsLoggedOnlyWhileOptionIsHeld) {
    const QString widthLine = QStringLiteral("Invalid Control Width (is: 30; should be: 25) on Prefs.help");
    auto* help = Add<HelpButtonVDL>("help", 30, 24);
    EXPECT_TRUE(Check(help).isEmpty()) << "right height, wrong width, Option up";
    // The key stays held for the rest of the test, so every later result has the width check in
    // it.
    Framework::Keyboard::SetModifiers(Qt::AltModifier);
    EXPECT_EQ(Check(help), QStringList{widthLine});

    // Now the width is right and the height wrong, so one line comes from the height alone. With
    // both wrong, further down, the height's line comes before the width's.
    help->resize(25, 22);
    EXPECT_EQ(Check(help), QStringList{HeightLine(22, 24, QStringLiteral("Prefs.help"))});
    help->resize(25, 24);
    EXPECT_TRUE(Check(help).isEmpty());
    help->resize(30, 22);
    EXPECT_EQ(Check(help), (QStringList{HeightLine(22, 24, QStringLiteral("Prefs.help")),
                                        QStringLiteral("Invalid Control Width (is: 30; should be: 25) on Prefs.help")}));

    // No other control has a width of its kind.
    auto* button = Add<QPushButton>("btn", 300, 20, "SmallSystem");
    // Option is still held and the button is 300 wide, yet just its height is reported.
    EXPECT_EQ(Check(button), QStringList{HeightLine(20, 19, QStringLiteral("Prefs.btn"))});
}

TEST_F(ControlChecks, TheLocationNamesTheControlsThatHoldIt) {
    auto* tabs = MakeControl<QTabWidget>(window.get(), QStringLiteral("tabPanel"));
    auto* page = new QWidget;
    // Adding the page makes the tab widget its owner. The page has no name, and neither it nor the
    // widget Qt keeps between the two shows up in the location: the path goes from "tabPanel"
    // straight to "chkInTab".
    tabs->addTab(page, QStringLiteral("One"));
    auto* inTab = MakeControl<QCheckBox>(page, QStringLiteral("chkInTab"));
    inTab->resize(100, 22);
    // A group box does add its name, so a control inside it is found two levels below the window
    // title.
    auto* group = MakeControl<QGroupBox>(page, QStringLiteral("grpOptions"));
    auto* inGroup = MakeControl<QCheckBox>(group, QStringLiteral("chkInGroup"));
    inGroup->resize(100, 22);
    auto* direct = Add<QCheckBox>("chkDirect", 100, 22);

    EXPECT_EQ(Check(direct), QStringList{HeightLine(22, 20, QStringLiteral("Prefs.chkDirect"))});
    EXPECT_EQ(Check(inTab), QStringList{HeightLine(22, 20, QStringLiteral("Prefs.tabPanel.chkInTab"))});
    EXPECT_EQ(Check(inGroup), QStringList{HeightLine(22, 20, QStringLiteral("Prefs.tabPanel.grpOptions.chkInGroup"))});
}

TEST_F(ControlChecks, AdjustingForOtherPlatformsChangesNothing) {
    auto* button = Add<QPushButton>("c", 80, 31, "SmallSystem");
    WindowVDL::AdjustControlHeightForWin32VDL(button);
    // Null is accepted and does nothing.
    WindowVDL::AdjustControlHeightForWin32VDL(nullptr);
    EXPECT_EQ(button->geometry(), QRect(10, 10, 80, 31));
    // Read straight from the log, since Check would empty it and run the height check as well.
    EXPECT_TRUE(log.Lines().isEmpty());
}

} // namespace
