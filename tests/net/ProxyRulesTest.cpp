// The proxy rules the socket and the proxy fields of the preferences share:
// a port is usable from 1 to 65535 alike as a stored number and as typed
// digits, since Qt would cut a larger one to 16 bits.
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

#include "net/ProxyRules.h"

namespace {

TEST(ProxyRules, APortIsUsableFromOneTo65535) {
    const struct {
        const char* text;
        std::int64_t port;
        bool usable;
    } cases[] = {
        {"0", 0, false},          {"1", 1, true},           {"80", 80, true},
        {"08080", 8080, true},    {"65535", 65535, true},   {"65536", 65536, false},
        {"70000", 70000, false},  {"999999", 999999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProxyRules::IsUsablePort(c.port), c.usable);
        EXPECT_EQ(ProxyRules::PortProblem(QString::fromLatin1(c.text)).isEmpty(), c.usable);
    }
    EXPECT_FALSE(ProxyRules::IsUsablePort(-1));
    EXPECT_FALSE(ProxyRules::IsUsablePort(INT64_C(1) << 32 | 80)) << "not cut to its low bits";
}

TEST(ProxyRules, AnEmptyFieldIsNoProblem) {
    EXPECT_TRUE(ProxyRules::AddressProblem(QString()).isEmpty());
    EXPECT_TRUE(ProxyRules::PortProblem(QString()).isEmpty());
}

} // namespace
