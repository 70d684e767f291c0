#pragma once
// One picture in two resolutions: Pic for ordinary screens and Pic2x, twice
// as wide and high, for double-resolution ones. Whoever has only one of the
// two makes the pair with the other absent, and the pair scales the one
// given to make it. A pair does not change once made.
#include <memory>

#include "platform/graphics/Picture.h"

class PictureVDL {
public:
    // Keeps the pictures given as they are; makes a missing one from the
    // other by smooth scaling: Pic2x at twice Pic's size, or Pic fitted
    // (keeping its proportions) into half Pic2x's size, the halves rounded
    // down. Both absent: the pair stays empty.
    PictureVDL(Framework::PicturePtr pic, Framework::PicturePtr pic2x);
    virtual ~PictureVDL() = default;

    Framework::PicturePtr Pic;
    Framework::PicturePtr Pic2x;

private:
    PictureVDL() = default;
};

using PictureVDLPtr = std::shared_ptr<PictureVDL>;
