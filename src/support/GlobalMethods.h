#pragma once
// Program-wide helpers.
#include <QVariant>

namespace GlobalMethods {

// A value's truth: the texts "", "false", "no" and "off" (in any case) are
// false; a number, or a text that spells one, is true when it is not zero;
// anything else is true. Never fails.
bool CBool(const QVariant& value);

} // namespace GlobalMethods
