// Toolbar buttons, menu items and separators.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"
#include "support/ToolbarExtension.h"
#include "support/UniversalMenus.h"

namespace {

using namespace ToolbarExtension;

// Checks how toolbar buttons and menu items are built as QActions, and how buttons are later
// pushed by name. AddButtonVDL settles a style from the one asked for and the system version, and
// stores it as a property; the tests then read both that property and the Qt traits that follow
// from it. SetPushedByNameVDL works on toggle buttons alone and logs this text plus the name when
// it finds none. Pictures come from Pair, whose two colours show which member was used.
const QString kFailedPush = QStringLiteral("Failed to push toolbar button with name: ");

// The first colour fills the 16 x 16 Pic and the second the 32 x 32 Pic2x, so a single pixel of an
// icon tells which of the two was taken.
PictureVDL Pair(QRgb normal, QRgb doubled) {
    Framework::PicturePtr a = Framework::Picture::New(16, 16);
    a->Fill(normal);
    Framework::PicturePtr b = Framework::Picture::New(32, 32);
    b->Fill(doubled);
    return PictureVDL(a, b);
}

class Toolbar : public testing::Test {
protected:
    QMainWindow window;
    // Must stay below window: members are initialised in the order of declaration, and this one
    // calls into the window, which also owns the toolbar.
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Panes"));
};

TEST_F(Toolbar, AButtonCarriesItsNameCaptionTagAndState) {
    const PictureVDL icon = Pair(qRgb(255, 0, 0), qRgb(0, 0, 255));
    QAction* general = AddButtonVDL(toolbar, QStringLiteral("btnGeneral"), QStringLiteral("General"), 7, &icon,
                                    ToggleButton, true, true);
    // Asks for a pushed button although the style is plain, to show that the pushed flag is
    // dropped where the button cannot be toggled. The tag is a string here and a number above,
    // since any QVariant is taken.
    QAction* plain = AddButtonVDL(toolbar, QStringLiteral("btnPlain"), QStringLiteral("Plain"), QStringLiteral("t"),
                                  nullptr, PlainButton, false, true);
    ASSERT_EQ(toolbar->actions(), (QList<QAction*>{general, plain}));
    EXPECT_EQ(general->objectName(), QStringLiteral("btnGeneral"));
    EXPECT_EQ(general->text(), QStringLiteral("General"));
    EXPECT_EQ(general->data(), QVariant(7));
    EXPECT_TRUE(general->isCheckable());
    EXPECT_TRUE(general->isChecked());
    EXPECT_TRUE(general->isEnabled());
    EXPECT_FALSE(general->icon().isNull());
    EXPECT_EQ(general->icon().pixmap(16, 16).toImage().pixel(8, 8), qRgb(255, 0, 0)) << "ordinary screen: Pic";
    EXPECT_FALSE(plain->isChecked()) << "only a toggle button is pushed";
    EXPECT_FALSE(plain->isCheckable());
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(plain->icon().isNull());
}

// At 0x1070 a toggle button stays one and a separator becomes a flexible space; at 0x1068 the
// toggle falls back to a plain button and the separator stays a separator. A plain button and the
// bare 3 come back as asked.
TEST_F(Toolbar, StylesFollowTheSystemVersion) {
    const struct {
        std::optional<std::uint32_t> system; // nothing: every system is supported
        std::int32_t asked;
        std::int32_t style;
    } cases[] = {
        {std::nullopt, ToggleButton, ToggleButton}, {std::nullopt, Separator, FlexibleSpace},
        {0x1070, ToggleButton, ToggleButton},       {0x1070, Separator, FlexibleSpace},
        {0x1068, ToggleButton, PlainButton},        {0x1068, Separator, Separator},
        {0x1068, PlainButton, PlainButton},         {0x1070, 3, 3},
    };
    for (const auto& c : cases) {
        // An override stays in force for the rows after it, so the two rows without a version must
        // come first.
        if (c.system) GlobalMethods::OverrideSystemVersionVDL(*c.system);
        QAction* button = AddButtonVDL(toolbar, QStringLiteral("b"), QStringLiteral("B"), QVariant(), nullptr, c.asked,
                                       true, true);
        EXPECT_EQ(button->property(kStyleProperty).toInt(), c.style) << c.asked;
        // The Qt side must agree with the stored style: a real separator, a checkable action, or a
        // widget action for the flexible space. Each button is asked to be pushed, yet only the
        // toggle style may end up checked.
        EXPECT_EQ(button->isSeparator(), c.style == Separator) << c.asked;
        EXPECT_EQ(button->isCheckable(), c.style == ToggleButton) << c.asked;
        EXPECT_EQ(button->isChecked(), c.style == ToggleButton) << c.asked;
        EXPECT_EQ(qobject_cast<QWidgetAction*>(button) != nullptr, c.style == FlexibleSpace) << c.asked;
    }
}

// Asks for a Separator with no version override, which yields the flexible space. Its default
// widget has an expanding horizontal policy, and that is what makes the toolbar give it the spare
// width.
TEST_F(Toolbar, AFlexibleSpaceTakesTheRoomLeftOver) {
    QAction* space = AddButtonVDL(toolbar, QStringLiteral("space"), QString(), QVariant(), nullptr, Separator, true,
                                  false);
    auto* widgetAction = qobject_cast<QWidgetAction*>(space);
    ASSERT_NE(widgetAction, nullptr);
    ASSERT_NE(widgetAction->defaultWidget(), nullptr);
    EXPECT_EQ(widgetAction->defaultWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST_F(Toolbar, PushingByNameReleasesTheOtherToggleButtons) {
    QAction* general = AddButtonVDL(toolbar, QStringLiteral("btnGeneral"), QString(), {}, nullptr, ToggleButton, true, false);
    QAction* update = AddButtonVDL(toolbar, QStringLiteral("btnUpdate"), QString(), {}, nullptr, ToggleButton, true, true);
    // Has the same name as the toggle button above, so that only its plain style can keep it from
    // being pushed.
    QAction* plain = AddButtonVDL(toolbar, QStringLiteral("btnGeneral"), QString(), {}, nullptr, PlainButton, true, false);
    // Added through Qt directly, so it lacks the style property. Its name matches and it can be
    // checked, which leaves the missing property as the only reason to pass it over.
    QAction* foreign = toolbar->addAction(QStringLiteral("not ours"));
    foreign->setObjectName(QStringLiteral("btnGeneral"));
    foreign->setCheckable(true);
    // Created after the buttons, so that the lines compared below come from the pushes alone.
    Framework::LogCapture log;

    // The name differs from btnGeneral in case only, so this also shows that names are compared
    // without regard to case.
    SetPushedByNameVDL(toolbar, QStringLiteral("BTNGENERAL"), true);
    EXPECT_TRUE(general->isChecked());
    EXPECT_FALSE(update->isChecked());
    EXPECT_FALSE(plain->isChecked());
    EXPECT_FALSE(foreign->isChecked()) << "an action that is not a button is left alone";
    EXPECT_TRUE(log.Lines().isEmpty());

    // With false the named button is not singled out: all toggle buttons are released, and nothing
    // is logged.
    SetPushedByNameVDL(toolbar, QStringLiteral("btnGeneral"), false);
    EXPECT_FALSE(general->isChecked()) << "assigning false releases every toggle button";
    EXPECT_TRUE(log.Lines().isEmpty());

    // Gives the failing push below something to release.
    update->setChecked(true);
    // General is only part of btnGeneral, so it matches nothing: the whole name counts. The toggle
    // buttons are released all the same, and the failure is then logged.
    SetPushedByNameVDL(toolbar, QStringLiteral("General"), true);
    EXPECT_FALSE(general->isChecked());
    EXPECT_FALSE(update->isChecked());
    EXPECT_EQ(log.Lines(), QStringList{kFailedPush + QStringLiteral("General")});
}

// The search does not stop at the first match, and pushing the second twin does not release the
// first.
TEST_F(Toolbar, SeveralButtonsOfOneNameAreAllPushed) {
    QAction* a = AddButtonVDL(toolbar, QStringLiteral("twin"), QString(), {}, nullptr, ToggleButton, true, false);
    QAction* b = AddButtonVDL(toolbar, QStringLiteral("twin"), QString(), {}, nullptr, ToggleButton, true, false);
    SetPushedByNameVDL(toolbar, QStringLiteral("twin"), true);
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
}

TEST_F(Toolbar, OnAnOldSystemATogglePushedByNameIsNotFound) {
    // Set before the button is made, because the version decides its style: the toggle asked for
    // becomes a plain button. The push then skips it in spite of the right name and logs the
    // failure.
    GlobalMethods::OverrideSystemVersionVDL(0x1068);
    QAction* button = AddButtonVDL(toolbar, QStringLiteral("btnGeneral"), QString(), {}, nullptr, ToggleButton, true, true);
    Framework::LogCapture log;
    SetPushedByNameVDL(toolbar, QStringLiteral("btnGeneral"), true);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(log.Lines(), QStringList{kFailedPush + QStringLiteral("btnGeneral")});
}

// The factor is compared for equality, not rounded or taken as a minimum: 1.99 and even 3.0 get
// the ordinary picture.
TEST_F(Toolbar, OnlyExactlyTwoChoosesTheDoublePicture) {
    const PictureVDL icon = Pair(qRgb(255, 0, 0), qRgb(0, 0, 255));
    const struct {
        float factor;
        bool doubled;
    } cases[] = {{1.0f, false}, {1.5f, false}, {2.0f, true}, {3.0f, false}, {1.99f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ToolbarPictureVDL(icon, c.factor), c.doubled ? icon.Pic2x() : icon.Pic()) << c.factor;
}

TEST_F(Toolbar, AnAbsentMemberLeavesTheButtonWithoutIcon) {
    // The pair itself exists and both its pictures are null, unlike the null icon pointer passed
    // in other tests. The button must still be made, just without an icon.
    const PictureVDL icon(Framework::PicturePtr{}, Framework::PicturePtr{});
    QAction* button = AddButtonVDL(toolbar, QStringLiteral("b"), QString(), {}, &icon, PlainButton, true, false);
    EXPECT_TRUE(button->icon().isNull());
}

TEST_F(Toolbar, QueriesOfTheWindowsToolbar) {
    EXPECT_FALSE(IsCustomizableVDL(toolbar));
    // The window is never shown in this test, so Qt's own isVisible would be false here; the
    // answer reflects that the toolbar has not been hidden.
    EXPECT_TRUE(VisibleVDL(toolbar)) << "shown once its window is";
    toolbar->hide();
    EXPECT_FALSE(VisibleVDL(toolbar));
}

TEST(ToolbarFailures, NoToolbarOrNoWindow) {
    EXPECT_THROW(AddButtonVDL(nullptr, {}, {}, {}, nullptr, 0, true, false), Framework::NilObjectException);
    EXPECT_THROW(SetPushedByNameVDL(nullptr, QStringLiteral("x"), true), Framework::NilObjectException);
    EXPECT_THROW(IsCustomizableVDL(nullptr), Framework::NilObjectException);
    EXPECT_THROW(VisibleVDL(nullptr), Framework::NilObjectException);
    // A toolbar without a window. Adding a button fails only when there is an icon, since choosing
    // the picture needs the window; the same call with no icon goes through. Both queries need the
    // window in any case.
    QToolBar loose;
    const PictureVDL icon = Pair(qRgb(1, 2, 3), qRgb(4, 5, 6));
    EXPECT_THROW(AddButtonVDL(&loose, QStringLiteral("b"), {}, {}, &icon, 0, true, false), Framework::NilObjectException);
    EXPECT_NO_THROW(AddButtonVDL(&loose, QStringLiteral("b"), {}, {}, nullptr, 0, true, false));
    EXPECT_THROW(IsCustomizableVDL(&loose), Framework::NilObjectException);
    EXPECT_THROW(VisibleVDL(&loose), Framework::NilObjectException);
}

TEST(Menus, ASeparatorIsDisabledForGood) {
    QMenu menu;
    QAction* separator = UniversalExtension::AddSeparatorVDL(&menu);
    ASSERT_EQ(menu.actions(), QList<QAction*>{separator});
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->text(), QStringLiteral("-"));
    EXPECT_FALSE(separator->isEnabled());
    // With automatic enabling left on, the item could be enabled again later; the false property
    // marks it to stay as it is.
    EXPECT_EQ(separator->property(UniversalExtension::kAutoEnableProperty), QVariant(false));
}

TEST(Menus, AnItemTakesEverySettingAndTheNormalPicture) {
    QMenu menu;
    const PictureVDL icon = Pair(qRgb(255, 0, 0), qRgb(0, 0, 255));
    QAction* first = UniversalExtension::AppendVDL(&menu, QStringLiteral("Level 3"), 3, true, &icon, true,
                                                   QStringLiteral("LevelItem"), false);
    // Takes the opposite of the first item's flags and no icon, so that a setting that was ignored
    // or fixed would show in one of the two.
    QAction* second = UniversalExtension::AppendVDL(&menu, QStringLiteral("Other"), QVariant(), false, nullptr, false,
                                                    QStringLiteral("OtherItem"), true);
    ASSERT_EQ(menu.actions(), (QList<QAction*>{first, second}));
    EXPECT_EQ(first->text(), QStringLiteral("Level 3"));
    EXPECT_EQ(first->data(), QVariant(3));
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(first->objectName(), QStringLiteral("LevelItem"));
    EXPECT_EQ(first->property(UniversalExtension::kAutoEnableProperty), QVariant(false));
    // Asks for 32 x 32, the size of the doubled picture, and still expects the red of Pic. The
    // middle is taken from the image's real size, because an icon may return a pixmap smaller than
    // the one asked for: a 16 x 16 picture is read at 8, 8.
    const QImage shown = first->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 0, 0)) << "always Pic";
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(second->isChecked());
    EXPECT_TRUE(second->icon().isNull());
    EXPECT_EQ(second->property(UniversalExtension::kAutoEnableProperty), QVariant(true));
    EXPECT_THROW(UniversalExtension::AppendVDL(nullptr, {}, {}, true, nullptr, false, {}, false),
                 Framework::NilObjectException);
    EXPECT_THROW(UniversalExtension::AddSeparatorVDL(nullptr), Framework::NilObjectException);
}

} // namespace
