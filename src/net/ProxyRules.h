#pragma once
// What a proxy must be for a request to go through it. The socket checks
// the stored port before each request; the proxy fields of the preferences
// refuse to store a text a request could not use.
#include <QString>
#include <cstdint>

namespace ProxyRules {

// Whether a request can reach a proxy on the port: 1 to 65535. Qt keeps
// only 16 bits of a proxy's port, so a larger one would quietly become
// another port.
bool IsUsablePort(std::int64_t port);

// Why the text cannot be stored as the proxy's address or port, or "" when
// it can (an empty text can: it removes the key). An address is a host name
// (in any script) or an IP address, nothing more; a port is its digits.
QString AddressProblem(const QString& text);
QString PortProblem(const QString& text);

} // namespace ProxyRules
