// The menu bar's items by name, and the menu-bar height.
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include "platform/app/MenuItems.h"
#include "support/GlobalMethods.h"

namespace {

using Framework::MenuItems::Item;
using Framework::MenuItems::Register;

// Checks a registry that finds actions by object name and keeps numbered arrays of actions sharing
// one name. Element 0 is registered directly and clones are installed after it, in the menus that
// show it. The registry is shared by all tests here and doesn't own the actions: the tests hold
// them, and destroying one takes it out again. That is what lets several tests use the same names
// and still start from an empty registry.
std::unique_ptr<QAction> Named(const QString& name) {
    auto action = std::make_unique<QAction>(name);
    action->setObjectName(name);
    return action;
}

TEST(MenuItems, AnItemIsFoundByItsName) {
    // Also shows that no action of this name is left over from another test.
    EXPECT_EQ(Item(QStringLiteral("FileClose")), nullptr);
    auto close = Named(QStringLiteral("FileClose"));
    auto zoom = Named(QStringLiteral("WindowZoom"));
    Register(close.get());
    Register(zoom.get());
    EXPECT_EQ(Item(QStringLiteral("FileClose")), close.get());
    EXPECT_EQ(Item(QStringLiteral("WindowZoom")), zoom.get());
    EXPECT_EQ(Item(QStringLiteral("WindowMinimize")), nullptr);
}

// Both actions stay alive, so it is the order of registering that decides and not the loss of the
// first.
TEST(MenuItems, ALaterItemOfTheSameNameReplacesTheFirst) {
    auto first = Named(QStringLiteral("FileClose"));
    auto second = Named(QStringLiteral("FileClose"));
    Register(first.get());
    Register(second.get());
    EXPECT_EQ(Item(QStringLiteral("FileClose")), second.get());
}

TEST(MenuItems, AnItemThatIsGoneIsNotFound) {
    auto close = Named(QStringLiteral("FileClose"));
    Register(close.get());
    // Destroys the action while it is still registered; the lookup must then give null and not the
    // old pointer.
    close.reset();
    EXPECT_EQ(Item(QStringLiteral("FileClose")), nullptr);
}

// A name is the only key, so an action without one can't be stored. A null action is accepted and
// ignored.
TEST(MenuItems, AnItemWithoutANameIsNotRegistered) {
    QAction unnamed;
    Register(&unnamed);
    Register(nullptr);
    EXPECT_EQ(Item(QString()), nullptr);
}

// --- Item arrays ---

// A menu holding an array's element 0 between two other items.
struct ArrayMenu {
    // QMenu::addAction doesn't take ownership of an action passed to it; the pointers below own
    // the three items.
    QMenu menu;
    std::unique_ptr<QAction> before = Named(QStringLiteral("Before"));
    std::unique_ptr<QAction> first = Named(QStringLiteral("WindowArray"));
    std::unique_ptr<QAction> after = Named(QStringLiteral("After"));
    ArrayMenu() {
        menu.addAction(before.get());
        menu.addAction(first.get());
        menu.addAction(after.get());
        // Only the array's element 0 is registered. The items around it stay unknown to the
        // registry, which gives -1 as their index.
        Register(first.get());
    }
    QStringList Texts() const {
        QStringList texts;
        // Clones share the object name WindowArray, so their text is what tells them apart.
        for (QAction* a : menu.actions()) texts << (a->text().isEmpty() ? a->objectName() : a->text());
        return texts;
    }
};

// The object name decides which array the clone joins, so it is set before InstallClone. The
// caller owns the clone and must keep it alive for as long as it should be an element.
std::unique_ptr<QAction> Clone(const QString& text) {
    auto clone = Named(QStringLiteral("WindowArray"));
    clone->setText(text);
    Framework::MenuItems::InstallClone(clone.get());
    return clone;
}

TEST(ItemArrays, ClonesFollowTheLastElementInEveryMenuAndAreNumberedInOrder) {
    ArrayMenu one;
    QMenu other;
    // The same element 0 in a second menu: a clone has to appear in both, here at the end because
    // nothing follows it.
    other.addAction(one.first.get());
    auto a = Clone(QStringLiteral("a"));
    auto b = Clone(QStringLiteral("b"));
    // The clones go behind the last element, not to the end of the menu: "After" stays last.
    EXPECT_EQ(one.Texts(), (QStringList{"Before", "WindowArray", "a", "b", "After"}));
    ASSERT_EQ(other.actions().size(), 3);
    EXPECT_EQ(other.actions().at(2), b.get());
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 0), one.first.get()) << "element 0 is the registered item";
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 1), a.get());
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 2), b.get());
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 3), nullptr);
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), -1), nullptr);
    EXPECT_EQ(Framework::MenuItems::Index(b.get()), 2);
    EXPECT_EQ(Framework::MenuItems::Index(one.before.get()), -1) << "not registered";
    EXPECT_EQ(Item(QStringLiteral("WindowArray")), one.first.get()) << "a clone never replaces element 0 by name";
}

TEST(ItemArrays, ARemovedOrDeletedCloneLeavesItsMenusAndTheOthersMoveDown) {
    ArrayMenu one;
    auto a = Clone(QStringLiteral("a"));
    auto b = Clone(QStringLiteral("b"));
    auto c = Clone(QStringLiteral("c"));
    // Removing takes the clone out of the menu and the array but leaves the action alive, so its
    // index can still be asked for.
    Framework::MenuItems::RemoveClone(a.get());
    EXPECT_EQ(one.Texts(), (QStringList{"Before", "WindowArray", "b", "c", "After"}));
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 1), b.get());
    EXPECT_EQ(Framework::MenuItems::Index(a.get()), -1);
    // Deleting has the same effect as removing: c, first numbered 3, is now 1.
    b.reset();
    EXPECT_EQ(one.Texts(), (QStringList{"Before", "WindowArray", "c", "After"}));
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 1), c.get());
    Framework::MenuItems::RemoveClone(one.first.get());
    EXPECT_EQ(Item(QStringLiteral("WindowArray"), 0), one.first.get()) << "element 0 stays";
    EXPECT_EQ(Framework::MenuItems::Elements(QStringLiteral("WindowArray")),
              (QList<QAction*>{one.first.get(), c.get()}));
}

// Without a registered element 0 there is no place to insert after, so the clone gets no number
// and joins no menu.
TEST(ItemArrays, NoArrayWithoutItsFirstElement) {
    auto orphan = Clone(QStringLiteral("orphan"));
    EXPECT_EQ(Framework::MenuItems::Index(orphan.get()), -1);
    EXPECT_TRUE(orphan->associatedObjects().isEmpty());
    EXPECT_TRUE(Framework::MenuItems::Elements(QStringLiteral("WindowArray")).isEmpty());
}

TEST(MenuBar, NoScreenSpaceIsHeldForAMenuBar) { EXPECT_EQ(GlobalMethods::GetMenuBarHeight(), 0); }

// The list of windows is empty here, and going through it must not throw.
TEST(MenuBar, BringingForwardWithNoWindowDoesNothing) { EXPECT_NO_THROW(GlobalMethods::BringAllWindowsToFront()); }

} // namespace
