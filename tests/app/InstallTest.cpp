// The installed program: `cmake --install` into a prefix, the prefix moved
// elsewhere, and the copy there starts to its title screen and quits with
// the source and build trees out of sight; its desktop entry and AppStream
// data pass the desktop's own validators.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "Driving.h"
#include "ProgramWindows.h"
#include "Waiting.h"
#include "harness/TestEnvironment.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end; its standard output and error together. The
// ceiling (an install copies the whole support folder) only stops a hang.
ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartCeiling * Patience())) return {-1, program + QStringLiteral(" did not start")};
    if (!process.waitForFinished(4 * kStartCeiling * Patience())) {
        process.kill();
        process.waitForFinished(kStepCeiling * Patience());
        return {-1, program + QStringLiteral(" did not finish")};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromLocal8Bit(process.readAll())};
}

// Whether this process may hide folders from a child in a mount namespace
// of its own.
bool CanHideFolders() {
    return RunTool(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"}).exitCode == 0;
}

class Installed : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mStaging.isValid() && mMoved.isValid());
        const QString staged = mStaging.path() + QStringLiteral("/prefix");
        const ToolRun install = RunTool(QStringLiteral(MERIVANE_CMAKE_COMMAND),
                                    {"--install", QStringLiteral(MERIVANE_BUILD_DIR), "--prefix", staged});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
        // Moved, as a package's files are: nothing may point back at the
        // place it was installed to.
        mPrefix = mMoved.path() + QStringLiteral("/merivane");
        ASSERT_TRUE(QDir().rename(staged, mPrefix));
    }

    QString Path(const char* path) const { return mPrefix + u'/' + QLatin1String(path); }

    QTemporaryDir mStaging;
    QTemporaryDir mMoved;
    QString mPrefix;
};

TEST_F(Installed, HoldsTheProgramItsSupportFolderAndItsDesktopIntegration) {
    for (const char* path : {"bin/merivane", "share/merivane/ResourceInventory.txt", "share/merivane/Pictures",
                             "share/merivane/Sound FX", "share/merivane/Music", "share/merivane/HTML",
                             "share/applications/merivane.desktop", "share/metainfo/org.merivane.merivane.metainfo.xml",
                             "share/icons/hicolor/48x48/apps/merivane.png",
                             "share/icons/hicolor/256x256/apps/merivane.png"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(QFileInfo::exists(Path(path)));
    }
    EXPECT_TRUE(QFileInfo(Path("bin/merivane")).isExecutable());
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheirValidators) {
    const ToolRun entry = RunTool(QStringLiteral("desktop-file-validate"), {Path("share/applications/merivane.desktop")});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
    EXPECT_FALSE(entry.output.contains(QLatin1String("error"), Qt::CaseInsensitive)) << entry.output.toStdString();
    EXPECT_FALSE(entry.output.contains(QLatin1String("warning"), Qt::CaseInsensitive)) << entry.output.toStdString();

    // --no-net: the check must not depend on reaching the addresses it names.
    // Pedantic, and over the installed tree as a packager checks it: not a
    // warning, hint or note (a line "W:", "I:" or "P:").
    const ToolRun metainfo = RunTool(QStringLiteral("appstreamcli"),
                                     {"validate", "--pedantic", "--no-net", Path("share/metainfo/org.merivane.merivane.metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();
    const ToolRun tree = RunTool(QStringLiteral("appstreamcli"), {"validate-tree", "--pedantic", "--no-net", mPrefix});
    EXPECT_EQ(tree.exitCode, 0) << tree.output.toStdString();
    static const QRegularExpression remark(QStringLiteral("^\\s*[WIP]: "), QRegularExpression::MultilineOption);
    for (const ToolRun& run : {metainfo, tree}) EXPECT_FALSE(run.output.contains(remark)) << run.output.toStdString();
    // Its content rating and this version among its releases.
    QFile data(Path("share/metainfo/org.merivane.merivane.metainfo.xml"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray xml = data.readAll();
    EXPECT_TRUE(xml.contains("<content_rating type=\"oars-1.1\">"));
    EXPECT_TRUE(xml.contains("<release version=\"" MERIVANE_PROJECT_VERSION "\""));
}

TEST_F(Installed, StartsToItsTitleScreenAndQuitsWithTheSourceTreeOutOfSight) {
    // The source and build trees are covered by empty folders for the
    // program alone; where that is not allowed it still runs from the moved
    // prefix, outside both trees.
    QStringList command;
    if (CanHideFolders()) {
        command << QStringLiteral("unshare") << QStringLiteral("--mount") << QStringLiteral("--propagation")
                << QStringLiteral("private") << QStringLiteral("sh") << QStringLiteral("-c")
                << QStringLiteral("for d in \"$1\" \"$2\"; do [ ! -d \"$d\" ] || mount -t tmpfs none \"$d\" || exit 1; "
                                  "done; exec \"$3\"")
                << QStringLiteral("sh") << QDir(QStringLiteral(MERIVANE_BUILD_DIR)).canonicalPath()
                << QDir(TestEnvironment::SourceDir()).canonicalPath() << Path("bin/merivane");
    } else {
        std::fprintf(stderr, "unshare is not allowed here: the trees stay visible to the program\n");
        command << Path("bin/merivane");
    }

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = HomeEnvironment(home.path());
    environment.remove(QStringLiteral("MERIVANE_SUPPORT_FOLDER"));
    environment.remove(QStringLiteral("MERIVANE_SOURCE_DIR"));
    PresetSetupDone(environment);
    // A leak checker's suppressions in the source tree go along in a copy.
    QStringList leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS")).split(u':', Qt::SkipEmptyParts);
    for (QString& option : leakOptions)
        if (option.startsWith(QLatin1String("suppressions="))) {
            const QString copy = mMoved.path() + QStringLiteral("/leak-suppressions.txt");
            ASSERT_TRUE(QFile::copy(option.section(u'=', 1), copy));
            option = QStringLiteral("suppressions=") + copy;
        }
    if (!leakOptions.isEmpty()) environment.insert(QStringLiteral("LSAN_OPTIONS"), leakOptions.join(u':'));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(mMoved.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(command.takeFirst(), command);
    ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));
    const bool titleShows = WaitUntil([&] { return TitleShows(program); }, kStartCeiling);
    const QString window = titleShows ? SoleWindow(program) : QString();
    if (window.isEmpty()) {
        program.kill();
        program.waitForFinished(kStepCeiling * Patience());
        FAIL() << "the installed program showed no title screen";
    }

    ASSERT_TRUE(QuitsWithCtrlQ(program, window)) << "the installed program did not quit on Ctrl+Q";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
