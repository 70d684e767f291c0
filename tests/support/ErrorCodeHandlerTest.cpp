// The texts of the socket's error codes.
#include <QStringList>
#include <gtest/gtest.h>

#include "support/ErrorCodeHandler.h"

namespace {

using ErrorCodeHandler::GetSocketErrorMsg;

// The texts are taken apart at the first blank line, so its position is asserted before left() and
// mid() use it. Codes 101, 102 and 104 are left out of the table because they give an empty text
// and would stop the test at that assertion.
TEST(SocketErrorTexts, AHeadlineABlankLineAndAnExplanation) {
    const struct {
        int code;
        const char* headline;
        const char* explanationStart;
    } cases[] = {
        {100, "OpenDriverError (Code 100)", "There was an error opening and initializing the socket driver."},
        {103, "NameResolutionError (Code 103)", "Unable to resolve the address that was specified."},
        {105, "AddressInUseError (Code 105)", "Cannot use the socket to connect on the port specified,"},
        {106, "InvalidStateError (Code 106)", "The socket is not in the proper state to perform the requested option."},
        {107, "InvalidPortError (Code 107)", "The port specified for the socket to be used is invalid."},
        {108, "OutOfMemoryError (Code 108)", "The application no longer has sufficient memory"},
    };
    for (const auto& c : cases) {
        const QString text = GetSocketErrorMsg(c.code);
        const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
        // A text without a blank line gives -1 and one without a headline gives 0; both fail here.
        ASSERT_GT(blank, 0) << c.code;
        EXPECT_EQ(text.left(blank), QString::fromLatin1(c.headline));
        EXPECT_EQ(text.section(u'\n', 0, 0), QString::fromLatin1(c.headline)) << "the first line is the headline";
        // The 2 skips the pair of newlines. Just the start is compared, which is why the entries
        // for 105 and 108 stop in the middle of a sentence.
        EXPECT_TRUE(text.mid(blank + 2).startsWith(QString::fromLatin1(c.explanationStart))) << c.code;
        EXPECT_FALSE(text.left(blank).endsWith(u'.')) << "no full stop after the parenthesis";
    }
}

TEST(SocketErrorTexts, ExactWordingKeptAsWritten) {
    // This comparison is character for character, spelling included, so a change to the text has
    // to be made here as well.
    EXPECT_EQ(GetSocketErrorMsg(100),
              QStringLiteral("OpenDriverError (Code 100)\n\nThere was an error opening and initializing the socket "
                             "driver. Either Open Transport (on the Macintosh), or WinSock (on Windows) is not "
                             "installed, or the version is too early."));
    EXPECT_TRUE(GetSocketErrorMsg(103).contains(QStringLiteral("This could be casued by a lack of an Internet "
                                                               "connection if trying to connect to a web site.")));
    EXPECT_TRUE(GetSocketErrorMsg(107).endsWith(QStringLiteral("A normal 'Admin' user does not have root privileges.")));
}

TEST(SocketErrorTexts, OutOfMemoryHasTwoParagraphs) {
    // The split cuts at each blank line, so the text must consist of exactly a headline and two
    // paragraphs. One more blank line, even at the end, would add an element and fail.
    EXPECT_EQ(GetSocketErrorMsg(108).split(QStringLiteral("\n\n")),
              (QStringList{QStringLiteral("OutOfMemoryError (Code 108)"),
                           QStringLiteral("The application no longer has sufficient memory to use the socket requested."),
                           QStringLiteral("Please quit other applications to free up system memory and then try again.")}));
}

TEST(SocketErrorTexts, SomeCodesHaveNoText) {
    // Qt treats a null string and an empty one as equal, so either satisfies this check.
    for (const int code : {101, 102, 104}) EXPECT_EQ(GetSocketErrorMsg(code), QString()) << code;
    // The update check keeps the first line behind "Error: ".
    EXPECT_EQ(QStringLiteral("Error: ") + GetSocketErrorMsg(101).section(u'\n', 0, 0), QStringLiteral("Error: "));
}

TEST(SocketErrorTexts, AnyOtherCodeIsUnknown) {
    // 99 and 109 lie just outside the range 100 to 108. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int.
    for (const int code : {0, 109, -1, 99, 2147483647, -2147483647 - 1})
        EXPECT_EQ(GetSocketErrorMsg(code), QStringLiteral("Unknown Socket Error\n\nCode: ") + QString::number(code))
            << code;
    EXPECT_EQ(GetSocketErrorMsg(-1), QStringLiteral("Unknown Socket Error\n\nCode: -1"));
}

} // namespace
