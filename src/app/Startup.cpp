/*
 * Decides whether the program may start, and does the work that goes with starting. LoadEssentials
 * checks the support files against an inventory; StandardInitialize then loads the settings, on
 * which its later steps depend, and stops at the first check that fails. What the run must keep
 * lies in one StartupState held by ProcessState. A false answer normally follows a message box;
 * the exception is an unfinished first-run assistant, which SetupLeftUnfinished lets the caller
 * tell apart. Finalize reads a setting, so it too needs the preferences loaded.
 */
#include "Startup.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#include "App.h"
#include "online/SparkleVDL.h"
#include "online/VandrelWebNotices.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "prefs/CoreSettings.h"
#include "reporter/BugReporter.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"

namespace Startup {
namespace {

const QString kDamaged = QStringLiteral(
    "This copy of Merivane is likely damaged. Please download and install a fresh copy from the Vandrel Software web "
    "site.");

// Held by ProcessState and not by a local variable, so the timer outlives the StandardInitialize
// call that starts it.
struct StartupState {
    // The web-notice timer runs for the rest of the run.
    std::unique_ptr<QTimer> tmrWebNoticeCheck;
    // The player left the first-run assistant unfinished.
    bool setupLeftUnfinished = false;
};

// Logs the refusal, then tells the user in the modal box.
bool Refuse(const QString& logLine, const QString& headline, const QString& explanation) {
    // Written before the box opens, because the box is modal and the log would otherwise wait
    // until the user closes it.
    Framework::SystemLog::Write(logLine);
    GlobalMethods::MsgBoxVDL(headline + QStringLiteral("\n\n") + explanation, false, true);
    return false;
}

void Hide(const char* name) {
    // A name that matches no menu item is passed over.
    if (QAction* item = Framework::MenuItems::Item(QLatin1String(name))) item->setVisible(false);
}

// An inventory entry names an item directly inside the support folder:
// anything that would lead elsewhere counts as missing.
bool Usable(const QString& entry) {
    // "a.png" passes, while "..", "sub/a.png" and "/a.png" do not. An empty entry would pass, but
    // LoadEssentials drops empty lines before asking.
    return entry != QLatin1String(".") && entry != QLatin1String("..") && !entry.contains(u'/') &&
           !entry.contains(QChar(0));
}

// The inventory lists a few dozen names; anything far larger is damage.
constexpr std::int64_t kMaxInventoryBytes = 256 * 1024;
// No file name is longer; a longer entry is shown cut short.
constexpr qsizetype kLongestName = 255;

QString ShownEntry(const QString& entry) {
    // An entry of 300 characters is shown as its first 255 and an ellipsis, which keeps the
    // message box readable when the inventory is damaged.
    return entry.size() <= kLongestName ? entry : entry.left(kLongestName) + QChar(0x2026);
}

} // namespace

void StandardInitialize_LoadColors() {
    const QPalette palette = QGuiApplication::palette();
    GlobalMethods::SetHighlightColors(palette.color(QPalette::Active, QPalette::Highlight),
                                      palette.color(QPalette::Inactive, QPalette::Highlight));
}

bool LoadEssentials() {
    StandardInitialize_LoadColors();
    BugReporter::Initialize();
    using namespace FolderItemExtension;
    const OptionalItem inventory = GetLocalSupportFile(false, QStringLiteral("ResourceInventory.txt"));
    Framework::TaggedText text;
    // The order matters: the item may be empty, so it is tested before it is dereferenced. The
    // size limit goes along with the read, and a failed read ends the start like a missing file.
    if (!inventory || !inventory->Exists() ||
        !ReadContentsSmartVDL(inventory, text, std::nullopt, false, true, true, kMaxInventoryBytes)) {
        GlobalMethods::MsgBoxVDL(QStringLiteral("Merivane could not be launched as the internal resource inventory "
                                                "file could not be found or read.\n\n") +
                                     kDamaged,
                                 false, true);
        return false;
    }
    const OptionalItem folder = GetLocalSupportFile(false, QStringList());
    // A final line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "", and the
    // last is skipped.
    for (const QString& line : QString::fromUtf8(text.bytes).split(u'\n')) {
        if (line.isEmpty()) continue;
        // An unusable or overlong line becomes an empty item without touching the disk, so the
        // test below reports it just like a missing file. The first bad entry ends the check.
        const OptionalItem item =
            Usable(line) && line.size() <= kLongestName ? GetSubFolderItem(folder, line) : std::nullopt;
        if (!item || !item->Exists() || !item->IsReadable()) {
            GlobalMethods::MsgBoxVDL(QStringLiteral("Merivane could not be launched as the internal resource \"") +
                                         ShownEntry(line) +
                                         QStringLiteral("\" was missing or could not be read.\n\n") + kDamaged,
                                     false, true);
            return false;
        }
    }
    return true;
}

bool StandardInitialize(StartupSystem& system, bool requireQuickTime, bool keepHelpMenuItem) {
    CorePreferences::Load();
    // What the last run could not tell before it ended.
    Framework::PlayerNotice::ShowKept();
    if (GlobalMethods::DebuggingEnabledVDL())
        Framework::SystemLog::Write(QStringLiteral("Debugging Enabled: ") + GlobalMethods::GetBundleName());
    // Exactly 100,000,000 bytes is enough; one byte less refuses.
    if (system.FreeBytes() < kMinimumFreeBytes) {
        return Refuse(QStringLiteral("Failed to launch: Insufficient boot volume free disk space!"),
                      QStringLiteral("A minium of 100 MB of free hard drive space is required on the startup disk \"") +
                          system.VolumeName() + QStringLiteral("\" to use Merivane."),
                      QStringLiteral("Please free up disk space and try again."));
    }
    // A reference to the stored pointer, so the assignment hands the timer to StartupState and
    // deletes one left by an earlier call. The maker may answer null, and then no timer runs.
    std::unique_ptr<QTimer>& timer = Framework::ProcessState::Get<StartupState>().tmrWebNoticeCheck;
    timer = system.MakeWebNoticeTimer();
    if (timer) {
        timer->setInterval(TimerWebNoticeCheck::kPeriod);
        timer->setSingleShot(false);
        timer->start();
    }
    Hide("EditSpecialCharactersCarbon");
    if (!keepHelpMenuItem) {
        Hide("HelpHelp");
        Hide("OfficialHelpDivider");
    }
    // No program here needs QuickTime; the test is never asked for.
    Q_UNUSED(requireQuickTime);
    const QString executable = system.ExecutableFile();
    if (executable.isEmpty() || !QFileInfo::exists(executable)) {
        // One sentence serves as both the log line and the headline of the box.
        const QString line =
            QStringLiteral("This application was unable to find the executable file from where it was launched.");
        return Refuse(line, line,
                      QStringLiteral("Please report this error to Vandrel Software along with details about the "
                                     "installation of this application."));
    }
    if (!system.BuildDate().isValid()) {
        const QString line = QStringLiteral("Unable to determine build date for this application.");
        return Refuse(line, line, QStringLiteral("Please redownload this program."));
    }
    if (!CoreSettings::CompletedInitialSetup.Get()) {
        system.ShowInitialSetup();
        // Read again because the assistant reports its outcome only through this setting. Still
        // false means the player left early: the start ends without a message, and the flag
        // records why.
        if (!CoreSettings::CompletedInitialSetup.Get()) {
            Framework::ProcessState::Get<StartupState>().setupLeftUnfinished = true;
            return false;
        }
    }
    if (CoreSettings::ShowUnsupportedWarning.Get() && !GlobalMethods::IsSupportedOnOS())
        system.ShowSuggestUpgrade();
    // Linux programs ship no updater framework: the plain check serves.
    SetupSparkle();
    // Reached only when no check above has refused, so a refused start gets neither this event nor
    // the crash log offer.
    App::Current()->EventLoadedPrefs();
    system.CrashLogCheck();
    return true;
}

void Finalize() {
    // False marks a check the user did not ask for; the Help menu's command passes true.
    if (CoreSettings::CheckUpdatesAtStartup.Get()) GlobalMethods::ShowCheckForUpdates(false);
    GlobalMethods::AskToRate();
    GlobalMethods::CheckForWebNotices();
}

bool SparkleLoaded() { return false; }

bool SetupLeftUnfinished() {
    // Exists is asked first so that the question alone does not create the state; with no state,
    // the answer is false.
    return Framework::ProcessState::Exists<StartupState>() &&
           Framework::ProcessState::Get<StartupState>().setupLeftUnfinished;
}

} // namespace Startup
