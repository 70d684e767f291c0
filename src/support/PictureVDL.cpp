#include "PictureVDL.h"

#include "support/GlobalImages.h"

PictureVDL::PictureVDL(Framework::PicturePtr pic, Framework::PicturePtr pic2x)
    : Pic(std::move(pic)), Pic2x(std::move(pic2x)) {
    if (!Pic && !Pic2x) return;
    if (!Pic)
        Pic = GlobalImages::ScaleVDL(Pic2x, std::int32_t(Pic2x->Width() / 2.0), std::int32_t(Pic2x->Height() / 2.0), 0,
                                     false, false, false, false, true);
    if (Pic && !Pic2x)
        Pic2x = GlobalImages::ScaleVDL(Pic, Pic->Width() * 2, Pic->Height() * 2, 0, true, false, false, false, true);
}
