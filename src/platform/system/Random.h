#pragma once
// The framework's random-number generator, and the system's source of
// unpredictable bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>

namespace Framework {

// Fills the buffer with unpredictable bytes; false when it cannot.
using RandomBytes = std::function<bool(unsigned char* buffer, std::size_t size)>;
// The system's random source (getrandom(2), /dev/urandom where that is
// missing). Independent of every seeded generator of the program.
bool SystemRandomBytes(unsigned char* buffer, std::size_t size);

// A new generator is seeded unpredictably; setting a seed makes its sequence
// repeatable.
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
