#pragma once
// The texts shown for the error codes of the network socket.
#include <QString>
#include <cstdint>

namespace ErrorCodeHandler {

// The message for the code: a headline naming the error and its code, a
// blank line and an explanation; "" for the codes 101, 102 and 104, which
// have no text. Never fails.
QString GetSocketErrorMsg(std::int32_t code);

} // namespace ErrorCodeHandler
