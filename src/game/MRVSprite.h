#pragma once
// A moving or animated object of the play field: a road vehicle, a flying
// object or the sea strip. It knows its kind, its animation frame, its
// direction, its start position and two time gates, and picks its own
// pictures; the play field moves it.
#include <functional>
#include <vector>

#include "game/PlayFieldServices.h"
#include "sprites/RBGLSprite.h"

class MRVSprite : public RBGLSprites::RBGLSprite {
public:
    // Chance, pictures and ticks come from the services; the program's own
    // unless a test hands in others.
    explicit MRVSprite(std::shared_ptr<const PlayField::Services> services = PlayField::ProgramServices());

    // Kinds.
    static constexpr std::int32_t kBlower = 1;
    static constexpr std::int32_t kCar = 2;
    static constexpr std::int32_t kTruck = 3;
    static constexpr std::int32_t kFlyingCane = 4;
    static constexpr std::int32_t kFlyingMisc = 5;
    static constexpr std::int32_t kFlyingBoot = 6;
    static constexpr std::int32_t kSea = 7;

    std::int32_t MRVType = 0;
    // Ticks at or after which the next animation step may show.
    double dNextAniChngTicks = 0;
    std::int32_t MRVCurrentFrame = 0;
    // Vehicles: 1 right, 0 left (drawn turned); flyers: 1 up, 0 down, -1 parked.
    std::int32_t MRVDirection = 0;
    std::int32_t iInitialX = 0;
    std::int32_t iInitialY = 0;
    // Microseconds at or after which the object may move again.
    double dNextMoveMicSec = 0;

    // A random picture of the sprite's kind.
    virtual void AssignImage();
    // A new random flying kind with a picture of it, at frame 0.
    virtual void AssignRandomFlyingType();
    virtual void Event_NextFrame(double elapsed);

    // The class's own NextFrame event, raised at the end of each frame.
    std::function<void(double)> OnNextFrame;

    bool IsFlying() const { return MRVType == kFlyingCane || MRVType == kFlyingMisc || MRVType == kFlyingBoot; }

protected:
    void NextFrame(double elapsed) override { Event_NextFrame(elapsed); }

private:
    // One routine of the picture family: show the picture, optionally set the
    // frame, the vehicle orientation and the first collision mask.
    void ShowPicture(const Framework::PicturePtr& picture, bool orientation, bool mask);
    // A random entry of the list; sets the frame from the draw when asked.
    void ShowRandomOf(const std::vector<PlayField::PictureConstant>& list, bool setFrame, bool orientation,
                      bool mask);
    // The picture of the cycle for the current frame, and the frame after it.
    void ShowNextOf(const std::vector<PlayField::PictureConstant>& cycle, bool orientation, bool mask);

    std::shared_ptr<const PlayField::Services> mServices;
};
