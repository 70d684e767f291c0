#pragma once
// Scaling framework pictures and drawing picture pairs.
#include <cstdint>
#include <memory>

#include "platform/graphics/Picture.h"
#include "support/PictureVDL.h"

class QPainter;

namespace GlobalImages {

// The picture scaled to fit width by height, keeping its proportions: the
// scale is the smaller of the two ratios (each side of the picture taken as
// at least 1), each scaled side at least 1 pixel; without enlarge a target
// at least as large as the picture both ways keeps the picture's size. The
// result is the size of the target box with fillTarget, else the size of
// the scaled picture, with the scaled picture at its top-left corner or, with
// center, in its middle; the rest is white, or transparent when the picture
// has a mask, which is scaled along with it. smooth scales with filtering.
// The picture itself when the target is its own size; nullptr for no
// picture or when scaling fails. unused and unusedFlag are not read.
Framework::PicturePtr ScaleVDL(const Framework::PicturePtr& picture, std::int32_t width, std::int32_t height,
                               std::int32_t unused, bool enlarge, bool center, bool fillTarget, bool unusedFlag,
                               bool smooth);

// Draws the pair's Pic2x when scale is 2, else its Pic, whole, at (x, y)
// and as large as its pixel size divided by the scale (a scale below 1
// counts as 1). Nothing when the pair or the member is absent. No painter:
// Framework::NilObjectException.
void DrawPictureVDL(QPainter* g, const PictureVDL* pair, std::int32_t x, std::int32_t y, std::int32_t scale);

// The faded look of a disabled picture: every colour moved towards white,
// by 220/255 of the way with lighter, else by 150/255; the same size and
// the same mask. No picture: Framework::NilObjectException.
Framework::PicturePtr MakeDisabledVDL(const Framework::PicturePtr& picture, bool lighter);

// A source for a picture pair: the disabled look of what the given source
// gives, made when first asked for; nothing when that picture is missing.
PictureVDL::Source MakeDisabledSourceVDL(PictureVDL::Source picture, bool lighter);

} // namespace GlobalImages
