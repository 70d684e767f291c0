// Which widgets count as a window's controls, and the visits over them.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "QtPrinters.h"
#include "StandInControls.h"
#include "platform/text/UniversalExtension.h"
#include "ui/windows/ContainerVDL.h"
#include "ui/windows/WindowControls.h"

namespace {

// Turns a list of controls into their names, in the same order, so that one comparison catches a
// missing, extra or misplaced control.
QStringList Names(const QList<QWidget*>& controls) {
    QStringList names;
    for (const QWidget* c : controls) names.append(c->objectName());
    return names;
}

// A control is followed by everything it holds before the next one beside it is listed: "grp",
// then "lblInGroup", then what was made after the group. One window with each kind of holder shows
// this in a single list.
TEST(ControlList, ControlsInTheOrderTheyWereMadeWithWhatTheyHold) {
    QWidget window;
    MakeControl<QPushButton>(&window, QStringLiteral("btnFirst"));
    auto* group = MakeControl<QGroupBox>(&window, QStringLiteral("grp"));
    MakeControl<QLabel>(group, QStringLiteral("lblInGroup"));
    // A plain widget that only arranges controls is not one itself.
    auto* row = new QWidget(&window);
    row->setLayout(new QVBoxLayout);
    // The field takes its row's place in the list. Were the row counted, an empty name would stand
    // before "txtInRow".
    row->layout()->addWidget(MakeControl<QLineEdit>(row, QStringLiteral("txtInRow")));
    auto* tabs = MakeControl<QTabWidget>(&window, QStringLiteral("tabs"));
    auto* page1 = new QWidget;
    MakeControl<QPushButton>(page1, QStringLiteral("btnPage1"));
    auto* page2 = new QWidget;
    MakeControl<QPushButton>(page2, QStringLiteral("btnPage2"));
    tabs->addTab(page1, QStringLiteral("1"));
    // The second page is not the current one, and "btnPage2" is expected all the same: a control
    // counts whether or not its page is showing.
    tabs->addTab(page2, QStringLiteral("2"));
    auto* stack = MakeControl<QStackedWidget>(&window, QStringLiteral("pages"));
    auto* stackPage = new QWidget;
    MakeControl<QLabel>(stackPage, QStringLiteral("lblOnPage"));
    // The page was made without a parent and belongs to the stack from here on. It is an unnamed
    // plain widget like the tab pages, so only its label is listed.
    stack->addWidget(stackPage);
    auto* split = MakeControl<QSplitter>(&window, QStringLiteral("split"));
    // Made without a parent, the label is taken over by the splitter. The handles the splitter
    // makes for itself are not expected in the list.
    split->addWidget(MakeControl<QLabel>(nullptr, QStringLiteral("lblLeft")));
    split->addWidget(MakeControl<QLabel>(nullptr, QStringLiteral("lblRight")));
    auto* area = MakeControl<QScrollArea>(&window, QStringLiteral("scroll"));
    auto* inside = new QWidget;
    MakeControl<QLabel>(inside, QStringLiteral("lblScrolled"));
    // Qt puts the widget under the scroll area's viewport, so the walk has to pass through two
    // unlisted widgets to reach "lblScrolled".
    area->setWidget(inside);
    // A pane keeps its own controls.
    auto* pane = MakeControl<ContainerVDL>(&window, QStringLiteral("ccPane"));
    // This button is missing from the window's list, where the pane stands alone as "ccPane". It
    // turns up when the pane itself is asked.
    MakeControl<QPushButton>(pane, QStringLiteral("btnInPane"));
    // Compound controls are whole: no list view's scroll bars, no combo box's
    // edit field, no toolbar's buttons.
    auto* list = MakeControl<SidebarListbox>(&window, QStringLiteral("lstSide"));
    list->AddRow({QStringLiteral("row")});
    auto* combo = MakeControl<QComboBox>(&window, QStringLiteral("cboEdit"));
    combo->setEditable(true);
    auto* toolbar = MakeControl<QToolBar>(&window, QStringLiteral("tbMain"));
    toolbar->addAction(QStringLiteral("Act"));
    // Another window is not a control.
    auto* other = new QWidget(&window, Qt::Window);
    // The other window has this one as its parent, yet its window flag keeps it out, and this
    // button with it.
    MakeControl<QPushButton>(other, QStringLiteral("btnElsewhere"));
    // Made after all the controls whose insides are skipped, this one shows that the walk goes on
    // past them.
    MakeControl<QPushButton>(&window, QStringLiteral("btnLast"));

    EXPECT_EQ(Names(WindowControls::ControlsOf(&window)),
              (QStringList{"btnFirst", "grp", "lblInGroup", "txtInRow", "tabs", "btnPage1", "btnPage2", "pages",
                           "lblOnPage", "split", "lblLeft", "lblRight", "scroll", "lblScrolled", "ccPane", "lstSide",
                           "cboEdit", "tbMain", "btnLast"}));
    EXPECT_EQ(Names(WindowControls::ControlsOf(pane)), QStringList{"btnInPane"});
    // No window gives an empty list, so a caller can go over the result without testing for null.
    EXPECT_TRUE(WindowControls::ControlsOf(nullptr).isEmpty());
}

class Visits : public ::testing::Test {
protected:
    QWidget window;
    Journal journal;
};

// The visit runs backwards, so "bar", made first, comes last. It is a canvas as well, but it is
// asked to keep what is drawn where the others are asked to erase.
TEST_F(Visits, ActivationRepaintsCanvasesFromTheLastControlToTheFirst) {
    MakeControl<UtilityButtonBar>(&window, QStringLiteral("bar"), &journal);
    MakeControl<QPushButton>(&window, QStringLiteral("btn"));
    MakeControl<CanvasVDL>(&window, QStringLiteral("cvs"), &journal);
    MakeControl<SidebarListbox>(&window, QStringLiteral("lst"));
    MakeControl<NotingIconCanvas>(&window, QStringLiteral("icon"), &journal);
    MakeControl<TexturedButtonVDL>(&window, QStringLiteral("tex"), &journal);
    // The field is given the journal too, so its absence from the expected lines shows that it was
    // passed over as no canvas.
    MakeControl<TextFieldUndo>(&window, QStringLiteral("txt"), &journal);

    WindowControls::RepaintForActivation(WindowControls::ControlsOf(&window));
    EXPECT_EQ(journal, (QStringList{"tex:erase", "icon:erase", "cvs:erase", "bar:keep"}));
}

// This visit runs forwards, unlike the repainting one. Field, text area and combo box are each
// reset once. The canvas could write to the journal but must not appear in it.
TEST_F(Visits, UndoResetMeetsTheUndoableControlsFromTheFirst) {
    MakeControl<TextFieldUndo>(&window, QStringLiteral("txtOne"), &journal);
    MakeControl<QLineEdit>(&window, QStringLiteral("plainField"));
    MakeControl<TextAreaUndo>(&window, QStringLiteral("txtArea"), &journal);
    MakeControl<CanvasVDL>(&window, QStringLiteral("cvs"), &journal);
    MakeControl<ComboBoxUndo>(&window, QStringLiteral("cboUndo"), &journal);
    MakeControl<TextFieldUndo>(&window, QStringLiteral("txtTwo"), &journal);
    MakeControl<QPushButton>(&window, QStringLiteral("btn"));

    WindowControls::ResetUndoHistories(WindowControls::ControlsOf(&window));
    EXPECT_EQ(journal, (QStringList{"txtOne:reset", "txtArea:reset", "cboUndo:reset", "txtTwo:reset"}));
}

// The name is compared with the control's own class and then with each base up to QObject,
// ignoring case. A namespace is part of the name, so "Framework::Canvas" matches and "Canvas" does
// not. A null control matches nothing.
TEST(ControlClass, MatchesTheClassOrAnyBaseByName) {
    UtilityButtonBar bar;
    EXPECT_TRUE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("UtilityButtonBar")));
    EXPECT_TRUE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("CanvasVDL")));
    EXPECT_TRUE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("Framework::Canvas")));
    EXPECT_TRUE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("QObject")));
    EXPECT_TRUE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("utilitybuttonbar"))) << "case";
    EXPECT_FALSE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("Canvas"))) << "the full name only";
    EXPECT_FALSE(UniversalExtension::ControlClassMatchesVDL(&bar, QStringLiteral("TexturedButtonVDL")));
    EXPECT_FALSE(UniversalExtension::ControlClassMatchesVDL(nullptr, QStringLiteral("QObject")));
}

TEST(BestHeight, TheTextWrappedAtTheLabelsWidth) {
    QLabel label;
    QFont font = label.font();
    // A size in pixels does not depend on the screen's resolution. The label gets the same font
    // that the limits below are worked out from.
    font.setPixelSize(13);
    label.setFont(font);
    // One line, its leading and a rounded-up fraction at most.
    const int line = QFontMetrics(font).height();
    // The measured height may include the leading, and a fraction may be rounded up, so the test
    // allows a range instead of one exact number.
    const int lineAtMost = QFontMetrics(font).lineSpacing() + 1;
    // The label is kept 10 high, less than a line, so a result that just echoed its present height
    // would fail.
    label.resize(400, 10);
    EXPECT_EQ(UniversalExtension::GetBestHeightVDL(&label), 0) << "no text";
    label.setText(QStringLiteral("One line"));
    EXPECT_GE(UniversalExtension::GetBestHeightVDL(&label), line);
    EXPECT_LE(UniversalExtension::GetBestHeightVDL(&label), lineAtMost);
    label.setText(QStringLiteral("one two three four five six seven eight nine ten"));
    // At a width of 400 these ten words fit on one line. At 60 they need at least three, which
    // shows that the label's width decides.
    const int oneLine = UniversalExtension::GetBestHeightVDL(&label);
    label.resize(60, 10);
    const int wrapped = UniversalExtension::GetBestHeightVDL(&label);
    EXPECT_GE(wrapped, 3 * line) << "wrapped at 60 pixels";
    EXPECT_LT(oneLine, 2 * line);
    EXPECT_EQ(label.height(), 10) << "measuring changes nothing";
    // A line break in the text counts even where the width would hold it all on one line.
    label.setText(QStringLiteral("first\nsecond"));
    label.resize(400, 10);
    EXPECT_GE(UniversalExtension::GetBestHeightVDL(&label), 2 * line);
    EXPECT_EQ(UniversalExtension::GetBestHeightVDL(nullptr), 0);
}

} // namespace
