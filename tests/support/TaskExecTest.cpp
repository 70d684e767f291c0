// Running a tool and gathering what it writes, against a fixture tool whose
// arguments are its script.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "harness/CorePreferencesFixture.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"

namespace {

// The path of the fixture tool comes from the build as a macro. It must be a string literal for
// QStringLiteral to take it.
const QString kTool = QStringLiteral(MERIVANE_TOOL_FIXTURE);

struct Outcome {
    std::int32_t status;
    QString output;
};

// The output starts with old text on purpose: a case that expects an empty output then also shows
// that TaskExecVDL() replaces what the caller passed in.
Outcome Exec(const QStringList& script, bool text = true, const QString& tool = kTool) {
    QString output = QStringLiteral("left over from before");
    const std::int32_t status = GlobalMethods::TaskExecVDL(tool, script, output, text);
    return {status, output};
}

// On status 0 the output is the standard stream, even if that is empty and something was written
// to the error stream. On any other status the error stream is used, but just when the standard
// one is empty: "standard" wins over "error" with exit 2. A tool ended by a signal reports the
// signal's number, so signal 15 gives 15. The "readin" case needs an input that ends, or the tool
// would wait for it.
TEST(TaskExec, StatusAndTheRightStream) {
    const struct {
        QStringList script;
        std::int32_t status;
        QString output;
    } cases[] = {
        {{}, 0, QString()},
        {{QStringLiteral("err:only error"), QStringLiteral("exit:1")}, 1, QStringLiteral("only error")},
        {{QStringLiteral("out:standard"), QStringLiteral("err:error"), QStringLiteral("exit:2")}, 2,
         QStringLiteral("standard")},
        {{QStringLiteral("out:fine")}, 0, QStringLiteral("fine")},
        {{QStringLiteral("err:not shown on success")}, 0, QString()},
        {{QStringLiteral("exit:7")}, 7, QString()},
        {{QStringLiteral("err:dying"), QStringLiteral("signal:15")}, 15, QStringLiteral("dying")},
        {{QStringLiteral("readin"), QStringLiteral("out:read to the end")}, 0, QStringLiteral("read to the end")},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Exec(c.script);
        EXPECT_EQ(outcome.status, c.status) << c.script.join(u' ').toStdString();
        EXPECT_EQ(outcome.output, c.output) << c.script.join(u' ').toStdString();
    }
}

TEST(TaskExec, ArgumentsReachTheToolUntouchedByAnyShell) {
    // A shell would expand, split or redirect nearly all of this. It must come back character for
    // character as a single argument.
    const QString tricky = QStringLiteral("$(id); rm -rf /nothing `date` \"q\" 'q' * ~ > x | y && z \\n");
    const Outcome outcome = Exec({QStringLiteral("out:") + tricky});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, tricky);
}

TEST(TaskExec, TextModeReadsUTF8AndMakesLineEndsLineFeeds) {
    const QByteArray bytes("a\r\nb\rc\nd caf\xC3\xA9");
    const QString step = QStringLiteral("out:") + QString::fromUtf8(bytes);
    EXPECT_EQ(Exec({step}, true).output, QString::fromUtf8("a\nb\nc\nd caf\u00e9"));
    // Without text mode each byte becomes one character, so the two bytes C3 A9 are two characters
    // here but a single one in the line above. The carriage returns stay as well.
    EXPECT_EQ(Exec({step}, false).output, QString::fromLatin1(bytes)) << "the bytes as they came";
    EXPECT_EQ(Exec({QStringLiteral("err:x\r\ny"), QStringLiteral("exit:1")}, true).output, QStringLiteral("x\ny"));
}

TEST(TaskExec, FloodsOnBothPipesDoNotStallTheTool) {
    // Far more than a pipe holds, on the stream that is read second too.
    const Outcome errorOnly = Exec({QStringLiteral("errbytes:3000000"), QStringLiteral("closeout"), QStringLiteral("exit:3")});
    EXPECT_EQ(errorOnly.status, 3);
    EXPECT_EQ(errorOnly.output.size(), 3000000);
    EXPECT_EQ(errorOnly.output.count(u'e'), 3000000);

    // The status is 0, so the 2000000 error bytes are not returned, but they must still be read or
    // the tool would never reach its last step. The output is 2000000 + 1000000 = 3000000
    // characters.
    const Outcome both = Exec({QStringLiteral("outbytes:2000000"), QStringLiteral("errbytes:2000000"),
                               QStringLiteral("outbytes:1000000")});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.output.size(), 3000000);
    EXPECT_EQ(both.output.count(u'o'), 3000000);
}

TEST(TaskExec, AMissingToolLaunchesNothing) {
    // Bare and relative names count as missing too. "sh" is not looked up in the search path, and
    // an empty path gives the same message with nothing after it.
    const struct {
        QString path;
    } cases[] = {{QStringLiteral("/nonexistent/merivane-tool")}, {QString()}, {QStringLiteral("sh")},
                 {QStringLiteral("bin/sh")}, {QStringLiteral("./ToolFixture")}};
    for (const auto& c : cases) {
        const Outcome outcome = Exec({QStringLiteral("out:x")}, true, c.path);
        EXPECT_EQ(outcome.status, -1) << c.path.toStdString();
        EXPECT_EQ(outcome.output, QStringLiteral("Failed to execute the command was the tool was not found: ") + c.path);
    }
}

TEST(TaskExec, AFileThatCannotBeStartedGivesTheReasonAndName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("not-a-tool"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words\n");
    file.close();
    // The file exists but was created without permission to execute, and the other target is a
    // folder. Both get past the check for a missing tool and fail at the start itself.
    for (const QString& target : {path, dir.path()}) {
        const Outcome outcome = Exec({}, true, target);
        EXPECT_EQ(outcome.status, -1) << target.toStdString();
        const qsizetype blank = outcome.output.indexOf(QStringLiteral("\n\n"));
        // The text before the blank line is the reason, which just has to be non-empty because its
        // wording may vary. Stopping here also keeps a -1 for "not found" out of the mid() below.
        ASSERT_GT(blank, 0) << outcome.output.toStdString();
        EXPECT_EQ(outcome.output.mid(blank + 2), QStringLiteral("FailedToStart"));
    }
}

using TaskExecLog = CorePreferencesFixture;

TEST_F(TaskExecLog, AMissingToolIsLoggedOnlyWithDebuggingOn) {
    CorePreferences::Load();
    Framework::LogCapture log;
    Exec({}, true, QStringLiteral("/nonexistent/a"));
    EXPECT_TRUE(log.Lines().isEmpty());
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true));
    Exec({}, true, QStringLiteral("/nonexistent/b"));
    // The capture spans both calls. The different paths show that the one line came from the
    // second call, made after the preference was set.
    EXPECT_EQ(log.Lines(),
              QStringList{QStringLiteral("Failed to execute the command was the tool was not found: /nonexistent/b")});
}

} // namespace
