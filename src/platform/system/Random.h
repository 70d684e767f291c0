#pragma once
// The framework's random-number generator. A new one is seeded
// unpredictably; setting a seed makes its sequence repeatable.
#include <cstdint>
#include <random>

namespace Framework {

class Random {
public:
    Random();
    explicit Random(std::uint32_t seed) { Seed(seed); }

    // Restarts the sequence; the same seed gives the same numbers.
    void Seed(std::uint32_t seed) { mEngine.seed(seed); }

    // A uniformly drawn integer from low to high, both included. Bounds
    // given the wrong way round are taken in order, so no range is empty.
    std::int32_t InRange(std::int32_t low, std::int32_t high);

private:
    std::mt19937 mEngine;
};

} // namespace Framework
