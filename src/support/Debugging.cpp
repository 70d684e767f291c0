#include "GlobalMethods.h"
#include "platform/SystemLog.h"

namespace GlobalMethods {
namespace {

// A plain pointer, so it is set before any dynamic initialisation reads it.
constinit BoolPreferenceReader gReader = nullptr;

} // namespace

void SetBoolPreferenceReader(BoolPreferenceReader reader) { gReader = reader; }

bool DebuggingEnabledVDL() { return gReader && gReader(QStringLiteral("ShowDebugMenu")); }

bool DebugLogIfEnabled(const QString& line) {
    if (!DebuggingEnabledVDL()) return false;
    Framework::SystemLog::Write(line);
    return true;
}

} // namespace GlobalMethods
