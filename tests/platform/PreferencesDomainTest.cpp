#include <QDateTime>
#include <QPoint>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "platform/app/Exceptions.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"
#include "harness/PreferencesFixture.h"

using namespace Framework;
namespace Format = Framework::PreferencesFormat;

namespace {

constexpr auto kUser = PreferencesUser::Current;
constexpr auto kAnyHost = PreferencesHost::Any;

std::optional<QVariant> Read(const QString& key) { return Preferences::CopyValue(key, kUser, kAnyHost); }
void Set(const QString& key, const QVariant& value) { Preferences::SetValue(key, value, kUser, kAnyHost); }
bool Sync() { return Preferences::Synchronize(kUser, kAnyHost); }

QVariant Nested(int depth) {
    QVariant value = QStringLiteral("leaf");
    for (int i = 0; i < depth; ++i) value = QVariantList{value};
    return value;
}

struct KindCase {
    const char* name;
    QVariant value;
    int readType; // the type it reads back as
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Every kind comes back as the kind it was written, through the file.
class DomainKinds : public PreferencesFixture, public testing::WithParamInterface<KindCase> {};

TEST_P(DomainKinds, SurviveAWriteAndAFreshRead) {
    const KindCase& c = GetParam();
    Set(QStringLiteral("k"), c.value);
    ASSERT_TRUE(Sync()) << Preferences::LastError(kUser, kAnyHost).toStdString();
    Restart();
    const auto back = Read(QStringLiteral("k"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->typeId(), c.readType) << back->typeName();
    if (back->typeId() == QMetaType::Double && std::isnan(c.value.toDouble()))
        EXPECT_TRUE(std::isnan(back->toDouble()));
    else if (c.value.typeId() == QMetaType::Float)
        EXPECT_EQ(back->toDouble(), c.value.toDouble());
    else
        EXPECT_EQ(*back, c.value);
}

const QDateTime kDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);

INSTANTIATE_TEST_SUITE_P(
    Kinds, DomainKinds,
    testing::Values(
        KindCase{"text", QStringLiteral("Ann \"the frog\" <b>&</b>\n\t\x01 \u00e9\u6f22"), QMetaType::QString},
        KindCase{"true", true, QMetaType::Bool}, KindCase{"false", false, QMetaType::Bool},
        KindCase{"int", 42, QMetaType::Int}, KindCase{"intMin", std::numeric_limits<int>::min(), QMetaType::Int},
        KindCase{"int64", qlonglong(1) << 40, QMetaType::LongLong},
        KindCase{"int64Huge", std::numeric_limits<qlonglong>::max(), QMetaType::LongLong},
        KindCase{"realWhole", 3.0, QMetaType::Double}, KindCase{"realHalf", 0.5, QMetaType::Double},
        KindCase{"realPrecise", 0.1 + 0.2, QMetaType::Double},
        KindCase{"inf", std::numeric_limits<double>::infinity(), QMetaType::Double},
        KindCase{"minusInf", -std::numeric_limits<double>::infinity(), QMetaType::Double},
        KindCase{"nan", std::numeric_limits<double>::quiet_NaN(), QMetaType::Double},
        KindCase{"single", 1.5f, QMetaType::Double}, KindCase{"date", kDate, QMetaType::QDateTime},
        KindCase{"data", QByteArray("\x00\x0a\xff", 3), QMetaType::QByteArray},
        KindCase{"emptyArray", QVariantList{}, QMetaType::QVariantList},
        KindCase{"emptyDictionary", QVariantMap{}, QMetaType::QVariantMap},
        KindCase{"mixed", QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("x"), 2.5}}, true},
                 QMetaType::QVariantList},
        KindCase{"deepest", Nested(Format::MaxDepth), QMetaType::QVariantList}),
    [](const auto& info) { return std::string(info.param.name); });

class Domain : public PreferencesFixture {};

TEST_F(Domain, TellsAbsentFromRemovedFromPresent) {
    EXPECT_FALSE(Read(QStringLiteral("a")).has_value());
    Set(QStringLiteral("a"), QString());
    EXPECT_EQ(Read(QStringLiteral("a")), QVariant(QString())) << "an empty text is a value";
    Set(QStringLiteral("a"), QVariant());
    EXPECT_FALSE(Read(QStringLiteral("a")).has_value());
    Set(QStringLiteral("b"), 1);
    ASSERT_TRUE(Sync());
    Set(QStringLiteral("b"), QVariant());
    ASSERT_TRUE(Sync());
    Restart();
    EXPECT_FALSE(Read(QStringLiteral("b")).has_value()) << "a removal reaches the file";
}

TEST_F(Domain, RefusesValuesItCannotKeepAndChangesNothing) {
    Set(QStringLiteral("k"), 1);
    for (const QVariant& bad : {QVariant(QPoint(1, 2)), Nested(Format::MaxDepth + 1),
                                QVariant(QVariantMap{{QStringLiteral("p"), QPoint()}})}) {
        EXPECT_THROW(Set(QStringLiteral("k"), bad), RuntimeException) << bad.typeName();
        EXPECT_EQ(Read(QStringLiteral("k")), QVariant(1));
    }
}

TEST_F(Domain, KeepsTheTwoScopesApartAndRefusesTheOthers) {
    Set(QStringLiteral("k"), QStringLiteral("mine"));
    Preferences::SetValue(QStringLiteral("k"), QStringLiteral("everyone's"), PreferencesUser::Any, PreferencesHost::Current);
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Preferences::Synchronize(PreferencesUser::Any, PreferencesHost::Current));
    EXPECT_EQ(UserFile(), UserFolder() + QStringLiteral("/preferences.json"));
    EXPECT_EQ(SystemFile(), SystemFolder() + QStringLiteral("/preferences.json"));
    Restart();
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("mine")));
    EXPECT_EQ(Preferences::CopyValue(QStringLiteral("k"), PreferencesUser::Any, PreferencesHost::Current),
              QVariant(QStringLiteral("everyone's")));
    EXPECT_THROW(Preferences::CopyValue(QStringLiteral("k"), PreferencesUser::Current, PreferencesHost::Current),
                 RuntimeException);
    EXPECT_THROW(Preferences::Synchronize(PreferencesUser::Any, PreferencesHost::Any), RuntimeException);
}

TEST_F(Domain, DefaultFoldersFollowXdg) {
    Preferences::SetUserFolder(QString());
    Preferences::SetSystemFolder(QString());
    EXPECT_EQ(UserFile(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    EXPECT_EQ(SystemFile(),
              qEnvironmentVariable("XDG_CONFIG_DIRS").section(u':', 0, 0) + QStringLiteral("/merivane/preferences.json"));
}

TEST_F(Domain, MergesWhatAnotherProcessWroteMeanwhile) {
    Set(QStringLiteral("mine"), 1);
    ASSERT_TRUE(Sync());
    // Another process adds a key and changes one of ours.
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("mine"), 1}, {QStringLiteral("theirs"), 2}}));
    Set(QStringLiteral("also mine"), 3);
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Read(QStringLiteral("theirs")), QVariant(2));
    const auto onDisk = Format::Decode(ReadFile(UserFile()));
    ASSERT_TRUE(onDisk.ok);
    EXPECT_EQ(onDisk.values, (QVariantMap{{QStringLiteral("mine"), 1}, {QStringLiteral("theirs"), 2},
                                          {QStringLiteral("also mine"), 3}}));
}

TEST_F(Domain, AFailedWriteIsReportedAndKeptForTheNextSynchronise) {
    // Root ignores permissions, so the folder is made impossible instead:
    // its parent is a regular file.
    const QString blocker = Root() + QStringLiteral("/blocker");
    WriteFile(blocker, "not a folder");
    Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    Set(QStringLiteral("k"), QStringLiteral("kept"));
    EXPECT_FALSE(Sync());
    EXPECT_FALSE(Preferences::LastError(kUser, kAnyHost).isEmpty());
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("kept"))) << "still in memory";

    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(Sync());
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).isEmpty());
    Restart();
    Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("kept")));
}

TEST_F(Domain, TheAllUsersScopeIsReadOnlyForAnOrdinaryUser) {
    WriteFile(SystemFile(), Format::Encode({{QStringLiteral("k"), true}}));
    chmod(QFile::encodeName(SystemFolder()).constData(), 0555);
    LogCapture log;
    AsOrdinaryUser ordinary;
    const auto user = PreferencesUser::Any;
    const auto host = PreferencesHost::Current;
    EXPECT_TRUE(Preferences::Synchronize(user, host)) << "nothing to write: reading is enough";
    EXPECT_EQ(Preferences::CopyValue(QStringLiteral("k"), user, host), QVariant(true));
    Preferences::SetValue(QStringLiteral("k"), false, user, host);
    EXPECT_FALSE(Preferences::Synchronize(user, host));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'\n').toStdString();
}

struct DamageCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

QByteArray ValidFile() {
    return Format::Encode({{QStringLiteral("Name"), QStringLiteral("Ann")},
                           {QStringLiteral("HighScores"), QVariantList{QVariantMap{{QStringLiteral("Score"), 10}}}}});
}

QByteArray DeepFile() {
    QByteArray inner = R"({"string":"x"})";
    for (int i = 0; i <= Format::MaxDepth; ++i) inner = R"({"array":[)" + inner + "]}";
    return R"({"values":{"deep":)" + inner + "}}";
}

// A damaged file is moved aside whole, logged once, and replaced by a fresh
// one; the settings read as absent and new ones can be written.
class DamagedFiles : public PreferencesFixture, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFiles, AreMovedAsideAndTheStoreStartsAfresh) {
    const QByteArray& bytes = GetParam().bytes;
    WriteFile(UserFile(), bytes);
    LogCapture log;
    EXPECT_FALSE(Read(QStringLiteral("Name")).has_value());
    ASSERT_EQ(log.Lines().size(), 1) << log.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("damaged")));

    const QStringList backups = FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.damaged-"));
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(backups[0]));
    EXPECT_EQ(ReadFile(UserFolder() + u'/' + backups[0]), bytes) << "nothing of it is lost";
    EXPECT_TRUE(Format::Decode(ReadFile(UserFile())).ok) << "a fresh file replaces it";

    Set(QStringLiteral("Name"), QStringLiteral("Bo"));
    EXPECT_TRUE(Sync());
    Restart();
    EXPECT_EQ(Read(QStringLiteral("Name")), QVariant(QStringLiteral("Bo")));
    EXPECT_EQ(log.Lines().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles,
                         testing::Values(DamageCase{"truncated", ValidFile().left(ValidFile().size() / 2)},
                                         DamageCase{"empty", QByteArray()},
                                         DamageCase{"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x01garbage", 16)},
                                         DamageCase{"huge", QByteArray(Format::MaxFileBytes + 1, ' ')},
                                         DamageCase{"tooDeep", DeepFile()},
                                         DamageCase{"unknownTag", R"({"values":{"k":{"colour":"red"}}})"},
                                         DamageCase{"wrongShape", R"({"values":[1,2,3]})"},
                                         DamageCase{"badData", R"({"values":{"k":{"data":"!!not base64!!"}}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Domain, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    const QByteArray garbage = "{ this is not a preferences file";
    WriteFile(UserFile(), garbage);
    chmod(QFile::encodeName(UserFile()).constData(), 0644);
    chmod(QFile::encodeName(UserFolder()).constData(), 0555);
    LogCapture log;
    {
        AsOrdinaryUser ordinary;
        EXPECT_FALSE(Read(QStringLiteral("k")).has_value());
        Set(QStringLiteral("k"), 1);
        EXPECT_FALSE(Sync());
        EXPECT_FALSE(Sync());
    }
    chmod(QFile::encodeName(UserFolder()).constData(), 0755);
    EXPECT_EQ(ReadFile(UserFile()), garbage);
    ASSERT_EQ(log.Lines().size(), 1) << "logged once, not at every attempt";
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("could not be moved aside")));
}

} // namespace
