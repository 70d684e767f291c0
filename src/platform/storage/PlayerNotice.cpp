#include "PlayerNotice.h"

#include "platform/app/ProcessState.h"

namespace Framework::PlayerNotice {
namespace {

struct NoticeState {
    Handler handler;
};

NoticeState& S() { return ProcessState::Get<NoticeState>(); }

} // namespace

void SetHandler(Handler handler) { S().handler = std::move(handler); }

void Show(const QString& message) {
    // A copy: the handler may replace itself while it runs.
    if (const Handler handler = S().handler) handler(message);
}

} // namespace Framework::PlayerNotice
