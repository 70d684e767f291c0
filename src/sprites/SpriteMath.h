#pragma once
// Float-to-integer conversions of the sprite engine: the fraction is dropped,
// and values outside 32 bits (or NaN), undefined as a plain cast, stop at the
// nearest end (NaN gives 0).
#include <cmath>
#include <cstdint>
#include <limits>

namespace RBGLSprites {

inline std::int32_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

} // namespace RBGLSprites
