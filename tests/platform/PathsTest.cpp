// The support folder is found beside the executable, never in the source
// tree: an installed copy finds share/merivane, a build tree resources/.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/Paths.h"

namespace Paths = Framework::Paths;

namespace {

// One arrangement of folders around an executable and the support folder the search must answer
// for it. The paths are relative, because the root is a fresh temporary folder in each test.
struct Layout {
    const char* name;
    QStringList folders;      // made under the root
    QStringList inventories;  // of those, the ones holding ResourceInventory.txt
    const char* found;        // relative to the root; empty when none
};

// GoogleTest prints the parameter through this function, so a failure shows the case name.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class SupportFolderSearch : public testing::TestWithParam<Layout> {
protected:
    QTemporaryDir mRoot;
};

TEST_P(SupportFolderSearch, FindsTheFirstPlaceThatHoldsTheInventory) {
    ASSERT_TRUE(mRoot.isValid());
    const QDir root(mRoot.path());
    // This is the executable's folder handed to the search, so it is made in every case, even
    // where no support folder exists.
    root.mkpath(QStringLiteral("prefix/bin"));
    for (const QString& folder : GetParam().folders) root.mkpath(folder);
    for (const QString& folder : GetParam().inventories) {
        QFile inventory(root.filePath(folder + QStringLiteral("/ResourceInventory.txt")));
        // Opening for writing creates an empty file. The presence of the inventory is enough; its
        // content plays no part here.
        ASSERT_TRUE(inventory.open(QIODevice::WriteOnly));
    }
    // An empty name has to become a null string, because joining it to the root would give the
    // root folder itself as the expected answer.
    const QString expected = *GetParam().found ? root.filePath(QString::fromLatin1(GetParam().found)) : QString();
    EXPECT_EQ(Paths::FindSupportFolder(root.filePath(QStringLiteral("prefix/bin"))), expected);
}

// When both places hold the inventory, share/merivane wins. A folder without the inventory is
// passed over and does not end the search.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SupportFolderSearch,
    testing::Values(
        Layout{"installed", {"prefix/share/merivane"}, {"prefix/share/merivane"}, "prefix/share/merivane"},
        Layout{"buildTree", {"prefix/bin/resources"}, {"prefix/bin/resources"}, "prefix/bin/resources"},
        Layout{"bothTheInstalledFirst",
               {"prefix/share/merivane", "prefix/bin/resources"},
               {"prefix/share/merivane", "prefix/bin/resources"},
               "prefix/share/merivane"},
        Layout{"aFolderWithoutTheInventory",
               {"prefix/share/merivane", "prefix/bin/resources"},
               {"prefix/bin/resources"},
               "prefix/bin/resources"},
        Layout{"nothing", {}, {}, ""},
        Layout{"onlyEmptyFolders", {"prefix/share/merivane", "prefix/bin/resources"}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupportFolder, IsEmptyWhenNothingBesideTheExecutableHoldsIt) {
    // The test executable has no support folder beside it, and the source
    // tree is never a fallback.
    qunsetenv("MERIVANE_SUPPORT_FOLDER");
    // A variable inherited from the shell could supply a folder here, so it is cleared before the
    // call.
    EXPECT_EQ(Paths::SupportFolder(), QString());
}

// The setting and the environment belong to the whole process, so the steps build on each other
// and the test clears both before it ends.
TEST(SupportFolder, ComesFromTheSettingThenTheEnvironment) {
    QTemporaryDir fromEnvironment;
    ASSERT_TRUE(fromEnvironment.isValid());
    qputenv("MERIVANE_SUPPORT_FOLDER", QFile::encodeName(fromEnvironment.path()));
    EXPECT_EQ(Paths::SupportFolder(), fromEnvironment.path());
    // Nothing here creates this folder, yet it is answered as given and wins over the environment,
    // whose folder must exist to count.
    Paths::SetSupportFolder(QStringLiteral("/set/by/the/program"));
    EXPECT_EQ(Paths::SupportFolder(), QStringLiteral("/set/by/the/program"));
    // A null string withdraws the setting. Without this the next check would still get the
    // program's folder and never reach the environment.
    Paths::SetSupportFolder(QString());
    qputenv("MERIVANE_SUPPORT_FOLDER", QFile::encodeName(fromEnvironment.path() + QStringLiteral("/missing")));
    EXPECT_EQ(Paths::SupportFolder(), QString()) << "a folder that is not there does not count";
    qunsetenv("MERIVANE_SUPPORT_FOLDER");
}

} // namespace
