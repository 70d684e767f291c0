// The real program's bug reporter, driven like a player: Help > Report a Bug
// opens the form (and a copy with no server sends nothing), and a run that
// dies of a fatal signal leaves a crash record that the next start offers
// once.
#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Driving.h"

namespace {

QImage ReportIcon() {
    return QImage(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picReportABug.png"));
}

// The program's windows other than the title window.
QList<ProgramWindow> OtherWindows(const QProcess& program, const QString& title) {
    QList<ProgramWindow> others;
    for (const ProgramWindow& w : ProgramWindows(program.processId()))
        if (w.id != title) others << w;
    return others;
}

// A home without a server setting, for a program that dumps no core.
QProcessEnvironment Home(const QString& home) {
    QProcessEnvironment environment = HomeEnvironment(home);
    environment.remove(QStringLiteral("MERIVANE_SERVER_ADDRESS"));
    return environment;
}

void NoCoreFiles(QProcess& program) {
    program.setChildProcessModifier([] {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
}

QStringList CrashRecords(const QString& home) {
    return QDir(home + QStringLiteral("/state/merivane")).entryList({QStringLiteral("Merivane*")}, QDir::Files);
}

TEST(ReporterEndToEnd, ReportABugShowsTheFormAndACopyWithoutAServerSendsNothing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    ASSERT_TRUE(StartProgram(program, Home(home.path()))) << "no title screen";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // Help opens on its first item; two down, past the separator. Without
    // a server the form says at once that it cannot send; Return answers
    // that.
    ASSERT_TRUE(ChooseInMenu(title, QStringLiteral("alt+h"), 2));
    const std::optional<ProgramWindow> shown = ReportFormPastItsWarning(program);
    ASSERT_TRUE(shown) << "no report form, or no word that it cannot send";
    const ProgramWindow form = *shown;
    EXPECT_TRUE(WaitUntil([&] { return IconMatches(Screen(form.rect), ReportIcon(), QPoint(20, 14)) > 0.8; }, kStepCeiling))
        << "the form's icon is not on the screen";

    // A filled-in form, submitted: the program says it has nowhere to send it.
    ASSERT_TRUE(FillAndSubmitBugReport(form));
    EXPECT_TRUE(WaitUntil([&] { return OtherWindows(program, title).size() == 2; }, kStepCeiling)) << "no message";
    for (const ProgramWindow& w : OtherWindows(program, title))
        if (w.id != form.id) {
            EXPECT_TRUE(KeyIn(w.id, QStringLiteral("Return")));
        }
    EXPECT_TRUE(WaitUntil([&] { return OtherWindows(program, title).size() == 1; }, kStepCeiling));
    EXPECT_TRUE(QuitsWithCtrlQ(program, title));
    EXPECT_EQ(program.exitCode(), 0);
}

// The start-up offer waits for a network connection: an interface other
// than loopback that is up, running and has an address.
bool MachineIsConnected() {
    for (const QNetworkInterface& net : QNetworkInterface::allInterfaces()) {
        const auto flags = net.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!net.addressEntries().isEmpty()) return true;
    }
    return false;
}

TEST(ReporterEndToEnd, ARunKilledByASignalIsOfferedOnceAtTheNextStart) {
    if (!MachineIsConnected()) GTEST_SKIP() << "this machine has no network connection, so no start offers a record";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        QProcess program;
        NoCoreFiles(program);
        ASSERT_TRUE(StartProgram(program, Home(home.path()))) << "no title screen";
        ::kill(static_cast<pid_t>(program.processId()), SIGSEGV);
        ASSERT_TRUE(program.waitForFinished(kStepCeiling * Patience()));
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    }
    const QStringList records = CrashRecords(home.path());
    ASSERT_EQ(records.size(), 1);
    QFile record(home.path() + QStringLiteral("/state/merivane/") + records.first());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains("Signal: 11 (SIGSEGV)"));
    record.close();

    {
        QProcess program;
        program.setProgram(QStringLiteral(MERIVANE_BINARY));
        program.setProcessEnvironment(Home(home.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        ASSERT_TRUE(program.waitForStarted(kStartCeiling * Patience()));
        // The title window, and the offer in front of it, which says first
        // that a copy without a server cannot send it (Return answers that).
        const std::optional<ProgramWindow> offer = ReportFormPastItsWarning(program, kStartCeiling);
        ASSERT_TRUE(offer) << "the crash record was not offered";
        EXPECT_TRUE(CrashRecords(home.path()).isEmpty()) << "deleted as it is offered";
        EXPECT_EQ(ProgramWindows(program.processId()).size(), 2) << "the title and the offer";
        EXPECT_TRUE(WaitUntil([&] { return IconMatches(Screen(offer->rect), ReportIcon(), QPoint(20, 14)) > 0.8; }, kStepCeiling));
        // Close, at the form's bottom left.
        Click(offer->rect.topLeft() + QPoint(136, 469));
        const QString title = SoleWindow(program);
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(QuitsWithCtrlQ(program, title));
    }

    // The third start offers nothing: an offer comes as the title window
    // opens, and the window manager has taken in every window shown so far
    // once it has given the title window the focus.
    QProcess program;
    ASSERT_TRUE(StartProgram(program, Home(home.path()))) << "no title screen";
    const QList<ProgramWindow> shown = ProgramWindows(program.processId());
    ASSERT_FALSE(shown.isEmpty());
    const bool focused = Focus(shown.first().id);
    EXPECT_EQ(ProgramWindows(program.processId()).size(), 1) << "offered a second time";
    EXPECT_TRUE(focused);
    EXPECT_TRUE(QuitsWithCtrlQ(program, shown.first().id));
}

} // namespace
