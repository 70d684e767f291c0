/*
 * Keeps the shared random generator in a function-local static that starts empty, so asking for it
 * before SetMasterRandom has installed one throws.
 */
#include "GlobalMethods.h"
#include "platform/Exceptions.h"

namespace GlobalMethods {
namespace {

std::shared_ptr<Framework::Random>& Generator() {
    static std::shared_ptr<Framework::Random> generator;
    return generator;
}

} // namespace

Framework::Random& MasterRandom() {
    return *Framework::RequireObject(Generator(), "GlobalMethods.MasterRandom is not made yet");
}

void SetMasterRandom(std::shared_ptr<Framework::Random> generator) { Generator() = std::move(generator); }

} // namespace GlobalMethods
