#pragma once
// A texture: an image as a tightly packed power-of-two pixel buffer in one of
// five GL formats, uploaded once into each context that binds it.
#include <map>
#include <memory>
#include <vector>

#include "RBGL.h"

namespace RBGL {

class RBGLPicture : public std::enable_shared_from_this<RBGLPicture> {
public:
    using PicturePtr = Framework::PicturePtr;

    // The format follows the picture: a mask or white transparency gives RGBA,
    // anything else RGB.
    static std::shared_ptr<RBGLPicture> New(const PicturePtr& picture);
    static std::shared_ptr<RBGLPicture> New(const PicturePtr& picture, RBGLPixelFormat format);
    static std::shared_ptr<RBGLPicture> New(const PicturePtr& picture, const RBGLPictureOptions& options);
    static std::shared_ptr<RBGLPicture> New(const PicturePtr& picture, RBGLPixelFormat format,
                                            const RBGLPictureOptions& options);
    // Reads a region of the context back; (x, y) is its top-left corner
    // counted from the context's top-left corner.
    static std::shared_ptr<RBGLPicture> FromContext(const std::shared_ptr<RBGLContext>& context, std::int32_t x,
                                                    std::int32_t y, std::int32_t width, std::int32_t height,
                                                    const RBGLPictureOptions& options);
    static RBGLPictureOptions DefaultOptions() { return RBGLPictureOptions{}; }
    // The format a picture gets when none is asked for.
    static RBGLPixelFormat ChooseFormat(const PicturePtr& picture);

    ~RBGLPicture();
    RBGLPicture(const RBGLPicture&) = delete;
    RBGLPicture& operator=(const RBGLPicture&) = delete;

    // Makes this the current texture of the recorded current context.
    void Bind();
    // The same in a given context (used while that context binds itself).
    void BindIn(RBGLContext& context);

    void Draw(float x, float y, float width, float height, float sourceX, float sourceY, float sourceWidth,
              float sourceHeight, double angle);
    void Draw(float x, float y, double angle);
    void Draw(float x, float y, float width, float height, double angle);
    void Blit(std::int32_t x, std::int32_t y, float width = kOmitted, float height = kOmitted);
    void Tile(float x, float y, float width, float height, float offsetX, float offsetY);

    // The image as a picture of Width x Height, mask included for formats with alpha.
    PicturePtr GetPicture();

    RBGLWrapMode WrapX() const { return private_wrapx; }
    RBGLWrapMode WrapY() const { return private_wrapy; }
    RBGLScalingMode Upscaling() const { return private_upscaling; }
    RBGLScalingMode Downscaling() const { return private_downscaling; }
    void SetWrapX(RBGLWrapMode mode);
    void SetWrapY(RBGLWrapMode mode);
    void SetUpscaling(RBGLScalingMode mode);
    void SetDownscaling(RBGLScalingMode mode);

    std::uint32_t Width() const { return private_width; }
    std::uint32_t Height() const { return private_height; }
    std::uint32_t ActualWidth() const { return private_actual_width; }
    std::uint32_t ActualHeight() const { return private_actual_height; }
    bool Opaque() const { return private_format == RBGLPixelFormat::RGB; }

    RBGLPixelFormat Format() const { return private_format; }
    bool Padded() const { return private_padded; }
    bool Mipmapped() const { return private_mipmapped; }
    const std::vector<std::uint8_t>& Data() const { return private_data; }
    // The GL name in a context, or 0 when not uploaded there.
    std::uint32_t NameIn(std::uint32_t contextHandle) const;

    // The texture coordinates Draw uses for a source rectangle.
    struct TexCoords {
        double s0, t0, s1, t1;
    };
    TexCoords CoordsFor(double sx, double sy, double sw, double sh) const;

    // One piece of a padded tiling: destination and source rectangles.
    struct TilePiece {
        float x, y, w, h, sx, sy, sw, sh;
        bool whole; // the whole image at its own size
    };
    // The pieces that cover the rectangle with a padded image of W x H; none
    // reaches outside the rectangle.
    static std::vector<TilePiece> PaddedTilePieces(float W, float H, float x, float y, float w, float h,
                                                   float offsetX, float offsetY);

    static constexpr std::uint32_t BytesPerPixel(RBGLPixelFormat format);

private:
    RBGLPicture() = default;
    void Construct(PicturePtr picture, RBGLPixelFormat format, const RBGLPictureOptions& options);
    static PicturePtr private_sanitise_picture(const PicturePtr& picture, bool stretch);
    void private_copy_mac_picture_data(const PicturePtr& picture, RBGLPixelFormat format);
    void private_get_picture_from_data();
    void ApplyParameters();
    void ApplyMinFilter();
    bool BoundNow() const;
    std::uint32_t Upload(RBGLContext& context);

    std::vector<std::uint8_t> private_data;
    RBGLPixelFormat private_format = RBGLPixelFormat::RGB;
    std::map<std::uint32_t, std::uint32_t> private_ids_by_context;
    bool private_mipmapped = false;
    RBGLWrapMode private_wrapx = RBGLWrapMode::Clamp;
    RBGLWrapMode private_wrapy = RBGLWrapMode::Clamp;
    RBGLScalingMode private_upscaling = RBGLScalingMode::Nearest;
    RBGLScalingMode private_downscaling = RBGLScalingMode::Linear;
    std::uint32_t private_actual_width = 0;
    std::uint32_t private_actual_height = 0;
    PicturePtr private_picture;
    PicturePtr private_mask;
    std::uint32_t private_height = 0;
    std::uint32_t private_width = 0;
    bool private_padded = false;
};

constexpr std::uint32_t RBGLPicture::BytesPerPixel(RBGLPixelFormat format) {
    switch (format) {
    case RBGLPixelFormat::Alpha:
    case RBGLPixelFormat::Luminance: return 1;
    case RBGLPixelFormat::LuminanceAlpha: return 2;
    case RBGLPixelFormat::RGB: return 3;
    case RBGLPixelFormat::RGBA: return 4;
    }
    return 0;
}

} // namespace RBGL
