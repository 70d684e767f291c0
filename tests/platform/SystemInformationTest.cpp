// Facts about the system and its user.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/system/SystemInformation.h"

namespace {

using namespace Framework::SystemInformation;

// Seven of the lines yield an entry. A value is taken bare or out of either kind of quotes, and
// blanks around an assignment are dropped. A line is left out whole when its quote has no end,
// when an unquoted value holds a blank, or when its key is empty or lower-case with a dash.
TEST(OsRelease, AssignmentsPlainAndQuoted) {
    const QString text = QStringLiteral(
        "# a comment\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\n"
        "ID=debian\n"
        "PRETTY_NAME='Debian 12 (bookworm)'\n"
        "\n"
        "ESCAPED=\"say \\\"hi\\\" for \\$5 \\\\ more\"\n"
        "  INDENTED=yes  \n"
        "BROKEN=\"no end\n"
        "SPACED=two words\n"
        "lower-case=x\n"
        "=nothing\n"
        "EMPTY=\n");
    const QMap<QString, QString> values = ParseOsRelease(text);
    EXPECT_EQ(values.value(QStringLiteral("NAME")), QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(values.value(QStringLiteral("VERSION_ID")), QStringLiteral("12"));
    EXPECT_EQ(values.value(QStringLiteral("ID")), QStringLiteral("debian"));
    EXPECT_EQ(values.value(QStringLiteral("PRETTY_NAME")), QStringLiteral("Debian 12 (bookworm)"));
    EXPECT_EQ(values.value(QStringLiteral("ESCAPED")), QStringLiteral("say \"hi\" for $5 \\ more"));
    EXPECT_EQ(values.value(QStringLiteral("INDENTED")), QStringLiteral("yes"));
    EXPECT_FALSE(values.contains(QStringLiteral("BROKEN")));
    EXPECT_FALSE(values.contains(QStringLiteral("SPACED")));
    EXPECT_FALSE(values.contains(QStringLiteral("lower-case")));
    EXPECT_TRUE(values.contains(QStringLiteral("EMPTY")));
    // NAME, VERSION_ID, ID, PRETTY_NAME, ESCAPED, INDENTED and EMPTY make the seven. The count
    // also catches an entry with an empty key from "=nothing", which the checks by name would
    // miss.
    EXPECT_EQ(values.size(), 7);
}

TEST(OsRelease, TheRunningSystemHasANameAndAVersion) {
    EXPECT_FALSE(OSName().isEmpty());
    EXPECT_FALSE(OSVersionString().isEmpty());
    const QMap<QString, QString> values = ParseOsRelease(ReadOsRelease());
    // The name and version must be non-empty on whatever system runs the test, but they are
    // compared with the release text only where it has the field.
    if (values.contains(QStringLiteral("NAME"))) {
        EXPECT_EQ(OSName(), values.value(QStringLiteral("NAME")));
    }
    if (values.contains(QStringLiteral("VERSION_ID"))) {
        EXPECT_EQ(OSVersionString(), values.value(QStringLiteral("VERSION_ID")));
    }
}

// The name is what stands before the first comma, trimmed. An ampersand stands for the login name
// with its first letter raised, so "& Smith" with "john" gives "John Smith". An empty name stays
// empty and does not fall back to the login.
TEST(UserCard, TheFullNameOfAGecosField) {
    const struct {
        const char* gecos;
        const char* login;
        const char* name;
    } cases[] = {
        {"Ada Lovelace,Room 1,555,", "ada", "Ada Lovelace"},
        {"& Smith", "john", "John Smith"},
        {"", "root", ""},
        {",,,", "x", ""},
        {"  Spaced  ", "s", "Spaced"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullNameFromGecos(QString::fromUtf8(c.gecos), QString::fromUtf8(c.login)), QString::fromUtf8(c.name))
            << c.gecos;
}

TEST(UserCard, TheRunningUserIsNamedAsInTheirPasswordEntry) {
    const passwd* entry = ::getpwuid(::getuid());
    // Stops the test here when the user has no password entry, since the next statement reads
    // through the pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CurrentUserCard().DisplayName, FullNameFromGecos(QString::fromLocal8Bit(entry->pw_gecos),
                                                               QString::fromLocal8Bit(entry->pw_name)));
}

} // namespace
