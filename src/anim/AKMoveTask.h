#pragma once
// A task that moves and resizes a window or a control from its bounds when
// the task starts to NewRect, over Duration seconds, along the easing curve
// EasingMethod (AKEasing::getEaseValue). Its final frame puts the item on
// NewRect itself.
#include <QWidget>
#include <cstdint>

#include "anim/AKCore.h"
#include "anim/AKTask.h"

class AKMoveTask : public AKTask {
public:
    // Targets the item's bounds now; Duration and EasingMethod 0. A nil
    // item raises Framework::NilObjectException.
    explicit AKMoveTask(QWidget* item);
    AKMoveTask(QWidget* item, const AKCore::AKRect& newRect, double duration, std::int32_t easingMethod);

    bool HasCompleted() const override;
    void Perform(bool isFinal) override;

    // The item's bounds now; four zeros for an item that is neither a
    // window nor a control (or is gone).
    virtual AKCore::AKRect GetCurrentRect() const;
    // The item's bounds when the task started; four zeros until then.
    virtual AKCore::AKRect OriginalRect() const;
    // NewRect minus OriginalRect, field by field, in 32-bit arithmetic.
    virtual AKCore::AKRect Delta() const;
    // Sets the bounds of a window or control; leaves any other item alone.
    virtual void SetRectNow(const AKCore::AKRect& rect);

    // Seconds.
    double Duration = 0;
    std::int32_t EasingMethod = 0;
    AKCore::AKRect NewRect;

protected:
    void Event_Started() override;

private:
    AKCore::AKRect pStartRect;
};
