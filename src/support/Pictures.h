#pragma once
// The picture constants: one accessor per shipped picture of the support
// folder's "Pictures" folder. A picture is read on its first use and the same
// object handed out from then on; a file that could not be read gives nullptr
// and is looked for again at the next call, but read again only once it has
// changed. The first failure of each picture is logged, and the player is
// told (Framework::PlayerNotice) which pictures cannot be shown, once each,
// when the event loop next turns. Main thread only.
#include <QString>
#include <span>

#include "platform/graphics/Picture.h"

// X(accessor, file name): a double-resolution accessor ends in "2x" and its
// file in "@2x".
#define MERIVANE_PICTURES(X) \
    X(picGameMainScreen, "picGameMainScreen.png") \
    X(picObjectBackdrop, "picObjectBackdrop.png") \
    X(picObjectGift, "picObjectGift.png") \
    X(picObjectLevelIndicator, "picObjectLevelIndicator.png") \
    X(picObjectLevelTitle, "picObjectLevelTitle.png") \
    X(picObjectLife1, "picObjectLife1.png") \
    X(picObjectLife2, "picObjectLife2.png") \
    X(picObjectLife3, "picObjectLife3.png") \
    X(picObjectLife4, "picObjectLife4.png") \
    X(picObjectLife5, "picObjectLife5.png") \
    X(picObjectLifeMore, "picObjectLifeMore.png") \
    X(picAppIcon, "picAppIcon.png") \
    X(picAppIcon2x, "picAppIcon@2x.png") \
    X(picAppIcon_384x384, "picAppIcon_384x384.png") \
    X(picAppIcon_384x3842x, "picAppIcon_384x384@2x.png") \
    X(picCarBlack, "picCarBlack.png") \
    X(picCarBlue, "picCarBlue.png") \
    X(picCarCop, "picCarCop.png") \
    X(picCarRed, "picCarRed.png") \
    X(picCarTaxi, "picCarTaxi.png") \
    X(picDozer1, "picDozer1.png") \
    X(picDozer2, "picDozer2.png") \
    X(picDozer3, "picDozer3.png") \
    X(picDozer4, "picDozer4.png") \
    X(picFlyingBoot1, "picFlyingBoot1.png") \
    X(picFlyingBoot2, "picFlyingBoot2.png") \
    X(picFlyingBoot3, "picFlyingBoot3.png") \
    X(picFlyingCaneEast, "picFlyingCaneEast.png") \
    X(picFlyingCaneNorth, "picFlyingCaneNorth.png") \
    X(picFlyingCaneSouth, "picFlyingCaneSouth.png") \
    X(picFlyingCaneWest, "picFlyingCaneWest.png") \
    X(picFlyingTree, "picFlyingTree.png") \
    X(picVedoCollider, "picVedoCollider.png") \
    X(picVedoDead, "picVedoDead.png") \
    X(picVedoUp, "picVedoUp.png") \
    X(picGingerbreadMan, "picGingerbreadMan.png") \
    X(picOceanFrame1, "picOceanFrame1.png") \
    X(picOceanFrame2, "picOceanFrame2.png") \
    X(picOceanFrame3, "picOceanFrame3.png") \
    X(picTruckGreen, "picTruckGreen.png") \
    X(picTruckOrange, "picTruckOrange.png") \
    X(picTruckRed, "picTruckRed.png") \
    X(picTruckYellow, "picTruckYellow.png") \
    X(picVanAmbulance, "picVanAmbulance.png") \
    X(picVanDarkRed, "picVanDarkRed.png") \
    X(picVanFire, "picVanFire.png") \
    X(picVanPurple, "picVanPurple.png") \
    X(picVanSWAT, "picVanSWAT.png") \
    X(picToolbarGeneral, "picToolbarGeneral.png") \
    X(picToolbarGeneral2x, "picToolbarGeneral@2x.png") \
    X(picToolbarSoftwareUpdate, "picToolbarSoftwareUpdate.png") \
    X(picToolbarSoftwareUpdate2x, "picToolbarSoftwareUpdate@2x.png") \
    X(picReportABug, "picReportABug.png") \
    X(picReportABug2x, "picReportABug@2x.png") \
    X(picSmile128, "picSmile128.png") \
    X(picSmile1282x, "picSmile128@2x.png") \
    X(picToolbarDebug, "picToolbarDebug.png") \
    X(picToolbarDebug2x, "picToolbarDebug@2x.png") \
    X(picSetupActive, "picSetupActive.png") \
    X(picSetupActive2x, "picSetupActive@2x.tiff") \
    X(picSetupFinished, "picSetupFinished.png") \
    X(picSetupFinished2x, "picSetupFinished@2x.tiff") \
    X(picSetupFinishedNot, "picSetupFinishedNot.tiff") \
    X(picSetupFinishedNot2x, "picSetupFinishedNot@2x.tiff") \
    X(picBorderlessResizer, "picBorderlessResizer.png") \
    X(picBorderlessResizer2x, "picBorderlessResizer@2x.png")

namespace Pictures {

#define MERIVANE_DECLARE_PICTURE(name, file) Framework::PicturePtr name();
MERIVANE_PICTURES(MERIVANE_DECLARE_PICTURE)
#undef MERIVANE_DECLARE_PICTURE

struct Entry {
    const char* name;
    const char* file;
    Framework::PicturePtr (*accessor)();
};
// Every constant, in one list.
std::span<const Entry> All();

// The first folder the pictures are looked for in: the "Pictures" folder of
// the support folders (FolderItemExtension::GetLocalSupportFile); a picture
// missing from it is looked for in the next support folder's.
QString Folder();

} // namespace Pictures
