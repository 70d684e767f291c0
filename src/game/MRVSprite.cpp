/*
 * Chooses the pictures of vehicles, flying objects and the sea, first by a random draw and then by
 * stepping through a cycle. MRVType selects the list, and both ways end in ShowPicture, which also
 * handles orientation and the collision mask. MRVCurrentFrame links them: a draw can set it, and
 * the next animation step reads and advances it. Event_NextFrame runs the steps whenever the tick
 * gate has passed.
 */
#include "MRVSprite.h"

#include "support/Pictures.h"

namespace {

using List = std::vector<PlayField::PictureConstant>;

// Random picks, in the order the pick numbers them.
const List& BlowerList() {
    static const List l{Pictures::picDozer1, Pictures::picDozer2, Pictures::picDozer3, Pictures::picDozer4};
    return l;
}
const List& CarList() {
    static const List l{Pictures::picCarBlack, Pictures::picCarBlue,      Pictures::picCarCop,     Pictures::picCarRed,     Pictures::picCarTaxi,
                        Pictures::picVanAmbulance, Pictures::picVanDarkRed, Pictures::picVanFire, Pictures::picVanPurple, Pictures::picVanSWAT};
    return l;
}
const List& TruckList() {
    static const List l{Pictures::picTruckGreen, Pictures::picTruckOrange, Pictures::picTruckRed, Pictures::picTruckYellow};
    return l;
}
const List& CaneList() {
    static const List l{Pictures::picFlyingCaneEast, Pictures::picFlyingCaneNorth, Pictures::picFlyingCaneSouth, Pictures::picFlyingCaneWest};
    return l;
}
const List& MiscList() {
    static const List l{Pictures::picFlyingTree, Pictures::picGingerbreadMan};
    return l;
}
const List& BootList() {
    static const List l{Pictures::picFlyingBoot1, Pictures::picFlyingBoot2, Pictures::picFlyingBoot3};
    return l;
}
const List& SeaList() {
    static const List l{Pictures::picOceanFrame1, Pictures::picOceanFrame2, Pictures::picOceanFrame3};
    return l;
}

// Animation cycles: the picture shown at frame f; the frame then becomes f + 1.
const List& BlowerCycle() {
    // Shifted one place against BlowerList: a draw of 2 shows picDozer2 and sets frame 1, and
    // entry 1 here is picDozer3, so the animation goes on from the drawn picture.
    static const List l{Pictures::picDozer2, Pictures::picDozer3, Pictures::picDozer4, Pictures::picDozer1};
    return l;
}
const List& CaneCycle() {
    // Not in CaneList's order. From frame 0, where AssignRandomFlyingType leaves the sprite, the
    // first step shows East whatever was drawn.
    static const List l{Pictures::picFlyingCaneEast, Pictures::picFlyingCaneSouth, Pictures::picFlyingCaneWest, Pictures::picFlyingCaneNorth};
    return l;
}
const List& BootCycle() {
    static const List l{Pictures::picFlyingBoot2, Pictures::picFlyingBoot3, Pictures::picFlyingBoot1};
    return l;
}
const List& SeaCycle() {
    static const List l{Pictures::picOceanFrame2, Pictures::picOceanFrame3, Pictures::picOceanFrame1};
    return l;
}

// The five-decimal half turn the vehicles use.
constexpr float kHalfTurn = 3.14159f;

} // namespace

MRVSprite::MRVSprite(std::shared_ptr<const PlayField::Services> services) : mServices(std::move(services)) {}

void MRVSprite::ShowPicture(const Framework::PicturePtr& picture, bool orientation, bool mask) {
    // A picture that could not be loaded leaves the sprite as it was: the
    // game goes on without it.
    if (picture) SetImage(picture);
    // Only direction 0 is turned; 1 and -1 both stay upright.
    if (orientation) SetOrientation(MRVDirection != 0 ? 0.0f : kHalfTurn);
    // A sprite that already has a mask keeps it, so later animation steps do not replace its
    // collision shape.
    if (mask && picture && !CollisionMask()) SetCollisionMask(picture->Mask(true));
}

void MRVSprite::ShowRandomOf(const List& list, bool setFrame, bool orientation, bool mask) {
    const auto n = static_cast<std::int32_t>(list.size());
    // The draw counts from 1: with four entries, a 3 picks index 2 and, when asked, sets frame 2.
    const std::int32_t drawn = mServices->chance->InRange(1, n);
    const Framework::PicturePtr picture = mServices->Picture(list[static_cast<size_t>(drawn - 1)]);
    if (setFrame) MRVCurrentFrame = drawn - 1;
    ShowPicture(picture, orientation, mask);
}

void MRVSprite::ShowNextOf(const List& cycle, bool orientation, bool mask) {
    const auto n = static_cast<std::int32_t>(cycle.size());
    // The frame is a public field and may not fit this cycle: a 3 in the three-picture boot cycle
    // is read as 0.
    const std::int32_t frame = (MRVCurrentFrame >= 0 && MRVCurrentFrame < n) ? MRVCurrentFrame : 0;
    const Framework::PicturePtr picture = mServices->Picture(cycle[static_cast<size_t>(frame)]);
    MRVCurrentFrame = (frame + 1) % n;
    ShowPicture(picture, orientation, mask);
}

void MRVSprite::AssignImage() {
    switch (MRVType) {
    case kBlower: ShowRandomOf(BlowerList(), true, true, true); break;
    case kCar: ShowRandomOf(CarList(), false, true, true); break;
    case kTruck: ShowRandomOf(TruckList(), false, true, true); break;
    case kFlyingCane: ShowRandomOf(CaneList(), true, false, true); break;
    case kFlyingMisc: ShowRandomOf(MiscList(), true, false, true); break;
    case kFlyingBoot: ShowRandomOf(BootList(), true, false, true); break;
    case kSea: ShowRandomOf(SeaList(), true, false, false); break;
    default: break;
    }
}

void MRVSprite::AssignRandomFlyingType() {
    switch (mServices->chance->InRange(1, 3)) {
    case 1:
        MRVType = kFlyingBoot;
        ShowRandomOf(BootList(), true, false, true);
        break;
    case 2:
        MRVType = kFlyingCane;
        ShowRandomOf(CaneList(), true, false, true);
        break;
    default:
        MRVType = kFlyingMisc;
        ShowRandomOf(MiscList(), true, false, true);
        break;
    }
    // Replaces the frame set by the draw, so a new flyer enters its cycle at entry 0 whichever
    // kind it became.
    MRVCurrentFrame = 0;
}

void MRVSprite::Event_NextFrame(double elapsed) {
    if (static_cast<double>(mServices->Ticks()) >= dNextAniChngTicks) {
        // Stays 0 for cars and trucks, which have no cycle; their gate is then left alone.
        double step = 0;
        switch (MRVType) {
        case kBlower:
            ShowNextOf(BlowerCycle(), true, true);
            step = 30;
            break;
        case kFlyingCane:
            ShowNextOf(CaneCycle(), false, true);
            step = 20;
            break;
        case kFlyingBoot:
            ShowNextOf(BootCycle(), false, true);
            step = 20;
            break;
        case kFlyingMisc: step = 20; break; // its step shows no change
        case kSea:
            ShowNextOf(SeaCycle(), false, false);
            step = 60;
            break;
        default: break;
        }
        // Counted from now, not from the missed gate: a blower step due at tick 100 but shown at
        // 107 puts the next one at 137, with no catching up.
        if (step > 0) dNextAniChngTicks = static_cast<double>(mServices->Ticks()) + step;
    }
    // Raised on each frame, whether or not a picture step was due.
    if (OnNextFrame) OnNextFrame(elapsed);
}
