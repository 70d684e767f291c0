// Picture drawing, tiling, read-back and the shared texture cache.
#include <GL/gl.h>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "GlApi.h"
#include "platform/app/ProcessState.h"
#include "RBGLContext.h"
#include "RBGLGraphics.h"
#include "RBGLGraphicsCache.h"
#include "RBGLPicture.h"

namespace RBGL {

// Switching this off stops new entries only: private_texture_for looks for a stored texture before
// it reads the switch, so pictures already cached go on being served from the cache.
bool RBGLGraphics::CachePictures() { return TheTextureCache().cachePictures; }
void RBGLGraphics::SetCachePictures(bool on) { TheTextureCache().cachePictures = on; }
bool RBGLGraphics::CacheStrings() { return TheTextureCache().cacheStrings; }
void RBGLGraphics::SetCacheStrings(bool on) { TheTextureCache().cacheStrings = on; }

TextureCache& TheTextureCache() { return Framework::ProcessState::Get<TextureCache>(); }

// Runs draw under the colour the caller asked for. With useForeColor the current GL colour stays
// as it is and tints the texture. Otherwise white is set for the call, so a modulated texture
// shows its own colours, and the object's colour is put back afterwards for the drawing that
// follows.
template <typename F> void RBGLGraphics::private_with_colour(bool useForeColor, F&& draw) {
    if (useForeColor) {
        draw();
        return;
    }
    static const RBGLColor white = RGBA(0xFFFFFF, 255);
    // glColor3ubv reads three bytes starting at Red, so the colour fields must stay adjacent. It
    // also sets alpha to full, so a translucent drawing colour does not fade an untinted picture;
    // the restore below uses the four-byte call to bring that alpha back.
    GL().glColor3ubv(&white.Red);
    draw();
    GL().glColor4ubv(&private_color.Red);
}

// --- textures ---

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, float sx, float sy,
                               float sw, float sh, bool useForeColor) {
    DrawPicture(pic, x, y, w, h, sx, sy, sw, sh, 0.0, useForeColor);
}

void RBGLGraphics::TilePicture(const TexturePtr& pic, float x, float y, float w, float h, float offsetX,
                               float offsetY, bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    private_with_colour(useForeColor, [&] { pic->Tile(x, y, w, h, offsetX, offsetY); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, bool useForeColor) {
    DrawPicture(pic, x, y, 0.0, useForeColor);
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, float sx, float sy,
                               float sw, float sh, double angle, bool useForeColor) {
    // Binding comes before the nil check, so a call that throws has already bound this object.
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    private_with_colour(useForeColor, [&] { pic->Draw(x, y, w, h, sx, sy, sw, sh, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, double angle, bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    private_with_colour(useForeColor, [&] { pic->Draw(x, y, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, double angle,
                               bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    private_with_colour(useForeColor, [&] { pic->Draw(x, y, w, h, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, bool useForeColor) {
    DrawPicture(pic, x, y, w, h, 0.0, useForeColor);
}

// --- framework pictures ---

bool RBGLGraphics::private_cache_full() {
    // Pictures and text keys share one limit: with a limit of 10, 7 pictures and 3 text keys make
    // the cache full. A limit of 0 is full from the start. The sign is tested before the cast,
    // because a negative number cast to size_t would turn into a huge limit.
    const std::int32_t limit = TheTextureCache().size;
    return limit >= 0 && CacheKeyCount() >= static_cast<std::size_t>(limit);
}

namespace {

// Clamps both axes so that smoothing at an edge does not mix in pixels from the opposite edge.
// Nothing is bound yet, so the setters merely store the modes, and they reach GL when the texture
// is first bound.
RBGLGraphics::TexturePtr NewCacheTexture(const Framework::PicturePtr& pic) {
    auto tex = RBGLPicture::New(pic);
    tex->SetWrapX(RBGLWrapMode::Clamp);
    tex->SetWrapY(RBGLWrapMode::Clamp);
    return tex;
}

// A picture reduced to what is shown of it: the source rectangle scaled to
// w x h, with its mask and white transparency. The caller's picture is not
// touched.
Framework::PicturePtr Reduced(const Framework::Picture& pic, int w, int h, int sx, int sy, int sw, int sh) {
    auto copy = Framework::Picture::New(w, h);
    // The mask goes through the same rectangles as the colours, so the two stay aligned after
    // scaling. A picture without a mask yields a copy without one.
    if (auto mask = pic.MaskIfAny()) copy->Mask(true)->DrawColours(*mask, 0, 0, w, h, sx, sy, sw, sh);
    copy->DrawColours(pic, 0, 0, w, h, sx, sy, sw, sh);
    // RBGLPicture::ChooseFormat reads this flag to decide whether white pixels need an alpha
    // channel, so the copy has to carry it.
    copy->SetTransparent(pic.Transparent());
    return copy;
}

} // namespace

// Has three outcomes. A stored texture is returned with cached set to true. On a miss with room
// left, a texture of the whole picture is built, stored and returned, also with cached true. With
// caching off or the cache full, cached is false and the result is nullptr, and the caller must
// build a texture for itself.
RBGLGraphics::TexturePtr RBGLGraphics::private_texture_for(const PicturePtr& pic, bool& cached) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    TextureCache& cache = TheTextureCache();
    auto hit = cache.pictures.find(pic.get());
    if (hit != cache.pictures.end()) {
        cached = true;
        // A hit is returned without comparing pixels. After changing a cached picture, call Cache
        // to replace its texture or UnCache to drop it, or the old image goes on being drawn.
        return hit->second.second;
    }
    cached = !(!CachePictures() || private_cache_full());
    if (!cached) return nullptr; // made by the caller, reduced first when smaller
    auto tex = NewCacheTexture(pic);
    // The key is a bare address, so the entry also holds the PicturePtr. That keeps the picture
    // alive and prevents a later picture from being created at the same address and matching this
    // entry.
    cache.pictures[pic.get()] = {pic, tex};
    return tex;
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                               std::int32_t sh, bool useForeColor) {
    DrawPicture(pic, x, y, width, height, sx, sy, sw, sh, 0.0, useForeColor);
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, bool useForeColor) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    DrawPicture(pic, x, y, pic->Width(), pic->Height(), 0, 0, pic->Width(), pic->Height(), 0.0, useForeColor);
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                               std::int32_t sh) {
    DrawPicture(pic, x, y, width, height, sx, sy, sw, sh, 0.0, false);
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, bool useForeColor) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    DrawPicture(pic, x, y, width, height, 0, 0, pic->Width(), pic->Height(), 0.0, useForeColor);
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, double angle,
                               bool useForeColor) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    DrawPicture(pic, x, y, pic->Width(), pic->Height(), 0, 0, pic->Width(), pic->Height(), angle, useForeColor);
}

void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, double angle, bool useForeColor) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    DrawPicture(pic, x, y, width, height, 0, 0, pic->Width(), pic->Height(), angle, useForeColor);
}

// The picture funnel.
void RBGLGraphics::DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t sx, std::int32_t sy, std::int32_t sw,
                               std::int32_t sh, double angle, bool useForeColor) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    // The order matters, because an omitted source size falls back on the drawn size settled just
    // before, not on the picture's. For a 64 x 64 picture drawn with width 32 and sw omitted, sw
    // becomes 32, so half of the picture's width is shown unscaled.
    if (width == kOmitted) width = pic->Width();
    if (height == kOmitted) height = pic->Height();
    if (sw == kOmitted) sw = width;
    if (sh == kOmitted) sh = height;
    // The most pixels worth uploading per axis: a 100-pixel source drawn 50 wide needs 50, and a
    // 50-pixel source drawn 100 wide also needs 50, since GL does the enlarging. This counts just
    // for uncached pictures; a cached texture holds the whole picture, and the source rectangle is
    // applied to it unchanged.
    const std::int32_t shownW = std::min(width, sw), shownH = std::min(height, sh);
    bool cached = false;
    TexturePtr tex = private_texture_for(pic, cached);
    if (!cached) {
        if (shownW < pic->Width() || shownH < pic->Height()) {
            if (shownW <= 0 || shownH <= 0) return; // nothing of it is shown
            tex = RBGLPicture::New(Reduced(*pic, shownW, shownH, sx, sy, sw, sh));
            // The reduced copy holds nothing but the source part, so the source rectangle now has
            // to span that copy from its origin. Keeping the old offsets would apply them twice.
            sx = sy = 0;
            sw = shownW;
            sh = shownH;
        } else {
            tex = NewCacheTexture(pic);
        }
    }
    DrawPicture(tex, static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                static_cast<float>(height), static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sw),
                static_cast<float>(sh), angle, useForeColor);
}

// The tiling funnel.
void RBGLGraphics::TilePicture(const PicturePtr& pic, float x, float y, float width, float height, float offsetX,
                               float offsetY, bool useForeColor) {
    Bind();
    bool cached = false;
    TexturePtr tex = private_texture_for(pic, cached);
    if (!cached) {
        // Every comparison with NaN is false, so without this test a NaN size would take the
        // branch that uploads the full picture.
        if (std::isnan(width) || std::isnan(height)) return; // no size, nothing to tile
        if (width < static_cast<float>(pic->Width()) || height < static_cast<float>(pic->Height())) {
            // Clamping before the cast keeps huge or infinite sizes out of the integer conversion,
            // and a negative size becomes 0 and ends the call. A 100 x 20 picture tiled over an
            // area 40 wide and 60 high gives w = 40 and h = 20.
            const auto w = static_cast<std::int32_t>(std::clamp(width, 0.0f, static_cast<float>(pic->Width())));
            const auto h = static_cast<std::int32_t>(std::clamp(height, 0.0f, static_cast<float>(pic->Height())));
            if (w <= 0 || h <= 0) return;
            // Source and target have the same size, so this crops and does not scale: a tile is
            // shown at its natural size.
            tex = RBGLPicture::New(Reduced(*pic, w, h, 0, 0, w, h));
        } else {
            tex = NewCacheTexture(pic);
        }
    }
    TilePicture(tex, x, y, width, height, offsetX, offsetY, useForeColor);
}

// --- read-back ---

RBGLGraphics::TexturePtr RBGLGraphics::GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                                      std::int32_t height) {
    if (!private_context) throw Framework::NilObjectException("Drawing object has no context");
    // An omitted size means this object's own rectangle. Coordinates arrive relative to that
    // rectangle and are shifted to the context's: with Left 10 and Top 20, the point (5, 5) is
    // read at (15, 25).
    if (width == kOmitted) width = private_rect.Width;
    if (height == kOmitted) height = private_rect.Height;
    return private_context->GetRBGLPicture(x + private_rect.Left, y + private_rect.Top, width, height);
}

RBGLGraphics::PicturePtr RBGLGraphics::GetPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                                  std::int32_t height) {
    return GetRBGLPicture(x, y, width, height)->GetPicture();
}

// --- cache ---

void RBGLGraphics::Cache(const PicturePtr& pic) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    auto tex = NewCacheTexture(pic);
    TheTextureCache().pictures[pic.get()] = {pic, tex};
}

void RBGLGraphics::UnCache(const PicturePtr& pic) {
    // Erasing gives up the cache's share alone; a texture still held elsewhere lives on. A nil
    // picture is ignored.
    if (pic) TheTextureCache().pictures.erase(pic.get());
}

void RBGLGraphics::ClearCache() {
    TextureCache& cache = TheTextureCache();
    cache.pictures.clear();
    cache.strings.clear();
}

std::int32_t RBGLGraphics::CacheSize() { return TheTextureCache().size; }

void RBGLGraphics::SetCacheSize(std::int32_t size) {
    TheTextureCache().size = size;
    // Entries are not dropped one by one: a limit below the present count empties the cache. With
    // 12 keys, a limit of 10 clears everything, while 12 keeps them all and merely blocks new
    // ones.
    if (size >= 0 && static_cast<std::size_t>(size) < CacheKeyCount()) ClearCache();
}

std::size_t RBGLGraphics::CacheKeyCount() {
    const TextureCache& cache = TheTextureCache();
    // Texts that share a key count once, however many textures that key holds.
    return cache.pictures.size() + cache.strings.size();
}

// A pure lookup that builds nothing. A nil picture gives nullptr, as no entry is stored under a
// null address.
RBGLGraphics::TexturePtr RBGLGraphics::CachedTexture(const PicturePtr& pic) {
    auto& pictures = TheTextureCache().pictures;
    auto it = pictures.find(pic.get());
    return it == pictures.end() ? nullptr : it->second.second;
}

// Gives how many texts share this exact key; more than one means that their hashes collided under
// the same font settings.
std::size_t RBGLGraphics::CachedStringCount(const QString& key) {
    auto& strings = TheTextureCache().strings;
    auto it = strings.find(key);
    return it == strings.end() ? 0 : it->second.size();
}

} // namespace RBGL
