// The program's shared vocabularies: every settings key is spelt once, in
// its catalogue, and ProgramWiring::Wire fills every hook slot with the
// program's own service.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

#include "app/App.h"
#include "app/MenuCommands.h"
#include "app/ProgramWiring.h"
#include "app/StartupSystem.h"
#include "app/menuMain.h"
#include "app/wndPreferences.h"
#include "game/GameSettings.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/TestEnvironment.h"
#include "online/VandrelUpdates.h"
#include "online/VandrelWebNotices.h"
#include "platform/app/Application.h"
#include "platform/storage/PlayerNotice.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/windows/WindowVDL.h"

namespace {

// Every source file of src: its path below the source tree, and its text.
QHash<QString, QString> SourceFiles() {
    QHash<QString, QString> files;
    const QString root = TestEnvironment::SourceDir();
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is left out. The key is the full path without the root and
        // its slash, so "/tree/src/a.h" under "/tree" becomes "src/a.h".
        if (file.open(QIODevice::ReadOnly))
            files.insert(file.fileName().mid(root.size() + 1), QString::fromUtf8(file.readAll()));
    }
    return files;
}

// The core settings have a catalogue of their own, added in front of those the program's wiring
// lists.
QList<Settings::Catalogue> AllCatalogues() {
    QList<Settings::Catalogue> all{CoreSettings::All()};
    for (const Settings::Catalogue& catalogue : ProgramWiring::Catalogues()) all << catalogue;
    return all;
}

TEST(SettingsKeys, EachIsSpeltOnceInItsOwnCatalogueAlone) {
    const QHash<QString, QString> files = SourceFiles();
    // A wrong root stops the test here with one clear message, instead of a failure for every key.
    ASSERT_GT(files.size(), 100) << "the source tree is where the test expects it";
    // Runs across all catalogues to catch a key used twice, while the set inside the loop starts
    // afresh for each catalogue and collects the files it is spelt in.
    QSet<QString> seen;
    for (const Settings::Catalogue& catalogue : AllCatalogues()) {
        QSet<QString> homes;
        for (const Settings::Setting* setting : catalogue) {
            const QString key = setting->Key();
            SCOPED_TRACE(key.toStdString());
            EXPECT_FALSE(seen.contains(key)) << "in two catalogues";
            seen.insert(key);
            // The quotes are part of the search, so a key is not found inside a longer key or in
            // an identifier of the same name.
            const QString quoted = u'"' + key + u'"';
            QStringList spelt;
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                if (it.value().contains(quoted)) spelt << it.key();
            ASSERT_EQ(spelt.size(), 1) << spelt.join(u' ').toStdString();
            // One file could still spell the key twice, which the list of files does not show, so
            // the occurrences are counted as well.
            EXPECT_EQ(files.value(spelt.first()).count(quoted), 1) << spelt.first().toStdString();
            homes.insert(spelt.first());
        }
        EXPECT_EQ(homes.size(), 1) << "a catalogue is one header";
    }
}

// A key that no catalogue has yet is found too: the store is never handed
// one as a literal.
TEST(SettingsKeys, NoReadOrWriteOfTheStoreSpellsOne) {
    // Matches a call whose first argument begins with a string literal, bare or inside one of the
    // listed wrappers. SetValue(QStringLiteral("X") is found, SetValue(setting.Key()) is not.
    // White space may include a line break, so a wrapped call is found too.
    static const QRegularExpression literalKey(
        QStringLiteral(R"(\b(?:(?:Get|Set)\w*Prefs\w*|CopyValue|SetValue|EditValue)\(\s*)"
                       R"((?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|QString\(|K\()?u?")"));
    QStringList found;
    const QHash<QString, QString> files = SourceFiles();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        auto matches = literalKey.globalMatch(it.value());
        while (matches.hasNext()) {
            const auto match = matches.next();
            const qsizetype line = it.value().left(match.capturedStart()).count(u'\n') + 1;
            found << QStringLiteral("%1:%2").arg(it.key()).arg(line);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u' ').toStdString();
}

// What a player notice, a message box and the preferences window come to.
class Told : public GlobalMethods::WindowCommands {
public:
    // The list belongs to the test and is only pointed to here.
    explicit Told(QStringList* shown) : mShown(shown) {}
    // Keeps the headline and marks a modal message with a prefix, so one string shows both. The
    // body is ignored.
    void ShowMessage(const QString& headline, const QString&, bool modal) override {
        *mShown << (modal ? QStringLiteral("modal: ") : QString()) + headline;
    }
    void ShowAboutWindow() override {}
    void ShowPreferencesWindow() override {}
    void RebuildWindowMenu() override {}

private:
    QStringList* mShown;
};

class Wiring : public CorePreferencesFixture {
protected:
    // The base fixture prepares the settings first; the application object and the wiring that
    // refers to it come after.
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        mApp = std::make_unique<App>(std::make_unique<DesktopStartupSystem>());
        ProgramWiring::Wire(*mApp);
    }
    // Takes things down in reverse: windows while the application object still exists, then
    // deletions still pending, then the application, then the settings. Deleting the first window
    // makes the next one first, so the loop ends when none is left.
    void TearDown() override {
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mApp.reset();
        CorePreferencesFixture::TearDown();
    }

    std::unique_ptr<App> mApp;
};

TEST_F(Wiring, EveryCatalogueIsKnown) {
    for (const Settings::Catalogue& catalogue : AllCatalogues())
        for (const Settings::Setting* setting : catalogue) EXPECT_TRUE(Settings::IsCatalogued(setting->Key()));
    // One letter short of a real key, so a lookup by prefix would wrongly accept it.
    EXPECT_FALSE(Settings::IsCatalogued(QStringLiteral("MusicEnable")));
}

TEST_F(Wiring, EverySlotHoldsTheProgramsOwnService) {
    CorePreferences::Load();
    EXPECT_TRUE(GameSettings::MusicEnabled.Get()) << "the game's defaults are registered";
    EXPECT_TRUE(CorePreferences::dPreferenceDefaults().contains(GameSettings::GameSpeedModifier.Key()));
    EXPECT_NO_THROW(GlobalMethods::MasterRandom().InRange(1, 6));
    // The cast gives null both for an empty slot and for a service of another class, so this
    // checks which service was put in.
    EXPECT_NE(std::dynamic_pointer_cast<VandrelUpdates>(GlobalMethods::xUpdateChecker()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VandrelWebNotices>(GlobalMethods::xWebNoticeChecker()), nullptr);
    EXPECT_EQ(GlobalMethods::xSparkleChecker(), nullptr);

    // The preferences command opens the program's own window.
    GlobalMethods::ShowPreferencesWindow(false);
    EXPECT_NE(wndPreferences::Find(), nullptr);

    QStringList shown;
    // Has to follow the check of the preferences window, because this replacement does nothing
    // when asked to show one.
    GlobalMethods::SetWindowCommands(std::make_unique<Told>(&shown));
    // A notice about the settings comes as a modal message box.
    Framework::PlayerNotice::Show(QStringLiteral("Settings damaged.\n\nThey were kept aside."));
    // Help answers from the application object.
    GlobalMethods::SetServerAddress(QString());
    MenuCommands::Dispatch(menuMain::HelpHelp());
    // Stops the test before the entries are read by position. One message comes from the notice
    // and one from Help.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    // The text up to the blank line became the headline; the rest went into the body, which is not
    // recorded.
    EXPECT_EQ(shown.at(0), QStringLiteral("modal: Settings damaged."));
    EXPECT_TRUE(shown.at(1).contains(QLatin1String("help pages cannot be opened"))) << shown.at(1).toStdString();

    // Any quit takes the application's quit path, which saves the settings.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.5.6"));
    // The version set just above serves as a mark: finding it on disk shows that the quit path ran
    // and saved.
    Framework::Application::QuitApplication();
    EXPECT_EQ(OnDisk(CoreSettings::LastVersion.Key()).value_or(QVariant()).toString(), QStringLiteral("4.5.6"));
}

TEST_F(Wiring, NoSlotReachesAnApplicationObjectThatIsGone) {
    CorePreferences::Load();
    // The hooks were filled while the object existed and are still in place, so quitting now tests
    // that they notice it is gone. The later reset in TearDown finds nothing to delete.
    mApp.reset();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.5.6"));
    Framework::Application::QuitApplication();
    EXPECT_FALSE(OnDisk(CoreSettings::LastVersion.Key()).has_value()) << "no quit path of its own ran";
}

} // namespace
