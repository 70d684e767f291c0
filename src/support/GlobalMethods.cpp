/*
 * Gives the rest of the program its shared services: the random generator, selection colours,
 * messages, app-wide commands, opening URLs, version checks and running external tools. What must
 * outlast a call sits in small structs fetched through Framework::ProcessState, and the setters
 * replace their contents. Commands that need a window pass through the installed WindowCommands,
 * and URLs through the installed opener or else the desktop. Start-up should therefore install
 * these before the commands are used; until then messages go to the log and MasterRandom throws.
 */
#include "GlobalMethods.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <utility>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"
#include "prefs/CoreFoundationExtension.h"
#include "prefs/CoreSettings.h"
#include "support/FolderItemExtension.h"
#include "support/ThreadVDL.h"

namespace GlobalMethods {
namespace {

struct RandomState {
    std::shared_ptr<Framework::Random> generator;
};

// Returned by reference so that SetMasterRandom can assign to the stored pointer itself.
std::shared_ptr<Framework::Random>& Generator() { return Framework::ProcessState::Get<RandomState>().generator; }

// The two replaceable hooks. Both start empty, and their users test for that at each call, so they
// can be installed or removed at any time.
struct CommandsState {
    std::unique_ptr<WindowCommands> windows;
    std::function<bool(const QUrl&)> urlOpener;
};

CommandsState& Commands() { return Framework::ProcessState::Get<CommandsState>(); }

// Both colours are black until SetHighlightColors replaces the pair together.
struct HighlightState {
    QColor dark{Qt::black};
    QColor inactive{Qt::black};
};

// An installed opener takes over completely: when it answers false, the desktop is not tried as
// well.
bool OpenUrl(const QUrl& url) {
    const std::function<bool(const QUrl&)>& opener = Commands().urlOpener;
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

// With mustExist a missing item throws, which also stops the caller from enabling the items after
// it; without it the item is skipped.
void Enable(const QString& name, bool mustExist) {
    QAction* item = Framework::MenuItems::Item(name);
    if (!item && !mustExist) return;
    Framework::RequireObject(item, "A menu item the application enables is missing")->setEnabled(true);
}

} // namespace

bool CBool(const QVariant& value) { return Framework::VariantTruth(value); }

// --- The shared random generator ---

Framework::Random& MasterRandom() {
    // The caller gets a plain reference, so it must not be kept across SetMasterRandom, which may
    // destroy the generator it refers to.
    return *Framework::RequireObject(Generator(), "GlobalMethods.MasterRandom is not made yet");
}

void SetMasterRandom(std::shared_ptr<Framework::Random> generator) { Generator() = std::move(generator); }

QColor DarkHighlightColor() { return Framework::ProcessState::Get<HighlightState>().dark; }
QColor InactiveHighlightColor() { return Framework::ProcessState::Get<HighlightState>().inactive; }
void SetHighlightColors(const QColor& dark, const QColor& inactive) {
    Framework::ProcessState::Get<HighlightState>() = {dark, inactive};
}

// --- Debugging ---

bool DebuggingEnabledVDL() { return CoreSettings::ShowDebugMenu.Get(); }

bool DebugLogIfEnabled(const QString& line) {
    if (!DebuggingEnabledVDL()) return false;
    Framework::SystemLog::Write(line);
    return true;
}

// --- The application's windows ---

std::int32_t GetMenuBarHeight() { return 0; }

void BringAllWindowsToFront() {
    // The cast fails both without an application object and with one that has no widgets; then
    // there are no windows to raise.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Popups, tool tips and splash screens have other window types and are left alone.
        const bool ordinary = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
        if (ordinary && w->isVisible() && !w->isMinimized()) windows.append(w);
    }
    if (windows.isEmpty()) return;
    QWidget* front = QApplication::activeWindow();
    // The active window is null when another program has the focus, and it may also be of a type
    // filtered out above. In both cases the list does not contain it, and the last window found
    // stands in.
    if (!windows.contains(front)) front = windows.last();
    // The others go first so that the front window, raised after them, ends on top.
    for (QWidget* w : windows) {
        if (w != front) w->raise();
    }
    front->raise();
    front->activateWindow();
}

// --- The window work behind the app-wide commands ---

void SetWindowCommands(std::unique_ptr<WindowCommands> commands) { Commands().windows = std::move(commands); }

// --- Messages ---

MessageParts SplitMessageVDL(const QString& text, bool quoteFix) {
    QString prepared = text;
    if (quoteFix) prepared.replace(u'\'', u'"');
    // Line endings must be unified before the search: a text with "\r\n\r\n" contains no "\n\n"
    // until then.
    prepared = Framework::ReplaceLineEndings(prepared);
    const QString separator = QStringLiteral("\n\n");
    const qsizetype at = prepared.indexOf(separator);
    if (at < 0) return {prepared, QString()};
    // Only the first blank line splits: "a\n\nb\n\nc" gives the headline "a" and the explanation
    // "b\n\nc".
    return {prepared.left(at), prepared.mid(at + separator.size())};
}

void MsgBoxVDL(const QString& text, bool quoteFix, bool modal) {
    const MessageParts parts = SplitMessageVDL(text, quoteFix);
    if (WindowCommands* windows = Commands().windows.get()) {
        windows->ShowMessage(parts.headline, parts.explanation, modal);
        return;
    }
    // Nowhere to show it: at least the log keeps it.
    Framework::SystemLog::Write(QStringLiteral("Message: ") + parts.headline +
                                (parts.explanation.isEmpty() ? QString() : QStringLiteral(" ") + parts.explanation));
}

// --- App-wide commands ---

void ShowAboutWindow(bool bringToFront) {
    if (WindowCommands* windows = Commands().windows.get()) windows->ShowAboutWindow();
    // Done after the window is shown, so that the new window can be among those raised. It happens
    // even when no WindowCommands is installed.
    if (bringToFront) BringAllWindowsToFront();
}

void ShowPreferencesWindow(bool bringToFront) {
    if (WindowCommands* windows = Commands().windows.get()) windows->ShowPreferencesWindow();
    if (bringToFront) BringAllWindowsToFront();
}

void CreateWindowMenuEnable() {
    if (WindowCommands* windows = Commands().windows.get()) windows->RebuildWindowMenu();
}

void EnableGlobalMenuItems() {
    Enable(QStringLiteral("EditSpecialCharactersCarbon"), false);
    Enable(QStringLiteral("HelpCheckForUpdates"), false);
    Enable(QStringLiteral("HelpAbout"), true);
    Enable(QStringLiteral("HelpHelp"), true);
    Enable(QStringLiteral("HelpReleaseNotes"), true);
    Enable(QStringLiteral("HelpReportaBug"), true);
}

bool ShowURL(const QUrl& url) { return OpenUrl(url); }

void ShowReleaseNotes() {
    const std::optional<Framework::FolderItem> notes =
        FolderItemExtension::GetLocalSupportFile(false, QStringLiteral("HTML"), QStringLiteral("releasenotes.html"));
    // A folder of that name counts as missing too, since there would be no page to open.
    if (!notes || !notes->Exists() || notes->IsFolder()) {
        MsgBoxVDL(QStringLiteral("Failed to locate the release notes for this product.\n\nPlease redownload and install "
                                 "this application. If the problem persists, please contact Vandrel Software."),
                  false, true);
        return;
    }
    const QString path = notes->Path();
    // The path is captured by value because the callback may run long after this function has
    // returned.
    ShowURLOrElse(QUrl::fromLocalFile(path), [path] {
        MsgBoxVDL(QStringLiteral("Failed to open the release notes in a web browser.\n\nNo web browser could be "
                                 "started to show them. They are in the file %1, which a web browser can open.")
                      .arg(path),
                  false, true);
    });
}

// Works in one of two ways. With an installed opener, or without xdg-open, the answer is known at
// once and failed runs before the return. Otherwise a QProcess is started, the function returns,
// and the signal handlers below judge the outcome later, which needs a running event loop.
void ShowURLOrElse(const QUrl& url, std::function<void()> failed) {
    const std::function<bool(const QUrl&)>& opener = Commands().urlOpener;
    const QString tool = opener ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (tool.isEmpty()) {
        if (!OpenUrl(url) && failed) failed();
        return;
    }
    // The opener runs until the browser it started has taken the page, and
    // only then tells how that went.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(tool);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // Nobody reads what the opener prints, so it is discarded.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers share this one callback. Whichever runs it first empties it through
    // std::exchange before the call, so it cannot run twice.
    auto fail = std::make_shared<std::function<void()>>(std::move(failed));
    // Handles an opener that did start: a crash or an exit code other than 0 counts as failure.
    // The process object is deleted only through the event loop, since it is still sending this
    // signal.
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if ((status != QProcess::NormalExit || code != 0) && *fail) std::exchange(*fail, {})();
    });
    // A process that fails to start does not send finished, so that case is handled here. A crash
    // is reported through both signals and is left to the handler above.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        if (*fail) std::exchange(*fail, {})();
    });
    // Started only after both connections are made, so that an early failure is not missed.
    process->start();
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { Commands().urlOpener = std::move(opener); }

void ForceQuit() { Framework::Application::QuitApplication(); }

void AskToRate() {}

std::int32_t Win32FixFontSize(const QString& fontName, std::int32_t size) {
    Q_UNUSED(fontName);
    return size;
}

void ShowSpecialCharacters() {}

namespace {

// The flag tells "not overridden" from "overridden with no version", which an empty optional alone
// could not do.
struct SystemVersionState {
    bool overridden = false;
    std::optional<std::uint32_t> version;
};

} // namespace

// --- System, version and value queries ---

bool IsSupportedOnOS() { return IsAtLeastOS(0x1060); }

// After an override with 0x1070, a question for 0x1060 is answered true and one for 0x1080 false.
// An override with no version answers false to everything.
bool IsAtLeastOS(std::uint32_t systemVersion) {
    const SystemVersionState& state = Framework::ProcessState::Get<SystemVersionState>();
    if (!state.overridden) return true;
    return state.version && *state.version >= systemVersion;
}

void OverrideSystemVersionVDL(std::optional<std::uint32_t> systemVersion) {
    SystemVersionState& state = Framework::ProcessState::Get<SystemVersionState>();
    state.overridden = true;
    state.version = systemVersion;
}

std::int32_t CompareVersions(const QString& first, const QString& second) {
    QList<std::int32_t> a = UniversalExtension::SplitIntegerArrayVDL(first, QStringLiteral("."));
    QList<std::int32_t> b = UniversalExtension::SplitIntegerArrayVDL(second, QStringLiteral("."));
    // Exactly three parts are kept, so that the loop can index both lists safely: "2" becomes 2,
    // 0, 0 and equals "2.0.0", and a fourth part is cut off.
    a.resize(3, 0);
    b.resize(3, 0);
    // The first differing part decides, compared as a number: "1.10" is later than "1.9" because
    // 10 is greater than 9.
    for (int i = 0; i < 3; ++i) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

QString GetBundleName() {
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (name.isEmpty()) return QStringLiteral("Merivane");
    return CoreFoundationExtension::ToStringVDL(name, QString(), false, false);
}

QColor GetThemeBrushColor(std::int32_t, const QColor& defaultColor) { return defaultColor; }

// --- External tools and the user card ---

namespace {

// How often a wait for the tool looks whether its caller was killed.
constexpr int kKillCheckMilliseconds = 25;

QString FailureName(QProcess::ProcessError error) {
    switch (error) {
    case QProcess::FailedToStart: return QStringLiteral("FailedToStart");
    case QProcess::Crashed: return QStringLiteral("Crashed");
    case QProcess::Timedout: return QStringLiteral("Timedout");
    case QProcess::ReadError: return QStringLiteral("ReadError");
    case QProcess::WriteError: return QStringLiteral("WriteError");
    case QProcess::UnknownError: break;
    }
    return QStringLiteral("UnknownError");
}

// The blank line is the one SplitMessageVDL splits at, so a message made from this text has the
// reason as headline and the failure's name as explanation.
QString FailureText(const QProcess& process) {
    return process.errorString() + QStringLiteral("\n\n") + FailureName(process.error());
}

// Latin-1 maps each byte to the character of the same value, so binary output can be turned back
// into its bytes. UTF-8 decoding would replace invalid sequences.
QString AsText(const QByteArray& bytes, bool text) {
    if (!text) return QString::fromLatin1(bytes);
    return Framework::ReplaceLineEndings(QString::fromUtf8(bytes));
}

} // namespace

// Runs the tool while waiting in short steps, so that a kill of the calling worker is noticed. The
// status -1 marks failures found here, with the reason in output; otherwise the status is the
// tool's own.
std::int32_t TaskExecVDL(const QString& path, const QStringList& arguments, QString& output, bool text) {
    output.clear();
    // Only a tool named by its full path: never one looked up in PATH.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) {
        output = QStringLiteral("Failed to execute the command was the tool was not found: ") + path;
        DebugLogIfEnabled(output);
        return -1;
    }

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // The tool is given nothing to read, so it can never wait for input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    // A wait of -1 has no time limit; false here means that the tool could not be started.
    if (!process.waitForStarted(-1)) {
        output = FailureText(process);
        return -1;
    }
    // Waiting reads both pipes as the tool writes, so neither fills up.
    while (process.state() != QProcess::NotRunning) {
        // Current() gives no worker when the caller is not on a ThreadVDL, and then there is no
        // kill to look for. The tool is killed and waited for before the throw, so that it does
        // not outlive the call.
        if (ThreadVDL* worker = ThreadVDL::Current(); worker && worker->KillRequested()) {
            process.kill();
            process.waitForFinished(-1);
            ThreadVDL::ThrowIfKilled();
        }
        process.waitForFinished(kKillCheckMilliseconds);
    }
    // Only a read error is tested. A wait that ran out above also leaves an error behind,
    // Timedout, so testing for any error would turn normal slow runs into failures.
    if (process.error() == QProcess::ReadError) {
        output = FailureText(process);
        return -1;
    }
    output = AsText(process.readAllStandardOutput(), text);
    const std::int32_t status = process.exitCode();
    // Error output is used only for a failed tool that printed nothing else; warnings from a
    // successful one are dropped.
    if (status != 0 && output.isEmpty()) output = AsText(process.readAllStandardError(), text);
    return status;
}

QStringList GetUserInfo() { return GetUserInfoFrom(Framework::SystemInformation::CurrentUserCard()); }

QStringList GetUserInfoFrom(const Framework::SystemInformation::UserCard& card) {
    using Framework::SystemInformation::HomeLabel;
    using Framework::SystemInformation::WorkLabel;
    QString home, work, other;
    for (const auto& email : card.Emails) {
        // Empty addresses are skipped so that they cannot replace a usable one. Among several with
        // the same label the last wins, as each overwrites the one before.
        if (email.Value.isEmpty()) continue;
        if (email.Label == QLatin1String(HomeLabel)) home = email.Value;
        else if (email.Label == QLatin1String(WorkLabel)) work = email.Value;
        else other = email.Value;
    }
    return {card.DisplayName, !home.isEmpty() ? home : !work.isEmpty() ? work : other};
}

} // namespace GlobalMethods
