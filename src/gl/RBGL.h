#pragma once
// The GL layer's shared vocabulary: colours, rectangles, options, the GL-valued
// enumerations, the layer's exception and the module's bind records.
#include <QColor>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Exceptions.h"
#include "platform/graphics/Picture.h"

namespace RBGL {

class RBGLContext;
class RBGLGraphics;
class RBGLPicture;

// An argument equal to this was left out by the caller.
constexpr std::int32_t kOmitted = -10000;

// Four bytes handed to GL as they lie in memory: red, green, blue, alpha.
struct RBGLColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 0;
};
static_assert(sizeof(RBGLColor) == 4);

struct GLIntRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

struct RBGLContextOptions {
    std::uint8_t Samples = 0;
    std::uint8_t DepthSize = 0;
    std::uint8_t StencilSize = 0;
    std::uint8_t AccumSize = 0; // all four channels together
};

enum class RBGLPixelFormat : std::uint32_t {
    Alpha = 0x1906,
    RGB = 0x1907,
    RGBA = 0x1908,
    Luminance = 0x1909,
    LuminanceAlpha = 0x190A,
};

enum class RBGLWrapMode : std::uint32_t {
    Clamp = 0x2900,
    Repeat = 0x2901,
    ClampToEdge = 0x812F,
    ClampToBorder = 0x812D,
    MirroredRepeat = 0x8370,
};

enum class RBGLScalingMode : std::uint32_t {
    Nearest = 0x2600,
    Linear = 0x2601,
};

enum class RBGLErrorCode : std::uint32_t {
    NoError = 0,
    InvalidEnum = 0x0500,
    InvalidValue = 0x0501,
    InvalidOperation = 0x0502,
    StackOverflow = 0x0503,
    StackUnderflow = 0x0504,
    OutOfMemory = 0x0505,
};

enum class RBGLFeature : std::int32_t {
    AlphaTest = 0x0BC0,
    Blend = 0x0BE2,
    DepthTest = 0x0B71,
    LineSmooth = 0x0B20,
    PointSmooth = 0x0B10,
    PolygonSmooth = 0x0B41,
    ScissorTest = 0x0C11,
    Texture2D = 0x0DE1,
    Multisample = 0x809D,
};

struct RBGLPictureOptions {
    bool Stretch = false;
    bool Mipmap = false;
    RBGLWrapMode WrapX = RBGLWrapMode::Clamp;
    RBGLWrapMode WrapY = RBGLWrapMode::Clamp;
    RBGLScalingMode Upscaling = RBGLScalingMode::Nearest;
    RBGLScalingMode Downscaling = RBGLScalingMode::Linear;
};

inline bool operator==(const RBGLColor& a, const RBGLColor& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
}
inline bool operator==(const GLIntRect& a, const GLIntRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}
inline bool operator==(const RBGLContextOptions& a, const RBGLContextOptions& b) {
    return a.Samples == b.Samples && a.DepthSize == b.DepthSize && a.StencilSize == b.StencilSize &&
           a.AccumSize == b.AccumSize;
}

// The layer's exception; the message is one of the fixed texts below.
class RBGLException : public Framework::RuntimeException {
public:
    explicit RBGLException(const std::string& message) : Framework::RuntimeException(message) {}
};

namespace Messages {
inline constexpr const char* UnableToBind = "Unable to bind context";
inline constexpr const char* FailedToUpdate = "Failed to update context";
inline constexpr const char* FailedBufferRect = "Failed to set buffer rect";
inline constexpr const char* FailedEnableBufferRect = "Failed to enable AGL buffer rect";
inline constexpr const char* FailedAttach = "Failed to attach context to window";
inline constexpr const char* FailedAttachPort = "Failed to attach context to window port";
inline constexpr const char* FailedDetach = "Failed to detach context from window";
inline constexpr const char* UnsupportedImageFormat = "Unsupported image format";
// The platform could not make an off-screen context or its buffer.
inline constexpr const char* FailedOffscreen = "Failed to create off-screen buffer";
// A canvas context asked for samples, depth or stencil bits that the canvas's
// existing GL context does not have; its pixel format is fixed once it exists.
inline constexpr const char* PixelFormatFixed =
    "Pixel format request cannot be met: the canvas's GL context already exists with another format";
// A texture larger than GL can hold (or a size that overflows).
inline constexpr const char* TextureTooLarge = "Texture size too large";
} // namespace Messages

// &hRRGGBBAA to a colour.
RBGLColor RGBA(std::uint32_t rrggbbaa);
// A framework colour with the given alpha.
RBGLColor RGBA(QRgb rgb, std::uint8_t alpha);
// The colour without its alpha.
QRgb RGBColor(const RBGLColor& c);

// Smallest power of two not below n. Sizes of 0 or beyond 2^31 have no such
// power in 32 bits and raise RBGLException.
std::uint32_t private_round_to_power_of_two(std::uint32_t n);

// Whether a value converts to a 32-bit integer by dropping its fraction; NaN
// and infinities do not. Drawing with a value that does not draws nothing.
inline bool FitsInt32(float v) { return v >= -2147483648.0f && v < 2147483648.0f; }

// Whether the picture has a mask, without creating one.
bool private_has_mask(const Framework::PicturePtr& picture);

// Module records, kept in the process state (empty at start). The two
// references are weak: a freed context or drawing object simply stops being
// current.
std::weak_ptr<RBGLContext>& private_current_context();
std::weak_ptr<RBGLGraphics>& private_current_graphics();
// Texture names waiting for their own context to be current again.
std::map<std::uint32_t, std::vector<std::uint32_t>>& private_deleted_textures_by_context();

// Handles of contexts that are gone: names of theirs are never queued again.
void RetireHandle(std::uint32_t handle);
bool IsRetiredHandle(std::uint32_t handle);

// The context recorded as current, if it still lives.
std::shared_ptr<RBGLContext> CurrentContext();

} // namespace RBGL
