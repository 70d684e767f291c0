// The settings catalogue's vocabulary: typed reads and writes that go
// through the store, the change each write announces, what an enumerated
// setting's value does, and which keys count as known.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "harness/CorePreferencesFixture.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"
#include "prefs/SettingsCatalogue.h"

namespace {

// These settings exist only for the tests, yet they take the same path as real ones: SetUp
// registers their defaults and loads, and the tests then read, write, listen and look up keys
// through the shared settings and preference calls. No default equals a value that a test later
// writes, so a read shows whether it came from the store or from the default.
constexpr Settings::BoolSetting kFlag{"CatalogueTestFlag", true};
constexpr Settings::NumberSetting kCount{"CatalogueTestCount", 7};
constexpr Settings::TextSetting kWord{"CatalogueTestWord", "none"};
// Each row holds a stored value, a label and an effect. The values leave a gap at 1, so a test can
// pass a number that lies between rows and matches none.
constexpr Settings::Choice kSteps[] = {{-1, "Slow", 0.5}, {0, "Even", 1.0}, {2, "Fast", 4.0}};
constexpr Settings::ChoiceSetting kStep{"CatalogueTestStep", 0, kSteps};
// The one setting without a default: Default() gives an invalid QVariant, and reading it with
// nothing stored gives an empty string.
constexpr Settings::TextSetting kBare{"CatalogueTestBare"};
constexpr const Settings::Setting* kTestCatalogue[] = {&kFlag, &kCount, &kWord, &kStep, &kBare};

class SettingsCatalogue : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        // The hook goes in before Load, so that the defaults can be registered as part of loading.
        // It skips kBare, which has no default to register. The lambda needs no capture because
        // the catalogue has static storage.
        CorePreferences::SetLocalPreferencesHooks({[] {
                                                       for (const Settings::Setting* s : kTestCatalogue)
                                                           if (s->HasDefault())
                                                               CorePreferences::SetPrefsDefaultValue(s->Key(),
                                                                                                     s->Default());
                                                   },
                                                   nullptr, nullptr});
        CorePreferences::Load();
    }
};

TEST_F(SettingsCatalogue, DefaultsKeepTheirOwnType) {
    const struct {
        const Settings::Setting* setting;
        QVariant expected;
    } cases[] = {
        {&kFlag, QVariant(true)},
        {&kCount, QVariant(std::int32_t(7))},
        {&kWord, QVariant(QStringLiteral("none"))},
        {&kStep, QVariant(std::int32_t(0))},
        {&kBare, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting->Name());
        EXPECT_EQ(c.setting->HasDefault(), c.expected.isValid());
        EXPECT_EQ(c.setting->Default(), c.expected);
        // QVariant equality converts between numeric types, so an int 7 equals a double 7.0. Only
        // the type id shows that the default kept its own type.
        EXPECT_EQ(c.setting->Default().typeId(), c.expected.typeId());
    }
}

TEST_F(SettingsCatalogue, TypedReadsAndWritesGoThroughTheStore) {
    EXPECT_TRUE(kFlag.Get()) << "the default, before anything is stored";
    EXPECT_EQ(kCount.Get(), 7.0);
    EXPECT_EQ(kWord.Get(), QStringLiteral("none"));
    EXPECT_EQ(kBare.Get(), QString());

    ASSERT_TRUE(kFlag.Set(false));
    ASSERT_TRUE(kCount.Set(-2));
    ASSERT_TRUE(kWord.Set(QStringLiteral("two words")));
    EXPECT_EQ(OnDisk(kFlag.Key()), QVariant(false));
    EXPECT_EQ(OnDisk(kCount.Key()), QVariant(-2.0)) << "numbers are stored as reals";
    EXPECT_EQ(OnDisk(kWord.Key()), QVariant(QStringLiteral("two words")));
    EXPECT_FALSE(kFlag.Get());
    EXPECT_EQ(kCount.Get(), -2.0);
    EXPECT_EQ(kWord.Get(), QStringLiteral("two words"));

    // Removing the key brings the default back, so a text setting that has a default cannot be
    // made to read as empty this way.
    ASSERT_TRUE(kWord.Set(QString()));
    EXPECT_FALSE(OnDisk(kWord.Key()).has_value()) << "an empty text removes the key";
    EXPECT_EQ(kWord.Get(), QStringLiteral("none"));
}

TEST_F(SettingsCatalogue, EveryWriteIsAnnouncedOnceItIsMade) {
    QStringList announced;
    QStringList readInside;
    // A connection to a plain lambda is direct: it runs inside the emitting call, so no event loop
    // is needed and the lists are filled by the time Set returns.
    QObject::connect(&Settings::Notifier(), &Settings::Changes::Changed, [&](const QString& key) {
        announced << key;
        // Only kFlag and kCount are written here, so any other key means kCount. Its value 3.0
        // turns into the text "3".
        readInside << (key == kFlag.Key() ? QVariant(kFlag.Get()) : QVariant(kCount.Get())).toString();
    });
    kFlag.Set(false);
    kCount.Set(3);
    kFlag.Set(false);
    EXPECT_EQ(announced, QStringList({kFlag.Key(), kCount.Key(), kFlag.Key()})) << "also when nothing changed";
    EXPECT_EQ(readInside, QStringList({QStringLiteral("false"), QStringLiteral("3"), QStringLiteral("false")}))
        << "a listener reads the new value";
}

TEST_F(SettingsCatalogue, AStoredValueOfNoRowDoesWhatTheDefaultDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only an exact match selects a row. A stored 1 lies between the rows 0 and 2, so the default
    // 0 applies and gives the effect 1.0; 0.5 is not rounded to a neighbour, and NaN equals no row
    // at all.
    const struct {
        double stored;
        double effect;
    } cases[] = {
        {-1, 0.5}, {0, 1.0}, {2, 4.0}, {2.0, 4.0}, {1, 1.0}, {0.5, 1.0}, {-3, 1.0}, {1e9, 1.0}, {nan, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(kStep.EffectOf(c.stored), c.effect);
    }
    // An assertion rather than an expectation, because the next line indexes the third row.
    ASSERT_EQ(kStep.Choices().size(), 3u);
    EXPECT_STREQ(kStep.Choices()[2].label, "Fast");
}

TEST_F(SettingsCatalogue, AKeyIsKnownOnlyOnceItsCatalogueIs) {
    EXPECT_TRUE(Settings::IsCatalogued(CoreSettings::ShowDebugMenu.Key())) << "the core catalogue is always known";
    // This has to come before AddCatalogue, which makes the key known.
    EXPECT_FALSE(Settings::IsCatalogued(kFlag.Key()));
    EXPECT_FALSE(Settings::IsCatalogued(QStringLiteral("showdebugmenu"))) << "keys are spelt exactly";
    Settings::AddCatalogue(kTestCatalogue);
    // Adding the same catalogue a second time is allowed and leaves its keys known.
    Settings::AddCatalogue(kTestCatalogue);
    for (const Settings::Setting* setting : kTestCatalogue) EXPECT_TRUE(Settings::IsCatalogued(setting->Key()));
    EXPECT_FALSE(Settings::IsCatalogued(QStringLiteral("CatalogueTestMisspelt")));
}

// What a debug build does with every key read.
TEST_F(SettingsCatalogue, AnUncataloguedKeyIsReportedOnce) {
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // a local. The list outlives one run of the test and is therefore cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                const QString& message) {
        if (type == QtWarningMsg) warnings << message;
    });
    const bool first = Settings::ReportUncatalogued(QStringLiteral("CatalogueTestMisspelt"));
    const bool again = Settings::ReportUncatalogued(QStringLiteral("CatalogueTestMisspelt"));
    const bool known = Settings::ReportUncatalogued(CoreSettings::CheckUpdatesAtStartup.Key());
    // The handler is process-wide and drops whatever is not a warning. It is put back before the
    // checks, so a failed assertion that leaves the test early cannot leave it installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(first);
    EXPECT_FALSE(again) << "once per key";
    EXPECT_FALSE(known);
    // One warning for three calls: the repeated key and the catalogued key add none. The assertion
    // also keeps first() from running on an empty list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("\"CatalogueTestMisspelt\""))) << warnings.first().toStdString();
}

} // namespace
