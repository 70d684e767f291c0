#pragma once
// One picture in two resolutions: Pic for ordinary screens and Pic2x, twice
// as wide and high, for double-resolution ones. Whoever has only one of the
// two makes the pair with the other absent, and the pair scales the one
// given to make it. A pair does not change once made.
//
// Each member is settled on first use and kept: a picture file handed in as
// a source is read only when its member is asked for, and a missing member
// is scaled only then, so a screen that never shows the double-resolution
// picture never reads or makes it.
#include <functional>
#include <memory>

#include "platform/graphics/Picture.h"

class PictureVDL {
public:
    using Source = std::function<Framework::PicturePtr()>;

    // Keeps the pictures given as they are; makes a missing one from the
    // other by smooth scaling: Pic2x at twice Pic's size, or Pic fitted
    // (keeping its proportions) into half Pic2x's size, the halves rounded
    // down. Both absent: the pair stays empty.
    PictureVDL(Framework::PicturePtr pic, Framework::PicturePtr pic2x);
    // The same, each picture read from its source when first needed (an
    // empty source, or one that gives nothing, counts as absent).
    static std::shared_ptr<PictureVDL> FromSources(Source pic, Source pic2x);
    virtual ~PictureVDL() = default;

    const Framework::PicturePtr& Pic() const;
    const Framework::PicturePtr& Pic2x() const;

private:
    PictureVDL() = default;

    struct Member {
        Source source;
        Framework::PicturePtr given;
        Framework::PicturePtr picture;
        bool read = false;    // given is known
        bool settled = false; // picture is final
    };
    const Framework::PicturePtr& Given(Member& member) const;
    const Framework::PicturePtr& Settled(Member& member, Member& other, bool doubling) const;

    mutable Member mPic;
    mutable Member mPic2x;
};

using PictureVDLPtr = std::shared_ptr<PictureVDL>;
