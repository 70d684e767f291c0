#pragma once
// The product's own texts, as the About window shows them.
namespace ProductInfo {

inline constexpr char kProductName[] = "Merivane";
inline constexpr char kProductDescription[] =
    "Hop the frog home for the holidays, across five lanes of winter traffic and a freezing sea, to the gift "
    "waiting in the snow.";
// "[THIS_YEAR]" stands for the year the About window is opened; lines are
// separated by carriage returns. The holder and the licences are those of
// LICENSE.
inline constexpr char kCopyrightTemplate[] =
    "Copyright \u00a9 2026-[THIS_YEAR] Vandrel Software\rCode GPL-3.0-or-later, art CC BY-SA 4.0";

} // namespace ProductInfo
