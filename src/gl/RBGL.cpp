/*
 * Keeps the state that the GL layer's contexts share, along with its colour and size conversions.
 * The weak records of the current context and drawing object and the queued texture names sit
 * together in the process state; retired handles sit in a set of their own. Retiring a handle
 * touches both: it marks the context as gone and drops the names still queued for it.
 */
#include "RBGL.h"

#include <cmath>
#include <set>

#include "platform/app/ProcessState.h"

namespace RBGL {
namespace {

struct ModuleRecords {
    std::weak_ptr<RBGLContext> currentContext;
    std::weak_ptr<RBGLGraphics> currentGraphics;
    std::map<std::uint32_t, std::vector<std::uint32_t>> deletedTexturesByContext;
};

ModuleRecords& Records() { return Framework::ProcessState::Get<ModuleRecords>(); }

} // namespace

std::weak_ptr<RBGLContext>& private_current_context() { return Records().currentContext; }
std::weak_ptr<RBGLGraphics>& private_current_graphics() { return Records().currentGraphics; }
std::map<std::uint32_t, std::vector<std::uint32_t>>& private_deleted_textures_by_context() {
    return Records().deletedTexturesByContext;
}

RBGLColor RGBA(std::uint32_t v) {
    return RBGLColor{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                     static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

RBGLColor RGBA(QRgb rgb, std::uint8_t alpha) {
    return RBGLColor{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                     static_cast<std::uint8_t>(qBlue(rgb)), alpha};
}

// qRgb sets the top byte to 255; the mask clears it, so pure red gives 0x00FF0000.
QRgb RGBColor(const RBGLColor& c) { return qRgb(c.Red, c.Green, c.Blue) & 0x00ffffffu; }

std::uint32_t private_round_to_power_of_two(std::uint32_t n) {
    if (n == 0 || n > (1u << 31)) throw RBGLException(Messages::TextureTooLarge);
    // The divisor is the layer's own constant for ln 2; with it every n up to
    // 2^31 lands on the right power.
    const double b = std::trunc(std::log(static_cast<double>(n)) / 0.693147180559945);
    const auto bi = static_cast<std::uint32_t>(b);
    const double p = std::pow(2.0, static_cast<double>(bi));
    // For 5 the logarithm truncates to 2 and p is 4, below n, so the result is 8; for 8 p equals n
    // and 8 comes back.
    if (p < static_cast<double>(n)) return static_cast<std::uint32_t>(std::pow(2.0, static_cast<double>(bi + 1)));
    return n;
}

bool private_has_mask(const Framework::PicturePtr& picture) {
    if (!picture) throw Framework::NilObjectException("Picture is nil");
    return picture->HasMask();
}

namespace {
std::set<std::uint32_t>& Retired() {
    // Allocated once and not deleted, so the set outlives static destruction.
    static auto* retired = new std::set<std::uint32_t>();
    return *retired;
}
} // namespace

void RetireHandle(std::uint32_t handle) {
    Retired().insert(handle);
    private_deleted_textures_by_context().erase(handle);
}

bool IsRetiredHandle(std::uint32_t handle) { return Retired().count(handle) > 0; }

std::shared_ptr<RBGLContext> CurrentContext() { return private_current_context().lock(); }

} // namespace RBGL
