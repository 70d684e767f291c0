/*
 * Turns framework pictures and screen regions into GL textures, and textures back into pictures.
 * Construct brings a picture to power-of-two sides and copies its pixels into private_data, which
 * FromContext fills from the screen instead. Each context gets its own GL texture from that
 * buffer: BindIn uploads it on first use there and keeps the name under the context's handle. Draw
 * and Tile need a current context and draw nothing without one. On destruction, names that cannot
 * be deleted at once are queued for their context.
 */
#include "RBGLPicture.h"

#include <GL/gl.h>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "GlApi.h"
#include "RBGLContext.h"

namespace RBGL {
namespace {

constexpr GLenum kLinearMipmapLinear = 0x2703;
constexpr GLenum kNearestMipmapLinear = 0x2702;

// An enum value can be cast from any number, so the format is checked before its byte count is
// used. A new format needs a case here and in both conversion switches.
bool IsKnownFormat(RBGLPixelFormat f) {
    switch (f) {
    case RBGLPixelFormat::Alpha:
    case RBGLPixelFormat::RGB:
    case RBGLPixelFormat::RGBA:
    case RBGLPixelFormat::Luminance:
    case RBGLPixelFormat::LuminanceAlpha: return true;
    }
    return false;
}

// Masks are dark where the picture is opaque, the reverse of GL alpha: a mask value of 64 gives
// alpha 191. Red alone is read, as masks are taken to be grey. The mask must not be null.
std::uint8_t MaskAlpha(const Framework::Picture* mask, int x, int y) {
    return static_cast<std::uint8_t>(255 - qRed(mask->Pixel(x, y)));
}

// Sizes become 32-bit integers on the way (the centre of a turn, the pieces
// of a tiling): one that is not a number or does not fit draws nothing.
bool DrawableSizes(std::initializer_list<float> sizes) { return std::all_of(sizes.begin(), sizes.end(), FitsInt32); }
// Positions stay floating point all the way, so unlike sizes they need to be finite but do not
// have to fit an integer.
bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

RBGLPixelFormat RBGLPicture::ChooseFormat(const PicturePtr& picture) {
    // The tests go from cheap to costly: a mask settles it at once, a picture without white
    // transparency needs no alpha, and otherwise the pixels are scanned until one white pixel
    // calls for RGBA. The top byte of each pixel is ignored in that comparison.
    if (private_has_mask(picture)) return RBGLPixelFormat::RGBA;
    if (picture->Transparent() != 1) return RBGLPixelFormat::RGB;
    // Pictures here are always 32-bit and readable, so no clone is needed
    // before the scan.
    const QImage& img = picture->Image();
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = img.width() - 1; x >= 0; --x)
            if ((line[x] & 0x00ffffffu) == 0x00ffffffu) return RBGLPixelFormat::RGBA;
    }
    return RBGLPixelFormat::RGB;
}

std::shared_ptr<RBGLPicture> RBGLPicture::New(const PicturePtr& picture) {
    return New(picture, DefaultOptions());
}

std::shared_ptr<RBGLPicture> RBGLPicture::New(const PicturePtr& picture, RBGLPixelFormat format) {
    return New(picture, format, DefaultOptions());
}

std::shared_ptr<RBGLPicture> RBGLPicture::New(const PicturePtr& picture, const RBGLPictureOptions& options) {
    return New(picture, ChooseFormat(picture), options);
}

std::shared_ptr<RBGLPicture> RBGLPicture::New(const PicturePtr& picture, RBGLPixelFormat format,
                                              const RBGLPictureOptions& options) {
    // The object belongs to a shared_ptr from the start, because BindIn, Draw and Tile call
    // shared_from_this, which needs an existing owner.
    std::shared_ptr<RBGLPicture> tex(new RBGLPicture());
    tex->Construct(picture, format, options);
    return tex;
}

void RBGLPicture::Construct(PicturePtr picture, RBGLPixelFormat format, const RBGLPictureOptions& options) {
    if (!picture) throw Framework::NilObjectException("Picture is nil");
    private_ids_by_context.clear();
    // The size is noted before the picture is replaced by its power-of-two version, since drawing
    // coordinates refer to the original. A 100 x 60 picture keeps 100 and 60 here, while
    // private_actual_width and private_actual_height become 128 and 64.
    private_width = static_cast<std::uint32_t>(picture->Width());
    private_height = static_cast<std::uint32_t>(picture->Height());
    picture = private_sanitise_picture(picture, options.Stretch);
    // Padded means that the image fills just the top-left part of the buffer. A stretched image
    // fills all of it, so its texture coordinates need no correction and it can be tiled by GL
    // itself.
    private_padded = !options.Stretch && (private_width < static_cast<std::uint32_t>(picture->Width()) ||
                                          private_height < static_cast<std::uint32_t>(picture->Height()));
    private_copy_mac_picture_data(picture, format);
    private_mipmapped = options.Mipmap;
    private_wrapx = options.WrapX;
    private_wrapy = options.WrapY;
    private_upscaling = options.Upscaling;
    private_downscaling = options.Downscaling;
}

// Returns the source itself when both sides are powers of two already, so the caller must not
// modify the result. Otherwise a new picture of N x O is made: 100 x 60 becomes 128 x 64, with the
// image either kept at 100 x 60 in the top-left corner or, with stretch, scaled to fill it.
Framework::PicturePtr RBGLPicture::private_sanitise_picture(const PicturePtr& source, bool stretch) {
    const int L = source->Width(), M = source->Height();
    const int N = static_cast<int>(private_round_to_power_of_two(static_cast<std::uint32_t>(L)));
    const int O = static_cast<int>(private_round_to_power_of_two(static_cast<std::uint32_t>(M)));
    if (L == N && M == O) return source;
    const int R = stretch ? N : L, S = stretch ? O : M;
    auto P = Framework::Picture::New(N, O);
    if (private_has_mask(source)) {
        auto pmask = P->Mask(true);
        // White in a mask means transparent, so filling first makes the padding invisible; the
        // image's own mask is then laid over its part.
        pmask->Fill(0xffffff);
        pmask->DrawColours(*source->MaskIfAny(), 0, 0, R, S, 0, 0, L, M);
    } else if (source->Transparent() == 1) {
        // White is transparent: make the mask that says so.
        auto T = Framework::Picture::New(L, M);
        for (int y = M - 1; y >= 0; --y)
            for (int x = L - 1; x >= 0; --x)
                if (source->Pixel(x, y) != 0xffffffu) T->SetPixel(x, y, 0x000000);
        auto pmask = P->Mask(true);
        pmask->Fill(0xffffff);
        pmask->DrawColours(*T, 0, 0, R, S, 0, 0, L, M);
    }
    // Colours are copied as they are; the mask above carries the transparency.
    P->DrawColours(*source, 0, 0, R, S, 0, 0, L, M);
    return P;
}

// Writes the pixels as rows from top to bottom with no gaps between them, which is why uploads set
// an unpack alignment of 1. A 128 x 64 RGB picture takes 128 * 64 * 3 = 24576 bytes. The buffer
// and its sizes are stored together at the end, so an exception before that leaves the old ones in
// place.
void RBGLPicture::private_copy_mac_picture_data(const PicturePtr& picture, RBGLPixelFormat format) {
    if (!IsKnownFormat(format)) throw RBGLException(Messages::UnsupportedImageFormat);
    const int W = picture->Width(), H = picture->Height();
    const std::uint32_t bpp = BytesPerPixel(format);
    std::vector<std::uint8_t> buffer(static_cast<size_t>(W) * static_cast<size_t>(H) * bpp);
    // A borrowed pointer, valid as long as the picture keeps its mask. A mask takes precedence:
    // white transparency counts just where there is none.
    const Framework::Picture* mask = picture->MaskIfAny().get();
    const bool whiteTransparent = !mask && picture->Transparent() == 1;
    const QImage& img = picture->Image();
    for (int y = 0; y < H; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The cast makes the product size_t, so large pictures do not overflow an int.
        std::uint8_t* out = buffer.data() + static_cast<size_t>(y) * W * bpp;
        for (int x = 0; x < W; ++x, out += bpp) {
            const QRgb p = line[x];
            const auto r = static_cast<std::uint8_t>(qRed(p));
            switch (format) {
            case RBGLPixelFormat::RGB:
                out[0] = r;
                out[1] = static_cast<std::uint8_t>(qGreen(p));
                out[2] = static_cast<std::uint8_t>(qBlue(p));
                break;
            case RBGLPixelFormat::RGBA:
                out[0] = r;
                out[1] = static_cast<std::uint8_t>(qGreen(p));
                out[2] = static_cast<std::uint8_t>(qBlue(p));
                if (mask)
                    out[3] = MaskAlpha(mask, x, y);
                else if (whiteTransparent)
                    out[3] = (p & 0x00ffffffu) == 0x00ffffffu ? 0 : 255;
                else
                    out[3] = 255;
                break;
            case RBGLPixelFormat::Luminance: out[0] = r; break;
            // The picture is read as if it were a mask: black gives full alpha, white none. The
            // single-channel formats take red as the grey value.
            case RBGLPixelFormat::Alpha: out[0] = static_cast<std::uint8_t>(255 - r); break;
            case RBGLPixelFormat::LuminanceAlpha:
                out[0] = r;
                // A picture without a mask reads as fully opaque, which is
                // what a freshly created mask would say; the caller's picture
                // is not given one.
                out[1] = mask ? MaskAlpha(mask, x, y) : 255;
                break;
            }
        }
    }
    private_data = std::move(buffer);
    private_format = format;
    private_actual_width = static_cast<std::uint32_t>(W);
    private_actual_height = static_cast<std::uint32_t>(H);
}

std::shared_ptr<RBGLPicture> RBGLPicture::FromContext(const std::shared_ptr<RBGLContext>& context, std::int32_t x,
                                                      std::int32_t y, std::int32_t width, std::int32_t height,
                                                      const RBGLPictureOptions& options) {
    if (!context) throw Framework::NilObjectException("Context is nil");
    // An empty region is refused here, before any context work or buffer size is based on it.
    if (width < 1 || height < 1) throw Framework::OutOfBoundsException("Read-back region is empty");
    std::shared_ptr<RBGLPicture> tex(new RBGLPicture());
    tex->private_ids_by_context.clear();
    context->Bind();
    tex->private_format = RBGLPixelFormat::RGB;
    tex->private_width = tex->private_actual_width = static_cast<std::uint32_t>(width);
    tex->private_height = tex->private_actual_height = static_cast<std::uint32_t>(height);

    // Read in device pixels, only where the region overlaps the drawable; the
    // rest stays black.
    const int dx = context->ToDevice(x), dw = std::max(1, context->ToDevice(width));
    // A small region may scale down to zero device pixels; at least one is read so that the image
    // is not empty.
    const int dh = std::max(1, context->ToDevice(height));
    // GL measures from the bottom, so this is the region's lower edge: in a context 200 high, y =
    // 10 with height 30 starts at 160.
    const int dy = context->ToDevice(context->Height() - y - height);
    const int devW = context->ToDevice(context->Width()), devH = context->ToDevice(context->Height());
    QImage device(dw, dh, QImage::Format_RGB888);
    device.fill(Qt::black);
    // The overlap of the region with the drawable, in device pixels. dx and dy may be negative
    // when the region begins outside; with no overlap nothing is read and the image stays black.
    const int ix0 = std::max(dx, 0), iy0 = std::max(dy, 0);
    const int ix1 = std::min(dx + dw, devW), iy1 = std::min(dy + dh, devH);
    if (ix1 > ix0 && iy1 > iy0) {
        const int rw = ix1 - ix0, rh = iy1 - iy0;
        std::vector<std::uint8_t> rows(static_cast<size_t>(rw) * rh * 3);
        GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
        GL().glReadPixels(ix0, iy0, rw, rh, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        // GL gives the bottom row first.
        for (int r = 0; r < rh; ++r) {
            // Row r counts up from the lowest row read, and iy0 - dy is the number of region rows
            // below the drawable. With dh = 30 and dy = -10, the first row read goes to image row
            // 19, and rows 20 to 29 stay black.
            const int imageRow = (dh - 1) - ((iy0 - dy) + r);
            // QImage pads its rows to four bytes while the GL data is tight, so each row is copied
            // separately.
            std::memcpy(device.scanLine(imageRow) + static_cast<size_t>(ix0 - dx) * 3,
                        rows.data() + static_cast<size_t>(r) * rw * 3, static_cast<size_t>(rw) * 3);
        }
    }
    if (dw != width || dh != height)
        device = device.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    tex->private_data.resize(static_cast<size_t>(width) * height * 3);
    for (int r = 0; r < height; ++r)
        std::memcpy(tex->private_data.data() + static_cast<size_t>(r) * width * 3, device.constScanLine(r),
                    static_cast<size_t>(width) * 3);

    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    // A size that is not a power of two goes through a picture and back into Construct, which pads
    // or stretches it. GetPicture also fills private_picture on the way, and Construct leaves that
    // alone, so a later GetPicture answers from the image before padding.
    if (w < private_round_to_power_of_two(w) || h < private_round_to_power_of_two(h)) {
        auto p = tex->GetPicture();
        tex->Construct(p, RBGLPixelFormat::RGB, options);
    } else {
        tex->private_mipmapped = options.Mipmap;
        tex->private_wrapx = options.WrapX;
        tex->private_wrapy = options.WrapY;
        tex->private_upscaling = RBGLScalingMode::Nearest;
        tex->private_downscaling = RBGLScalingMode::Linear;
    }
    return tex;
}

// The reverse of private_copy_mac_picture_data. Alpha turns back into a mask value, so 191 gives
// 64. The two formats with alpha produce a mask; the Alpha format comes back as grey, black where
// it was opaque.
void RBGLPicture::private_get_picture_from_data() {
    if (!IsKnownFormat(private_format)) throw RBGLException(Messages::UnsupportedImageFormat);
    const int W = static_cast<int>(private_actual_width), H = static_cast<int>(private_actual_height);
    const std::uint32_t bpp = BytesPerPixel(private_format);
    auto pic = Framework::Picture::New(W, H);
    const bool hasAlpha = private_format == RBGLPixelFormat::RGBA ||
                          private_format == RBGLPixelFormat::LuminanceAlpha;
    auto mask = hasAlpha ? Framework::Picture::New(W, H) : nullptr;
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* in = private_data.data() + static_cast<size_t>(y) * W * bpp;
        for (int x = 0; x < W; ++x, in += bpp) {
            int a = 255;
            QRgb colour = 0;
            switch (private_format) {
            case RBGLPixelFormat::Alpha: colour = qRgb(255 - in[0], 255 - in[0], 255 - in[0]); break;
            case RBGLPixelFormat::RGB: colour = qRgb(in[0], in[1], in[2]); break;
            case RBGLPixelFormat::RGBA:
                colour = qRgb(in[0], in[1], in[2]);
                a = in[3];
                break;
            case RBGLPixelFormat::Luminance: colour = qRgb(in[0], in[0], in[0]); break;
            case RBGLPixelFormat::LuminanceAlpha:
                colour = qRgb(in[0], in[0], in[0]);
                a = in[1];
                break;
            }
            pic->SetPixel(x, y, colour);
            if (mask) mask->SetPixel(x, y, qRgb(255 - a, 255 - a, 255 - a));
        }
    }
    private_picture = pic;
    private_mask = mask;
}

Framework::PicturePtr RBGLPicture::GetPicture() {
    // The buffer is decoded once and kept. Callers get a new picture each time, so changing it
    // affects neither the texture nor later results.
    if (!private_picture) private_get_picture_from_data();
    const int W = static_cast<int>(private_width), H = static_cast<int>(private_height);
    auto result = Framework::Picture::New(W, H);
    // The image is the top-left corner of the buffer; padding is cut off.
    result->DrawColours(*private_picture, 0, 0, W, H, 0, 0, W, H);
    if (private_mask) result->Mask(true)->DrawColours(*private_mask, 0, 0, W, H, 0, 0, W, H);
    return result;
}

// --- GL side -----------------------------------------------------------------

RBGLPicture::~RBGLPicture() {
    // glDeleteTextures acts on the context that is current, and the same number may name a
    // different texture in another one. So a name is deleted at once just when its own context is
    // current, also by the platform's account; other names are queued under their context's
    // handle.
    auto current = CurrentContext();
    for (const auto& [handle, name] : private_ids_by_context) {
        if (IsRetiredHandle(handle)) continue; // the context and its names are gone
        if (current && current->Handle() == handle && current->IsCurrentOnPlatform()) {
            const GLuint n = name;
            GL().glDeleteTextures(1, &n);
        } else {
            private_deleted_textures_by_context()[handle].push_back(name);
        }
    }
}

// 0 means not uploaded to that context; GL does not hand out 0 as a texture name.
std::uint32_t RBGLPicture::NameIn(std::uint32_t contextHandle) const {
    auto it = private_ids_by_context.find(contextHandle);
    return it == private_ids_by_context.end() ? 0 : it->second;
}

void RBGLPicture::Bind() {
    auto ctx = CurrentContext();
    if (!ctx) return;
    BindIn(*ctx);
}

// Expects its context to be current and leaves the new texture bound, which BindIn relies on when
// it sets the parameters next.
std::uint32_t RBGLPicture::Upload(RBGLContext&) {
    GlApi& gl = GL();
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Tested before a name is generated, so the exception leaves no texture behind. maxSize starts
    // at 0, and the test is skipped if GL reports no limit.
    if (maxSize > 0 && (private_actual_width > static_cast<std::uint32_t>(maxSize) ||
                        private_actual_height > static_cast<std::uint32_t>(maxSize)))
        throw RBGLException(Messages::TextureTooLarge);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed; narrow textures are not multiples of four bytes.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The enumerators have the values of GL's format constants, so the cast serves as both the
    // internal and the pixel format.
    const auto fmt = static_cast<GLenum>(private_format);
    const auto w = static_cast<GLsizei>(private_actual_width), h = static_cast<GLsizei>(private_actual_height);
    // gluBuild2DMipmaps returns nonzero on failure. The flag is then cleared and the plain upload
    // below takes over. ApplyMinFilter reads the same flag, and a mipmap filter on a texture
    // without its levels would make GL treat it as untextured.
    if (private_mipmapped &&
        gl.gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(fmt), w, h, fmt, GL_UNSIGNED_BYTE,
                             private_data.data()) != 0)
        private_mipmapped = false;
    if (!private_mipmapped)
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), w, h, 0, fmt, GL_UNSIGNED_BYTE,
                        private_data.data());
    return name;
}

void RBGLPicture::BindIn(RBGLContext& ctx) {
    // The first use in a context uploads, later ones merely bind the stored name. If Upload
    // throws, no entry is added, because the right side of the assignment is evaluated first, so
    // the next call tries again.
    const std::uint32_t key = ctx.Handle();
    auto it = private_ids_by_context.find(key);
    if (it != private_ids_by_context.end())
        GL().glBindTexture(GL_TEXTURE_2D, it->second);
    else
        private_ids_by_context[key] = Upload(ctx);
    // Parameters belong to the bound texture, so this follows the binding. Sending them each time
    // also delivers changes made while the texture was not bound.
    ApplyParameters();
    ctx.SetTexture(shared_from_this());
}

void RBGLPicture::ApplyMinFilter() {
    // Plain filters ignore the smaller levels, so a mipmapped texture needs a filter that uses
    // them. Both choices blend between two levels; the scaling mode decides whether pixels within
    // a level are smoothed. Enlarging has no such variants.
    GLint min = static_cast<GLint>(private_downscaling);
    if (private_mipmapped)
        min = private_downscaling == RBGLScalingMode::Linear ? kLinearMipmapLinear : kNearestMipmapLinear;
    GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

void RBGLPicture::ApplyParameters() {
    GlApi& gl = GL();
    ApplyMinFilter();
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(private_upscaling));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(private_wrapx));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(private_wrapy));
}

bool RBGLPicture::BoundNow() const {
    // Only while the platform agrees: otherwise the texture bound now is
    // another context's.
    auto ctx = CurrentContext();
    return ctx && ctx->IsCurrentOnPlatform() && ctx->Texture().get() == this;
}

// The four setters store the mode and send it to GL just when this texture is bound now, since
// glTexParameteri changes whichever texture is bound. Otherwise ApplyParameters delivers it at the
// next bind.
void RBGLPicture::SetWrapX(RBGLWrapMode mode) {
    private_wrapx = mode;
    if (BoundNow()) GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(mode));
}

void RBGLPicture::SetWrapY(RBGLWrapMode mode) {
    private_wrapy = mode;
    if (BoundNow()) GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(mode));
}

void RBGLPicture::SetUpscaling(RBGLScalingMode mode) {
    private_upscaling = mode;
    if (BoundNow()) GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mode));
}

void RBGLPicture::SetDownscaling(RBGLScalingMode mode) {
    private_downscaling = mode;
    if (BoundNow()) ApplyMinFilter();
}

RBGLPicture::TexCoords RBGLPicture::CoordsFor(double sx, double sy, double sw, double sh) const {
    const double W = private_width, H = private_height;
    // Turns source pixels into fractions of the image, and padding shrinks these to fractions of
    // the buffer. For a 100 x 60 picture in 128 x 64, the right half has s from 0.5 to 1; times
    // 100 / 128 this becomes 0.390625 to 0.78125, which is where the image ends.
    TexCoords c{sx / W, sy / H, 0, 0};
    c.s1 = c.s0 + sw / W;
    c.t1 = c.t0 + sh / H;
    if (private_padded) {
        // Keep the padding out of the image.
        const double fx = W / private_actual_width, fy = H / private_actual_height;
        c.s0 *= fx;
        c.s1 *= fx;
        c.t0 *= fy;
        c.t1 *= fy;
    }
    return c;
}

void RBGLPicture::Draw(float x, float y, float w, float h, float sx, float sy, float sw, float sh, double angle) {
    if (!DrawableSizes({w, h, sw, sh}) || !Finite({x, y, sx, sy})) return;
    const TexCoords c = CoordsFor(sx, sy, sw, sh);
    auto ctx = CurrentContext();
    if (!ctx) return;
    // The texture has to be in place before glBegin, after which GL accepts no binding.
    ctx->SetTexture(shared_from_this());
    GlApi& gl = GL();
    // Turns too small to see skip the matrix work, and plain drawing passes exactly 0.
    const bool rotate = std::abs(angle) > 0.0001;
    if (rotate) {
        gl.glPushMatrix();
        // The pivot uses whole halves of the size: a width of 25 turns about x + 12. GL applies
        // the last transformation first, so the quad is moved to the origin, turned and moved
        // back.
        const float cx = x + static_cast<float>(static_cast<std::int32_t>(w) / 2);
        const float cy = y + static_cast<float>(static_cast<std::int32_t>(h) / 2);
        gl.glTranslatef(cx, cy, 0);
        // Angles arrive in radians and GL wants degrees, hence the factor 180 / pi.
        gl.glRotatef(static_cast<float>(angle * 57.2957795), 0, 0, 1);
        gl.glTranslatef(-cx, -cy, 0);
    }
    const float right = x + w, bottom = y + h;
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2d(c.s0, c.t0);
    gl.glVertex2d(x, y);
    gl.glTexCoord2d(c.s1, c.t0);
    gl.glVertex2d(right, y);
    gl.glTexCoord2d(c.s1, c.t1);
    gl.glVertex2d(right, bottom);
    gl.glTexCoord2d(c.s0, c.t1);
    gl.glVertex2d(x, bottom);
    gl.glEnd();
    if (rotate) gl.glPopMatrix();
}

void RBGLPicture::Draw(float x, float y, double angle) {
    // Uses the size of the original picture, without any padding.
    const auto W = static_cast<float>(private_width), H = static_cast<float>(private_height);
    Draw(x, y, W, H, 0, 0, W, H, angle);
}

// The source rectangle has the drawn size, not the picture's, so this does not scale: 50 x 50
// shows the top-left 50 x 50 pixels of a larger picture.
void RBGLPicture::Draw(float x, float y, float w, float h, double angle) { Draw(x, y, w, h, 0, 0, w, h, angle); }

void RBGLPicture::Blit(std::int32_t x, std::int32_t y, float width, float height) {
    if (width == kOmitted && height == kOmitted) {
        width = static_cast<float>(private_width);
        height = static_cast<float>(private_height);
    }
    if (!DrawableSizes({width, height})) return;
    auto ctx = CurrentContext();
    const float ratio = ctx ? static_cast<float>(ctx->DevicePixelRatio()) : 1.0f;
    GlApi& gl = GL();
    gl.glRasterPos2i(x, y);
    // The buffer begins with the top row while glDrawPixels builds upwards, so the negative
    // vertical zoom makes the image grow downwards from (x, y).
    gl.glPixelZoom(ratio * width / static_cast<float>(private_actual_width),
                   -ratio * height / static_cast<float>(private_actual_height));
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glDrawPixels(static_cast<GLsizei>(private_actual_width), static_cast<GLsizei>(private_actual_height),
                    static_cast<GLenum>(private_format), GL_UNSIGNED_BYTE, private_data.data());
}

// Cuts a tiled rectangle into pieces that each stay inside the image, because GL's own repeat
// would show the padding as well. Each axis splits into a first part beginning at the offset,
// whole tiles, and a remainder. For W = 10, w = 35 and offsetX = 3, the columns are 7, two of 10,
// and 8 wide.
std::vector<RBGLPicture::TilePiece> RBGLPicture::PaddedTilePieces(float W, float H, float x, float y, float w,
                                                                  float h, float offsetX, float offsetY) {
    std::vector<TilePiece> pieces;
    if (!DrawableSizes({W, H, w, h}) || !Finite({x, y, offsetX, offsetY})) return pieces;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return pieces;
    // Brings the offset into one tile, for negative values too: with W = 10, an offset of -3 gives
    // -3 + 10 = 7.
    const float ox = offsetX - std::floor(offsetX / W) * W;
    const float oy = offsetY - std::floor(offsetY / H) * H;
    // A rectangle narrower than the first column (or lower than the first
    // row) is covered by that column alone: nothing may reach outside it.
    const float fw = std::min(W - ox, w), fh = std::min(H - oy, h);
    // Counts beyond an int (a tiny image over a huge rectangle) draw nothing.
    const float colsF = std::floor((w - fw) / W), rowsF = std::floor((h - fh) / H);
    if (!DrawableSizes({colsF, rowsF})) return pieces;
    const int cols = std::max(0, static_cast<int>(colsF));
    const int rows = std::max(0, static_cast<int>(rowsF));
    // What is left after the first column and the whole ones. It is 0 when the tiles fit exactly,
    // and add then drops the piece.
    const float rw = (w - fw) - static_cast<float>(cols) * W;
    const float rh = (h - fh) - static_cast<float>(rows) * H;
    auto add = [&](float px, float py, float pw, float ph, float sx, float sy) {
        if (pw > 0 && ph > 0) pieces.push_back({px, py, pw, ph, sx, sy, pw, ph, false});
    };
    // The four corner pieces. Those in the first column or row start at the offset within the
    // image; those in the last start at 0, because a new tile begins there.
    add(x, y, fw, fh, ox, oy);
    add(x + w - rw, y, rw, fh, 0, oy);
    add(x + w - rw, y + h - rh, rw, rh, 0, 0);
    add(x, y + h - rh, fw, rh, ox, 0);
    // The top and bottom edge pieces of each whole column; the next loop adds the left and right
    // edges and the interior.
    for (int i = 0; i < cols; ++i) {
        const float cx = x + fw + static_cast<float>(i) * W;
        add(cx, y, W, fh, 0, oy);
        add(cx, y + h - rh, W, rh, 0, 0);
    }
    for (int j = 0; j < rows; ++j) {
        const float cy = y + fh + static_cast<float>(j) * H;
        add(x, cy, fw, H, ox, 0);
        add(x + w - rw, cy, rw, H, 0, 0);
        // Interior tiles are marked whole, so Tile can draw them with the call that takes no
        // source rectangle.
        for (int i = 0; i < cols; ++i)
            pieces.push_back({x + fw + static_cast<float>(i) * W, cy, W, H, 0, 0, W, H, true});
    }
    return pieces;
}

void RBGLPicture::Tile(float x, float y, float w, float h, float offsetX, float offsetY) {
    if (!DrawableSizes({w, h}) || !Finite({x, y, offsetX, offsetY})) return;
    if (private_padded) {
        for (const TilePiece& p : PaddedTilePieces(static_cast<float>(private_width),
                                                   static_cast<float>(private_height), x, y, w, h, offsetX,
                                                   offsetY)) {
            if (p.whole)
                Draw(p.x, p.y, 0);
            else
                Draw(p.x, p.y, p.w, p.h, p.sx, p.sy, p.sw, p.sh, 0);
        }
        return;
    }
    const float W = static_cast<float>(private_width), H = static_cast<float>(private_height);
    // Without padding one quad suffices, with coordinates running past 1 so that GL repeats the
    // image: W = 10, w = 35 and offsetX = 3 give s from 0.3 to 3.8.
    const float s0 = offsetX / W, s1 = s0 + w / W, t0 = offsetY / H, t1 = t0 + h / H;
    auto ctx = CurrentContext();
    if (!ctx) return;
    // Holding the pointer keeps the former texture alive until it is handed back to the context at
    // the end.
    auto previous = ctx->Texture();
    ctx->SetTexture(shared_from_this());
    GlApi& gl = GL();
    // Repeating is sent straight to GL, so private_wrapx and private_wrapy keep the chosen modes
    // and the next ApplyParameters brings them back. Clamping would smear the edge pixels over
    // everything beyond the first tile.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.glBegin(GL_QUADS);
    gl.glTexCoord2f(s0, t0);
    gl.glVertex2f(x, y);
    gl.glTexCoord2f(s1, t0);
    gl.glVertex2f(x + w, y);
    gl.glTexCoord2f(s1, t1);
    gl.glVertex2f(x + w, y + h);
    gl.glTexCoord2f(s0, t1);
    gl.glVertex2f(x, y + h);
    gl.glEnd();
    ctx->SetTexture(previous);
}

} // namespace RBGL
