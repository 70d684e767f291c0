// System, version and value queries, and the user card.
#include <QCoreApplication>
#include <QVariant>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/system/SystemInformation.h"
#include "support/GlobalMethods.h"

namespace {

using Framework::SystemInformation::UserCard;

TEST(CompareVersions, ComparesThreeNumberedParts) {
    const struct {
        const char* first;
        const char* second;
        int expected;
    } cases[] = {
        {"1.2", "1.2.0", 0},      {"1.10", "1.9", 1},       {"2", "1.9.9", 1},     {"", "0.0.0", 0},
        {"1.2.3.4", "1.2.3.9", 0}, {"1.b", "1.0", 0},       {"1.9", "1.10", -1},   {"1.0.1", "1.0", 1},
        {"1.0", "1.0.1", -1},     {"0.9.9", "1", -1},       {"3.0", "3", 0},       {"10.6.8", "10.7", -1},
        {"1..2", "1.0.2", 0},     {"2.0b1", "2.0.0", 0},    {"1.2.3", "1.2.3", 0}, {"-1", "0", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalMethods::CompareVersions(QString::fromLatin1(c.first), QString::fromLatin1(c.second)),
                  c.expected)
            << c.first << " vs " << c.second;
        EXPECT_EQ(GlobalMethods::CompareVersions(QString::fromLatin1(c.second), QString::fromLatin1(c.first)),
                  -c.expected)
            << c.second << " vs " << c.first;
    }
}

TEST(CBool, FalseForEmptyFalseWordsAndZero) {
    const struct {
        QVariant value;
        bool expected;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("false"), false},
        {QStringLiteral("FALSE"), false},
        {QStringLiteral("No"), false},
        {QStringLiteral("oFF"), false},
        {0, false},
        {0.0, false},
        {QStringLiteral("0"), false},
        {QStringLiteral("0.0"), false},
        {QStringLiteral("yes"), true},
        {QStringLiteral("maybe"), true},
        {1, true},
        {-1, true},
        {QStringLiteral(" false"), true},
        {QStringLiteral("on"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("2"), true},
        {true, true},
        {false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalMethods::CBool(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(SystemVersion, EverySystemCountsAsSupported) {
    EXPECT_TRUE(GlobalMethods::IsSupportedOnOS());
    EXPECT_TRUE(GlobalMethods::IsAtLeastOS(0x1070));
    EXPECT_TRUE(GlobalMethods::IsAtLeastOS(0xFFFFFFFF));
}

TEST(SystemVersion, AnOverriddenVersionIsCompared) {
    const struct {
        std::optional<std::uint32_t> system;
        std::uint32_t asked;
        bool atLeast;
        bool supported;
    } cases[] = {
        {0x1068, 0x1070, false, true}, {0x1070, 0x1070, true, true},  {0x1083, 0x1070, true, true},
        {0x1058, 0x1070, false, false}, {0x1060, 0x1060, true, true}, {std::nullopt, 0x1000, false, false},
    };
    for (const auto& c : cases) {
        GlobalMethods::OverrideSystemVersionVDL(c.system);
        EXPECT_EQ(GlobalMethods::IsAtLeastOS(c.asked), c.atLeast) << std::hex << c.system.value_or(0);
        EXPECT_EQ(GlobalMethods::IsSupportedOnOS(), c.supported) << std::hex << c.system.value_or(0);
    }
}

TEST(BundleName, IsTheApplicationsName) {
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Merivane Test"));
    EXPECT_EQ(GlobalMethods::GetBundleName(), QStringLiteral("Merivane Test"));
    QCoreApplication::setApplicationName(QString::fromUtf8("Mer\0ivane", 9));
    EXPECT_EQ(GlobalMethods::GetBundleName(), QStringLiteral("Merivane")) << "as text of the program: no NUL";
    QCoreApplication::setApplicationName(before);
}

TEST(ThemeBrushColor, IsTheDefaultColour) {
    for (const std::int32_t brush : {56, 57, -3, 0, 99999})
        EXPECT_EQ(GlobalMethods::GetThemeBrushColor(brush, QColor(12, 34, 56)), QColor(12, 34, 56)) << brush;
}

TEST(UserInfo, PrefersHomeThenWorkThenAnyOtherAddress) {
    using E = UserCard::Email;
    const QString home = QString::fromLatin1(Framework::SystemInformation::HomeLabel);
    const QString work = QString::fromLatin1(Framework::SystemInformation::WorkLabel);
    const QString other = QStringLiteral("school");
    const struct {
        QList<E> emails;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{{work, "w@example.org"}}, "w@example.org"},
        {{{work, "w@example.org"}, {home, "h@example.org"}}, "h@example.org"},
        {{{home, "h1@example.org"}, {home, "h2@example.org"}}, "h2@example.org"},
        {{{other, "o1@example.org"}, {other, "o2@example.org"}}, "o2@example.org"},
        {{{other, "o@example.org"}, {work, "w@example.org"}}, "w@example.org"},
        {{{home, "h@example.org"}, {home, ""}}, "h@example.org"},
        {{{home, ""}, {other, "o@example.org"}}, "o@example.org"},
    };
    for (const auto& c : cases) {
        const QStringList info = GlobalMethods::GetUserInfoFrom(UserCard{QStringLiteral("Ada Lovelace"), c.emails});
        ASSERT_EQ(info.size(), 2);
        EXPECT_EQ(info[0], QStringLiteral("Ada Lovelace"));
        EXPECT_EQ(info[1], QString::fromLatin1(c.expected));
    }
}

TEST(UserInfo, WithoutACardBothAreEmpty) {
    EXPECT_EQ(GlobalMethods::GetUserInfoFrom(UserCard{}), (QStringList{QString(), QString()}));
}

TEST(UserInfo, TheRunningUsersNameComesFromTheirPasswordEntry) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const QStringList info = GlobalMethods::GetUserInfo();
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0], Framework::SystemInformation::FullNameFromGecos(QString::fromLocal8Bit(entry->pw_gecos),
                                                                       QString::fromLocal8Bit(entry->pw_name)));
}

} // namespace
