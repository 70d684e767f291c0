// The menu bar's items by name, and the menu-bar height.
#include <QAction>
#include <gtest/gtest.h>
#include <memory>

#include "platform/app/MenuItems.h"
#include "support/GlobalMethods.h"

namespace {

using Framework::MenuItems::Item;
using Framework::MenuItems::Register;

std::unique_ptr<QAction> Named(const QString& name) {
    auto action = std::make_unique<QAction>(name);
    action->setObjectName(name);
    return action;
}

TEST(MenuItems, AnItemIsFoundByItsName) {
    EXPECT_EQ(Item(QStringLiteral("FileClose")), nullptr);
    auto close = Named(QStringLiteral("FileClose"));
    auto zoom = Named(QStringLiteral("WindowZoom"));
    Register(close.get());
    Register(zoom.get());
    EXPECT_EQ(Item(QStringLiteral("FileClose")), close.get());
    EXPECT_EQ(Item(QStringLiteral("WindowZoom")), zoom.get());
    EXPECT_EQ(Item(QStringLiteral("WindowMinimize")), nullptr);
}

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
    close.reset();
    EXPECT_EQ(Item(QStringLiteral("FileClose")), nullptr);
}

TEST(MenuItems, AnItemWithoutANameIsNotRegistered) {
    QAction unnamed;
    Register(&unnamed);
    Register(nullptr);
    EXPECT_EQ(Item(QString()), nullptr);
}

TEST(MenuBar, NoScreenSpaceIsHeldForAMenuBar) { EXPECT_EQ(GlobalMethods::GetMenuBarHeight(), 0); }

TEST(MenuBar, BringingForwardWithNoWindowDoesNothing) { EXPECT_NO_THROW(GlobalMethods::BringAllWindowsToFront()); }

} // namespace
