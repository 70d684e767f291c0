#pragma once
// The product's own texts, as the About window shows them.
namespace ProductInfo {

inline constexpr char kProductName[] = "Merivane";
inline constexpr char kProductDescription[] =
    "Hop the frog home for the holidays, across five lanes of winter traffic and a freezing sea, to the gift "
    "waiting in the snow.";
// "[THIS_YEAR]" stands for the year the About window is opened; lines are
// separated by carriage returns.
inline constexpr char kCopyrightTemplate[] = "Copyright \u00a9 2026-[THIS_YEAR] the Merivane authors.\rAll rights reserved.";

} // namespace ProductInfo
