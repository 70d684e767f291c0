#include "Random.h"

#include <utility>

namespace Framework {

Random::Random() {
    std::random_device device;
    std::seed_seq seeds{device(), device(), device(), device()};
    mEngine.seed(seeds);
}

std::int32_t Random::InRange(std::int32_t low, std::int32_t high) {
    if (low > high) std::swap(low, high);
    return std::uniform_int_distribution<std::int32_t>(low, high)(mEngine);
}

} // namespace Framework
