#include "AKMoveTask.h"

#include <cmath>
#include <optional>

#include "anim/AKEasing.h"

namespace {

// 32-bit arithmetic that wraps as the framework's integers do, rather than
// overflowing.
std::int32_t Minus(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The eased value to the nearest integer; none when it is no number or lies
// outside 32 bits, where a conversion would be undefined.
std::optional<std::int32_t> ToInt32(double value) {
    const double r = std::round(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

} // namespace

AKMoveTask::AKMoveTask(QWidget* item) {
    SetItem(item);
    NewRect = AKCore::AKBounds(item);
}

AKMoveTask::AKMoveTask(QWidget* item, const AKCore::AKRect& newRect, double duration, std::int32_t easingMethod) {
    SetItem(item);
    NewRect = newRect;
    Duration = duration;
    EasingMethod = easingMethod;
}

void AKMoveTask::Event_Started() { pStartRect = GetCurrentRect(); }

bool AKMoveTask::HasCompleted() const { return RunTime() >= Duration * 1000000; }

void AKMoveTask::Perform(bool isFinal) {
    if (isFinal) {
        SetRectNow(NewRect);
        return;
    }
    const AKCore::AKRect start = OriginalRect();
    const AKCore::AKRect change = Delta();
    // A field whose eased value cannot be used (a zero duration, a curve
    // past its end) stays where the item has it; the final frame still
    // puts the item on the target.
    std::optional<AKCore::AKRect> current;
    auto eased = [&](std::int32_t AKCore::AKRect::*field) {
        const double t = RunTime();
        const double d = Duration * 1000000;
        const double value = AKEasing::getEaseValue(EasingMethod, t, start.*field, change.*field, d);
        if (const std::optional<std::int32_t> v = ToInt32(value)) return *v;
        if (!current) current = GetCurrentRect();
        return (*current).*field;
    };
    AKCore::AKRect frame;
    frame.Top = eased(&AKCore::AKRect::Top);
    frame.Left = eased(&AKCore::AKRect::Left);
    frame.Width = eased(&AKCore::AKRect::Width);
    frame.Height = eased(&AKCore::AKRect::Height);
    SetRectNow(frame);
}

AKCore::AKRect AKMoveTask::GetCurrentRect() const {
    if (auto* widget = qobject_cast<QWidget*>(Item())) return AKCore::AKBounds(widget);
    return {};
}

AKCore::AKRect AKMoveTask::OriginalRect() const { return pStartRect; }

AKCore::AKRect AKMoveTask::Delta() const {
    const AKCore::AKRect from = OriginalRect();
    return {Minus(NewRect.Left, from.Left), Minus(NewRect.Top, from.Top), Minus(NewRect.Width, from.Width),
            Minus(NewRect.Height, from.Height)};
}

void AKMoveTask::SetRectNow(const AKCore::AKRect& rect) {
    if (auto* widget = qobject_cast<QWidget*>(Item())) AKCore::AKBounds(widget, rect);
}
