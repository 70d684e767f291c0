#include "GlobalMethods.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextConversion.h"
#include "prefs/CorePreferences.h"

namespace GlobalMethods {
namespace {

struct RandomState {
    std::shared_ptr<Framework::Random> generator;
};

std::shared_ptr<Framework::Random>& Generator() { return Framework::ProcessState::Get<RandomState>().generator; }

} // namespace

bool CBool(const QVariant& value) { return Framework::VariantTruth(value); }

// --- The shared random generator ---

Framework::Random& MasterRandom() {
    return *Framework::RequireObject(Generator(), "GlobalMethods.MasterRandom is not made yet");
}

void SetMasterRandom(std::shared_ptr<Framework::Random> generator) { Generator() = std::move(generator); }

// --- Debugging ---

bool DebuggingEnabledVDL() { return CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowDebugMenu")); }

bool DebugLogIfEnabled(const QString& line) {
    if (!DebuggingEnabledVDL()) return false;
    Framework::SystemLog::Write(line);
    return true;
}

// --- The application's windows ---

std::int32_t GetMenuBarHeight() { return 0; }

void BringAllWindowsToFront() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        const bool ordinary = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
        if (ordinary && w->isVisible() && !w->isMinimized()) windows.append(w);
    }
    if (windows.isEmpty()) return;
    QWidget* front = QApplication::activeWindow();
    if (!windows.contains(front)) front = windows.last();
    for (QWidget* w : windows) {
        if (w != front) w->raise();
    }
    front->raise();
    front->activateWindow();
}

} // namespace GlobalMethods
