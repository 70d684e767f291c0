/*
 * Settles a pair of pictures on demand. Both accessors go through Settled, which asks Given for
 * the member's own picture and, failing that, scales what Given returns for the other one. The
 * constructor fills in the pictures at once, while FromSources leaves Given a function to call.
 */
#include "PictureVDL.h"

#include "support/GlobalImages.h"

PictureVDL::PictureVDL(Framework::PicturePtr pic, Framework::PicturePtr pic2x) {
    mPic.given = std::move(pic);
    mPic.read = true;
    mPic2x.given = std::move(pic2x);
    mPic2x.read = true;
}

std::shared_ptr<PictureVDL> PictureVDL::FromSources(Source pic, Source pic2x) {
    std::shared_ptr<PictureVDL> pair(new PictureVDL);
    pair->mPic.source = std::move(pic);
    pair->mPic2x.source = std::move(pic2x);
    return pair;
}

// Calls the source at most once, even when it gives nothing, then drops it along with whatever it
// captured. Should the source throw, read stays false and the next call tries again.
const Framework::PicturePtr& PictureVDL::Given(Member& member) const {
    if (!member.read) {
        if (member.source) member.given = member.source();
        member.source = nullptr;
        member.read = true;
    }
    return member.given;
}

const Framework::PicturePtr& PictureVDL::Settled(Member& member, Member& other, bool doubling) const {
    if (member.settled) return member.picture;
    member.picture = Given(member);
    // Settled before the other member is looked at; a missing member is made
    // from the other's given picture only, never from one made from itself.
    member.settled = true;
    if (member.picture) return member.picture;
    if (const Framework::PicturePtr& from = Given(other)) {
        // Halves are cut to whole pixels: a 65 x 33 Pic2x gives a box of 32 x 16.
        member.picture = doubling ? GlobalImages::ScaleVDL(from, from->Width() * 2, from->Height() * 2, 0, true, false,
                                                           false, false, true)
                                  : GlobalImages::ScaleVDL(from, std::int32_t(from->Width() / 2.0),
                                                           std::int32_t(from->Height() / 2.0), 0, false, false, false,
                                                           false, true);
    }
    return member.picture;
}

const Framework::PicturePtr& PictureVDL::Pic() const { return Settled(mPic, mPic2x, false); }

const Framework::PicturePtr& PictureVDL::Pic2x() const { return Settled(mPic2x, mPic, true); }
