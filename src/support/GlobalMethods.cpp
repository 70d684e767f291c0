#include "GlobalMethods.h"

#include <QString>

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

} // namespace GlobalMethods
