// The drawing object: binding and state, picture drawing, tiling and
// read-back with the shared texture cache, untextured shapes, single pixels
// and the alert icons, and text through string textures.
#include "RBGLGraphics.h"

#include <GL/gl.h>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "GlApi.h"
#include "RBGLContext.h"
#include "RBGLPicture.h"
#include "RBGLStringTexture.h"
#include "platform/app/ProcessState.h"
#include "platform/graphics/AlertIcons.h"

namespace RBGL {
namespace {

// The one texture cache of the process, shared by every drawing object:
// framework pictures (by identity) and text keys.
struct TextureCache {
    // The picture is held beside its texture so that its address, which is the key, stays taken.
    // Were it freed, a new picture at the same address would be drawn with the old texture.
    std::map<const Framework::Picture*, std::pair<Framework::PicturePtr, std::shared_ptr<RBGLPicture>>> pictures;
    // Each key leads to a list because different texts can hash to the same key; the QString
    // stored beside each texture tells them apart.
    std::map<QString, std::vector<std::pair<QString, std::shared_ptr<RBGLStringTexture>>>> strings;
    // The limit counts keys of both maps together, so several texts under one string key weigh as
    // one. A limit of 0 leaves no room at all.
    std::int32_t size = -1; // a negative limit means none
    bool cachePictures = true;
    bool cacheStrings = true;
};

TextureCache& TheTextureCache() { return Framework::ProcessState::Get<TextureCache>(); }

} // namespace

// The null check has to come before Init here, because the context is asked for its size while the
// arguments are built. The other New leaves a null context to Bind, which throws the same
// exception type.
std::shared_ptr<RBGLGraphics> RBGLGraphics::New(const std::shared_ptr<RBGLContext>& context) {
    if (!context) throw Framework::NilObjectException("Context is nil");
    std::shared_ptr<RBGLGraphics> g(new RBGLGraphics());
    g->Init(context, GLIntRect{0, 0, context->Width(), context->Height()});
    return g;
}

// The rectangle is in logical pixels of the context with a top-left origin. The new object is
// bound before it is returned, so whichever object was current has to bind again at its next
// drawing call.
std::shared_ptr<RBGLGraphics> RBGLGraphics::New(const std::shared_ptr<RBGLContext>& context, std::int32_t x,
                                                std::int32_t y, std::int32_t width, std::int32_t height) {
    std::shared_ptr<RBGLGraphics> g(new RBGLGraphics());
    g->Init(context, GLIntRect{x, y, width, height});
    return g;
}

RBGLGraphics::~RBGLGraphics() = default;

// Kept apart from the constructor because Bind records weak_from_this(), which is empty until a
// shared_ptr owns the object. Drawing starts opaque through the alpha of 255.
void RBGLGraphics::Init(const std::shared_ptr<RBGLContext>& context, const GLIntRect& rect) {
    private_context = context;
    private_rect = rect;
    private_color.Alpha = 255;
    Bind();
}

// Makes this object the one that GL draws for: its context current, then scissor, viewport,
// projection and colour set to its own. Drawing methods call it first, and it costs almost nothing
// when the object is already current. That shortcut means that code changing the scissor box or
// the colour for a moment must put it back itself, as ClearRect and WithColour do.
void RBGLGraphics::Bind() {
    // The record is a weak pointer, so a destroyed object locks to null and cannot be mistaken for
    // this one.
    auto current = private_current_graphics().lock();
    if (current.get() == this) return;
    if (!private_context) throw Framework::NilObjectException("Drawing object has no context");
    private_context->Bind();
    const std::int32_t h = private_context->Height();
    const RBGLContext& c = *private_context;
    // The viewport counts from the bottom of the context, while private_rect counts from the top.
    // In a context 600 high, a rectangle with Top 20 and Height 100 starts at 600 - 20 - 100 =
    // 480, which is then turned into device pixels.
    const GLint x = c.ToDevice(private_rect.Left), y = c.ToDevice(h - private_rect.Top - private_rect.Height);
    const GLsizei w = c.ToDevice(private_rect.Width), hh = c.ToDevice(private_rect.Height);
    GlApi& gl = GL();
    private_context->SetScissorBox(private_rect);
    gl.glViewport(x, y, w, hh);
    // Drawing coordinates become logical pixels of this object, with 0,0 at its top-left corner
    // and y growing downwards, whatever the device pixel ratio is.
    private_context->SetMatrixAuthographic(0, 0, private_rect.Width, private_rect.Height, -500, 500);
    // GL reads four bytes starting at Red, so Red, Green, Blue and Alpha must lie next to each
    // other in RBGLColor in that order.
    gl.glColor4ubv(&private_color.Red);
    // Recorded last, when all the state above is in place: an exception on the way leaves this
    // object unrecorded, and its next Bind does the full work again.
    private_current_graphics() = weak_from_this();
}

// The scratch texture holds the object's text settings and serves for measuring, and also for
// drawing text that is not cached. It is created from const getters too, so reading a setting such
// as TextFont is enough to make it.
const std::shared_ptr<RBGLStringTexture>& RBGLGraphics::Scratch() const {
    // Made when text is first asked of the object: the many drawing objects
    // of a frame's tiles never hold text.
    if (!private_string) private_string = std::make_shared<RBGLStringTexture>(QString());
    return private_string;
}

// Without a context this does nothing, unlike Bind, which throws.
void RBGLGraphics::Flush() {
    if (private_context) private_context->Flush();
}

std::uint32_t RBGLGraphics::Handle() const { return private_context ? private_context->Handle() : 0; }

// Answers a new drawing object on the same context whose origin is this object's origin plus x, y.
// It is bound on creation, so this object stops being the current one until it draws again.
std::shared_ptr<RBGLGraphics> RBGLGraphics::Clip(std::int32_t x, std::int32_t y, std::int32_t width,
                                                 std::int32_t height) {
    // The limit is this object's extent less its own origin: a tile may reach
    // past the parent's edge and keeps its full size there.
    const std::int32_t roomX = private_rect.Width - private_rect.Left;
    // A negative room sets no limit. With Left 50 and Width 200 the room across is 150, so a
    // requested width of 180 becomes 150; with Left 300 and Width 200 the 180 is kept.
    const std::int32_t roomY = private_rect.Height - private_rect.Top;
    const std::int32_t w = roomX >= 0 ? std::min(width, roomX) : width;
    const std::int32_t h = roomY >= 0 ? std::min(height, roomY) : height;
    return New(private_context, private_rect.Left + x, private_rect.Top + y, w, h);
}

// The colour goes to GL at once, because Bind returns early for an object that is already current
// and would not send it. The stored copy is what Bind and the drawing methods restore from.
void RBGLGraphics::SetForeColor(const RBGLColor& color) {
    private_color = color;
    GL().glColor4ubv(&private_color.Red);
}

// The three-component call makes GL set alpha to full, which agrees with the 255 stored in
// private_color.
void RBGLGraphics::SetForeColor(QRgb rgb) {
    private_color = RGBA(rgb, 255);
    GL().glColor3ubv(&private_color.Red);
}

void RBGLGraphics::SetForeColorRGBA(std::uint32_t rrggbbaa) { SetForeColor(RGBA(rrggbbaa)); }

// Text settings live in the scratch texture alone. DrawString copies them into a new cached
// texture, so changing one later does not alter textures cached before.
QString RBGLGraphics::TextFont() const { return Scratch()->FontName(); }
void RBGLGraphics::SetTextFont(const QString& name) { Scratch()->SetFontName(name); }
std::int32_t RBGLGraphics::TextSize() const { return Scratch()->FontSize(); }
void RBGLGraphics::SetTextSize(std::int32_t size) { Scratch()->SetFontSize(size); }
bool RBGLGraphics::Bold() const { return Scratch()->Bold(); }
void RBGLGraphics::SetBold(bool on) { Scratch()->SetBold(on); }
bool RBGLGraphics::Italic() const { return Scratch()->Italic(); }
void RBGLGraphics::SetItalic(bool on) { Scratch()->SetItalic(on); }
bool RBGLGraphics::Underline() const { return Scratch()->Underline(); }
void RBGLGraphics::SetUnderline(bool on) { Scratch()->SetUnderline(on); }
std::int32_t RBGLGraphics::TextHeight() const { return Scratch()->LineHeight(); }
std::int32_t RBGLGraphics::TextAscent() const { return Scratch()->Ascent(); }

// Both setters work out the one-pixel flag again from both sides, so the order in which they are
// called does not matter. The flag sends DrawLine, DrawOval and DrawPolygon to GL lines instead of
// filled outlines.
void RBGLGraphics::SetPenWidth(float width) {
    private_penwidth = width;
    private_pixel_pen = private_penwidth == 1.0f && private_penheight == 1.0f;
}

void RBGLGraphics::SetPenHeight(float height) {
    private_penheight = height;
    private_pixel_pen = private_penwidth == 1.0f && private_penheight == 1.0f;
}

// --- cache switches ---

bool RBGLGraphics::CachePictures() { return TheTextureCache().cachePictures; }
// Switching off stops new entries from drawing but drops none: a picture already in the cache is
// still found and used. The switch for strings works the same way.
void RBGLGraphics::SetCachePictures(bool on) { TheTextureCache().cachePictures = on; }
bool RBGLGraphics::CacheStrings() { return TheTextureCache().cacheStrings; }
void RBGLGraphics::SetCacheStrings(bool on) { TheTextureCache().cacheStrings = on; }

// Runs draw with the right colour and blending, then restores both. The object must be bound
// already, as the GL colour is taken to equal private_color when useForeColor is set. Blending
// counts as removable here when the context has it on, so the glEnable afterwards cannot switch on
// blending that the caller had switched off.
template <typename F> void RBGLGraphics::WithColour(const RBGLPicture& pic, bool useForeColor, F&& draw) {
    // An opaque texture in an opaque colour covers what is under it: blending
    // would give the same pixels, reading and mixing every one of them.
    const bool opaque = pic.Opaque() && (!useForeColor || private_color.Alpha == 255) && private_context->BlendingOn();
    GlApi& gl = GL();
    if (opaque) gl.glDisable(GL_BLEND);
    static const RBGLColor white = RGBA(0xFFFFFF, 255);
    // The current GL colour multiplies the texture's, so white at full alpha shows the texture as
    // it is.
    if (!useForeColor) gl.glColor3ubv(&white.Red);
    draw();
    if (opaque) gl.glEnable(GL_BLEND);
    if (!useForeColor) gl.glColor4ubv(&private_color.Red);
}

// --- textures ---

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, float sx, float sy,
                               float sw, float sh, bool useForeColor) {
    // The angle is passed as a double so that overload resolution reaches the form with rotation;
    // the shorter overloads below rely on the same trick.
    DrawPicture(pic, x, y, w, h, sx, sy, sw, sh, 0.0, useForeColor);
}

void RBGLGraphics::TilePicture(const TexturePtr& pic, float x, float y, float w, float h, float offsetX,
                               float offsetY, bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    WithColour(*pic, useForeColor, [&] { pic->Tile(x, y, w, h, offsetX, offsetY); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, bool useForeColor) {
    DrawPicture(pic, x, y, 0.0, useForeColor);
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, float sx, float sy,
                               float sw, float sh, double angle, bool useForeColor) {
    // The texture overloads that call WithColour bind first, since it changes GL state that has to
    // belong to this object's context.
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    WithColour(*pic, useForeColor, [&] { pic->Draw(x, y, w, h, sx, sy, sw, sh, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, double angle, bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    WithColour(*pic, useForeColor, [&] { pic->Draw(x, y, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, double angle,
                               bool useForeColor) {
    Bind();
    if (!pic) throw Framework::NilObjectException("Texture is nil");
    WithColour(*pic, useForeColor, [&] { pic->Draw(x, y, w, h, angle); });
}

void RBGLGraphics::DrawPicture(const TexturePtr& pic, float x, float y, float w, float h, bool useForeColor) {
    DrawPicture(pic, x, y, w, h, 0.0, useForeColor);
}

// --- framework pictures ---

bool RBGLGraphics::CacheFull() {
    // The sign is tested before the cast, because a negative limit cast to size_t would become a
    // huge number. Full starts at equality: with a limit of 10, the tenth key is still added and
    // the eleventh is not.
    const std::int32_t limit = TheTextureCache().size;
    return limit >= 0 && CacheKeyCount() >= static_cast<std::size_t>(limit);
}

namespace {

// GL repeats a texture by default, so filtering at an edge would mix in texels from the opposite
// side; clamping prevents such seams when a picture is scaled.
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
    // The mask goes through the same source and target rectangles as the colours, so the two stay
    // aligned after scaling.
    if (auto mask = pic.MaskIfAny()) copy->Mask(true)->DrawColours(*mask, 0, 0, w, h, sx, sy, sw, sh);
    copy->DrawColours(pic, 0, 0, w, h, sx, sy, sw, sh);
    copy->SetTransparent(pic.Transparent());
    return copy;
}

// A crop of w x h for an uncached tiling: the picture from its top-left
// corner at its own size, repeated where the crop is the larger (one copy
// and a new picture's white beyond it would tile as white bands), with its
// mask and white transparency. The caller's picture is not touched.
Framework::PicturePtr TileCrop(const Framework::Picture& pic, int w, int h) {
    auto crop = Framework::Picture::New(w, h);
    const auto mask = pic.MaskIfAny();
    // The steps are the picture's own size, so both must be above zero or the loops would not end;
    // TilePicture checks this before calling. For a picture of 10 x 50 and a crop of 25 x 20,
    // copies go to x = 0, 10 and 20, the last one cut at the crop's edge.
    for (int y = 0; y < h; y += pic.Height())
        for (int x = 0; x < w; x += pic.Width()) {
            if (mask) crop->Mask(true)->DrawColours(*mask, x, y);
            crop->DrawColours(pic, x, y);
        }
    crop->SetTransparent(pic.Transparent());
    return crop;
}

} // namespace

// Answers the cached texture, or makes and stores one if there is room. Otherwise it answers null
// with cached false, and the caller makes a texture for this one drawing.
RBGLGraphics::TexturePtr RBGLGraphics::TextureFor(const PicturePtr& pic, bool& cached) {
    if (!pic) throw Framework::NilObjectException("Picture is nil");
    TextureCache& cache = TheTextureCache();
    // The lookup goes by the picture's address and does not compare pixels. Cache makes a new
    // texture for a picture that is already stored.
    auto hit = cache.pictures.find(pic.get());
    if (hit != cache.pictures.end()) {
        cached = true;
        return hit->second.second;
    }
    // Checked after the lookup, so a full or switched-off cache still serves what it holds.
    cached = !(!CachePictures() || CacheFull());
    if (!cached) return nullptr; // made by the caller, reduced first when smaller
    auto tex = NewCacheTexture(pic);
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
    // The null check is repeated in the overloads that read the picture's size, since they do so
    // before the funnel's own check is reached.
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
    // The order matters: an omitted source size takes the drawn size, so width and height must be
    // settled first. For a picture 200 wide, a width of 50 with sw omitted shows 50 source pixels
    // unscaled, not the whole picture squeezed.
    if (width == kOmitted) width = pic->Width();
    if (height == kOmitted) height = pic->Height();
    if (sw == kOmitted) sw = width;
    if (sh == kOmitted) sh = height;
    // The detail worth uploading is the smaller of source and target. A source 400 wide drawn 100
    // wide needs 100 columns, and a source 20 wide drawn 100 wide needs 20.
    const std::int32_t shownW = std::min(width, sw), shownH = std::min(height, sh);
    bool cached = false;
    // The cache is asked before any reduction, so a cached texture holds the whole picture and can
    // serve later drawings of other parts and sizes.
    TexturePtr tex = TextureFor(pic, cached);
    if (!cached) {
        // A texture used for a single drawing is made no larger than needed: an 800 x 600 picture
        // drawn whole at 80 x 60 uploads 80 x 60 pixels.
        if (shownW < pic->Width() || shownH < pic->Height()) {
            if (shownW <= 0 || shownH <= 0) return; // nothing of it is shown
            tex = RBGLPicture::New(Reduced(*pic, shownW, shownH, sx, sy, sw, sh));
            // The reduced copy already starts at the source corner and has the source scaled, so
            // the source rectangle must now cover the copy itself. With sx 30, sw 400 and width
            // 100, the copy is 100 wide and is drawn from 0 with sw 100; keeping the old values
            // would reach outside it.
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
    // Bound before the texture is looked up or made; the Bind inside the texture overload then
    // returns at once.
    Bind();
    bool cached = false;
    TexturePtr tex = TextureFor(pic, cached);
    if (!cached) {
        // Converting a float outside the range of int32 is undefined, so such sizes have to be
        // turned away before the casts below.
        if (!FitsInt32(width) || !FitsInt32(height)) return; // no size a crop could have
        if (width < static_cast<float>(pic->Width()) || height < static_cast<float>(pic->Height())) {
            // The rectangle's size in whole pixels, no larger than what is shown.
            const auto w = static_cast<std::int32_t>(width), h = static_cast<std::int32_t>(height);
            // Fractions are dropped, so a width of 0.6 counts as nothing to draw. The test of the
            // picture's own size keeps the loops in TileCrop from running forever.
            if (w <= 0 || h <= 0 || pic->Width() <= 0 || pic->Height() <= 0) return;
            tex = RBGLPicture::New(TileCrop(*pic, w, h));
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
    // Omitted sizes are settled here because the context would read the same marker as its own
    // full size, not as this drawing object's.
    if (width == kOmitted) width = private_rect.Width;
    if (height == kOmitted) height = private_rect.Height;
    // The position is moved from this object's origin to the context's, which is what the context
    // expects.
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
    // Null is ignored here, while Cache throws on it.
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
    // A limit below the current count empties the whole cache, as no order of use is kept to
    // choose entries by. With 12 keys, a limit of 11 clears all of them; a limit of 12 keeps them
    // and lets no more in through drawing.
    if (size >= 0 && static_cast<std::size_t>(size) < CacheKeyCount()) ClearCache();
}

std::size_t RBGLGraphics::CacheKeyCount() {
    const TextureCache& cache = TheTextureCache();
    return cache.pictures.size() + cache.strings.size();
}

RBGLGraphics::TexturePtr RBGLGraphics::CachedTexture(const PicturePtr& pic) {
    auto& pictures = TheTextureCache().pictures;
    // A null picture is simply not found, since neither way into the map accepts one.
    auto it = pictures.find(pic.get());
    return it == pictures.end() ? nullptr : it->second.second;
}

std::size_t RBGLGraphics::CachedStringCount(const QString& key) {
    auto& strings = TheTextureCache().strings;
    auto it = strings.find(key);
    return it == strings.end() ? 0 : it->second.size();
}

// --- shapes, pixels and alert icons ---

namespace {

constexpr double kTwoPi = 6.28318531;
constexpr double kHalfPi = 1.57079633;
// Beyond this a curve gains nothing visible; it also keeps the count an int.
constexpr double kMaxSegments = 65536;

// Drops the fraction towards zero, so 2.9 gives 2 and -1.5 gives -1. NaN becomes 0 and values out
// of range stop at the int32 limits, because a plain cast of either would be undefined.
std::int32_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

struct IconTextures {
    std::array<RBGLGraphics::TexturePtr, 3> icons;
};

} // namespace

// The whole-pixel pens drop the fraction.
std::int32_t RBGLGraphics::AbstractPenHeight() const { return Trunc(private_penheight); }
std::int32_t RBGLGraphics::AbstractPenWidth() const { return Trunc(private_penwidth); }

namespace {

// The three icon textures are shared by all drawing objects of the process and lie outside the
// texture cache, so ClearCache does not drop them.
std::array<RBGLGraphics::TexturePtr, 3>& Icons() { return Framework::ProcessState::Get<IconTextures>().icons; }

// The overloads let the polygon templates send points to GL in the caller's own number type,
// without rounding.
void Vertex(GlApi& gl, std::int32_t x, std::int32_t y) { gl.glVertex2i(x, y); }
void Vertex(GlApi& gl, float x, float y) { gl.glVertex2f(x, y); }
void Vertex(GlApi& gl, double x, double y) { gl.glVertex2d(x, y); }

} // namespace

// Shapes start here: with a texture still set from an earlier picture, GL would colour them from
// its texels. Binding comes first so that the texture is removed while this object's context is
// current.
void RBGLGraphics::Untextured() {
    Bind();
    private_context->SetTexture(nullptr);
}

std::int32_t RBGLGraphics::OvalSegments(std::int32_t width, std::int32_t height) {
    // The mean diameter times a quarter of two pi gives about one segment for every two pixels of
    // outline. An oval of 100 x 100 gets 157; one of 10 x 10 would get 15 and is raised to 16. The
    // sum is formed in double so that large sizes cannot overflow.
    const double n = std::max(16.0, (static_cast<double>(width) + height) / 2.0 * kTwoPi / 4.0);
    return Trunc(std::min(n, kMaxSegments));
}

std::int32_t RBGLGraphics::RoundRectCornerSegments(std::int32_t width, std::int32_t height) {
    const double n = std::max(16.0, (static_cast<double>(width) + height) / 2.0 * kTwoPi / 4.0);
    // A quarter of the oval's count goes to each corner, based on the whole rectangle and not on
    // the arc size. 100 x 100 gives 157.08 / 4, so 39; the result lies between 4 and 16384.
    return Trunc(std::min(n, kMaxSegments) / 4.0);
}

void RBGLGraphics::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Untextured();
    GL().glRecti(x, y, x + width, y + height);
}

void RBGLGraphics::DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Untextured();
    // The inner edge of the frame lies one pen inside the rectangle. For x 10, width 20 and a pen
    // 1 wide, xi is 11 and xr is 29, so the frame stays within the rectangle.
    const std::int32_t xi = Trunc(x + private_penwidth), yi = Trunc(y + private_penheight);
    const std::int32_t xr = Trunc(x + width - private_penwidth), yb = Trunc(y + height - private_penheight);
    GlApi& gl = GL();
    gl.glBegin(GL_QUAD_STRIP);
    gl.glVertex2i(x, y);
    gl.glVertex2i(xi, yi);
    gl.glVertex2i(x + width, y);
    gl.glVertex2i(xr, yi);
    gl.glVertex2i(x + width, y + height);
    gl.glVertex2i(xr, yb);
    gl.glVertex2i(x, y + height);
    gl.glVertex2i(xi, yb);
    // The first pair is repeated to close the strip; without it the left side would be missing.
    gl.glVertex2i(x, y);
    gl.glVertex2i(xi, yi);
    gl.glEnd();
}

void RBGLGraphics::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Untextured();
    GlApi& gl = GL();
    if (x1 == x2 || y1 == y2) {
        // A level or upright line is a plain rectangle that includes the end pixel: from 5,3 to
        // 9,3 with a pen of 1 x 1 it spans 5,3 to 10,4, five pixels. Taking min and max makes the
        // direction irrelevant.
        gl.glRecti(std::min(x1, x2), std::min(y1, y2), Trunc(std::max(x1, x2) + private_penwidth),
                   Trunc(std::max(y1, y2) + private_penheight));
        return;
    }
    if (private_pixel_pen) {
        // Through the centres of the end pixels.
        gl.glBegin(GL_LINES);
        gl.glVertex2f(static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f);
        gl.glVertex2f(static_cast<float>(x2) + 0.5f, static_cast<float>(y2) + 0.5f);
        gl.glEnd();
        return;
    }
    const std::int32_t X1 = Trunc(x1 + private_penwidth), Y1 = Trunc(y1 + private_penheight);
    const std::int32_t X2 = Trunc(x2 + private_penwidth), Y2 = Trunc(y2 + private_penheight);
    // The outline of the pen's rectangle swept from one end to the other, always six corners. From
    // 0,0 to 10,5 with a pen of 2 x 2 these are 0,0 2,0 12,5 12,7 10,7 and 0,2. Which corners lie
    // outside depends on the direction, hence the four cases; each must stay convex, as GL_POLYGON
    // requires.
    std::array<std::array<std::int32_t, 2>, 6> v;
    if (x1 < x2 && y1 < y2)
        v = {{{x1, y1}, {X1, y1}, {X2, y2}, {X2, Y2}, {x2, Y2}, {x1, Y1}}};
    else if (x1 < x2)
        v = {{{x1, y1}, {x2, y2}, {X2, y2}, {X2, Y2}, {X1, Y1}, {x1, Y1}}};
    else if (y1 < y2)
        v = {{{x1, y1}, {X1, y1}, {X1, Y1}, {X2, Y2}, {x2, Y2}, {x2, y2}}};
    else
        v = {{{X1, y1}, {X1, Y1}, {x1, Y1}, {x2, Y2}, {x2, y2}, {X2, y2}}};
    gl.glBegin(GL_POLYGON);
    for (const auto& p : v) gl.glVertex2i(p[0], p[1]);
    gl.glEnd();
}

namespace {

// Point k of an n-gon on the ellipse of radii (a, b) about (cx, cy): k = 0 is
// the bottom point and k rises clockwise on the screen.
void OvalVertex(GlApi& gl, double cx, double cy, double a, double b, std::int32_t k, std::int32_t n) {
    // The angle falls as k rises. At k = 0 the sine is 0 and the cosine 1, which is the bottom
    // since y grows downwards; a quarter of the way round, the point is at the far left.
    const double t = kTwoPi - k * (kTwoPi / n);
    gl.glVertex2f(static_cast<float>(cx + a * std::sin(t)), static_cast<float>(cy + b * std::cos(t)));
}

} // namespace

void RBGLGraphics::FillOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Untextured();
    const std::int32_t n = OvalSegments(width, height);
    const double cx = x + width / 2.0, cy = y + height / 2.0, rx = width / 2.0, ry = height / 2.0;
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    // Stops before n because GL closes a polygon by itself, and point n is point 0 again.
    for (std::int32_t k = 0; k < n; ++k) OvalVertex(gl, cx, cy, rx, ry, k, n);
    gl.glEnd();
}

void RBGLGraphics::DrawOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Untextured();
    const std::int32_t n = OvalSegments(width, height);
    const double cx = x + width / 2.0, cy = y + height / 2.0, rx = width / 2.0, ry = height / 2.0;
    GlApi& gl = GL();
    if (private_pixel_pen) {
        // Through the centres of the bounding rectangle's edge pixels.
        gl.glBegin(GL_LINE_LOOP);
        for (std::int32_t k = 0; k <= n; ++k) OvalVertex(gl, cx, cy, rx - 0.5, ry - 0.5, k, n);
        gl.glEnd();
        return;
    }
    // The ring is a strip between the outer ellipse and one a pen smaller. Here k must run up to n
    // inclusive, since a strip does not close itself.
    gl.glBegin(GL_QUAD_STRIP);
    for (std::int32_t k = 0; k <= n; ++k) {
        OvalVertex(gl, cx, cy, rx, ry, k, n);
        OvalVertex(gl, cx, cy, rx - private_penwidth, ry - private_penheight, k, n);
    }
    gl.glEnd();
}

namespace {

// Corner arcs for both round rectangle methods. rx and ry are the outer radii; mx and my place the
// centre of the inner arcs, and u and v are the inner radii. These four are used for inner points
// alone, so FillRoundRect leaves them at zero.
struct RoundRectGeometry {
    double x, y, w, h, rx, ry, mx, my, u, v;
    std::int32_t m;
    // Outer (inner == false) or inner point j of a corner (0 top-left, then clockwise).
    std::array<float, 2> Point(int corner, std::int32_t j, bool inner) const {
        // Runs from a quarter turn at j = 0 down to 0 at j = m. The sines and cosines swap between
        // corners so that each arc goes clockwise: the top-left one runs from the left edge to the
        // top edge, and the next starts on the top edge.
        const double phi = kHalfPi - j * (kHalfPi / m);
        const double s = std::sin(phi), c = std::cos(phi);
        const double a = inner ? u : rx, b = inner ? v : ry;
        const double ox = inner ? mx : rx, oy = inner ? my : ry;
        double px = 0, py = 0;
        switch (corner) {
        case 0: px = x + ox - a * s; py = y + oy - b * c; break;
        case 1: px = x + w - ox + a * c; py = y + oy - b * s; break;
        case 2: px = x + w - ox + a * s; py = y + h - oy + b * c; break;
        default: px = x + ox - a * c; py = y + h - oy + b * s; break;
        }
        return {static_cast<float>(px), static_cast<float>(py)};
    }
};

} // namespace

void RBGLGraphics::FillRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::int32_t arcWidth, std::int32_t arcHeight) {
    Untextured();
    RoundRectGeometry g{};
    g.x = x, g.y = y, g.w = width, g.h = height, g.rx = arcWidth / 2.0, g.ry = arcHeight / 2.0;
    // m divides in Point, so it must not be 0.
    g.m = std::max(1, RoundRectCornerSegments(width, height));
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    // The straight sides need no points of their own: they appear between the last point of one
    // corner and the first of the next.
    for (int corner = 0; corner < 4; ++corner)
        for (std::int32_t j = 0; j <= g.m; ++j) {
            const auto p = g.Point(corner, j, false);
            gl.glVertex2f(p[0], p[1]);
        }
    gl.glEnd();
}

void RBGLGraphics::DrawRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::int32_t arcWidth, std::int32_t arcHeight) {
    Untextured();
    RoundRectGeometry g{};
    g.x = x, g.y = y, g.w = width, g.h = height, g.rx = arcWidth / 2.0, g.ry = arcHeight / 2.0;
    // Where the pen is wider than the radius, the inner corner turns square. With an arc width of
    // 20 and a pen 2 wide, mx is 10 and u is 8; with a pen 12 wide, mx is 12 and u is 0, so the
    // inner corner sits 12 from the edge.
    g.mx = std::max(g.rx, static_cast<double>(private_penwidth));
    g.my = std::max(g.ry, static_cast<double>(private_penheight));
    g.u = std::max(0.0, g.mx - private_penwidth);
    g.v = std::max(0.0, g.my - private_penheight);
    g.m = std::max(1, RoundRectCornerSegments(width, height));
    GlApi& gl = GL();
    gl.glBegin(GL_QUAD_STRIP);
    for (int corner = 0; corner < 4; ++corner)
        for (std::int32_t j = 0; j <= g.m; ++j) {
            const auto o = g.Point(corner, j, false);
            const auto i = g.Point(corner, j, true);
            gl.glVertex2f(o[0], o[1]);
            gl.glVertex2f(i[0], i[1]);
        }
    // Repeats the first outer and inner point, at the left end of the top-left arc, to close the
    // ring along the left side.
    gl.glVertex2f(static_cast<float>(x), static_cast<float>(y + g.ry));
    gl.glVertex2f(static_cast<float>(x + private_penwidth), static_cast<float>(y + g.my));
    gl.glEnd();
}

namespace {

// The first element of the pairs, after checking that they are whole: an
// incomplete pair is refused before anything reaches GL.
template <typename T> std::size_t PolygonStart(const std::vector<T>& points, bool zeroBased) {
    // Lists that are not zero-based leave element 0 unused. Seven elements then make three points,
    // while six leave half a pair and are refused. An empty list passes, and callers must deal
    // with it.
    const std::size_t start = zeroBased ? 0 : 1;
    if (points.size() > start && (points.size() - start) % 2 != 0)
        throw Framework::OutOfBoundsException("Polygon point list does not end on a whole pair");
    return start;
}

// DrawLine takes whole numbers, so fractional points lose their fraction when an outline is drawn
// with a thick pen.
template <typename T> std::int32_t ToInt(T v) {
    if constexpr (std::is_same_v<T, std::int32_t>)
        return v;
    else
        return Trunc(static_cast<double>(v));
}

} // namespace

template <typename T> void RBGLGraphics::FillPolygonPoints(const std::vector<T>& points, bool zeroBased) {
    const std::size_t start = PolygonStart(points, zeroBased);
    // Comes after the check of the list, so a refused list changes neither the binding nor the
    // texture; an empty one still does both.
    Untextured();
    if (points.size() <= start) return;
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    for (std::size_t i = start; i + 1 < points.size(); i += 2) Vertex(gl, points[i], points[i + 1]);
    gl.glEnd();
}

template <typename T> void RBGLGraphics::DrawPolygonPoints(const std::vector<T>& points, bool zeroBased) {
    const std::size_t start = PolygonStart(points, zeroBased);
    if (!private_pixel_pen) {
        // Needed because the loop starts from the last point, which must exist. With the one-pixel
        // pen an empty list draws nothing instead of throwing.
        if (points.size() < start + 2) throw Framework::OutOfBoundsException("Polygon has no points");
        const std::size_t last = points.size() - 2;
        // Starting from the last point makes the first line drawn the closing side, so no separate
        // step is needed after the loop.
        std::int32_t px = ToInt(points[last]), py = ToInt(points[last + 1]);
        for (std::size_t i = start; i + 1 < points.size(); i += 2) {
            const std::int32_t x = ToInt(points[i]), y = ToInt(points[i + 1]);
            DrawLine(px, py, x, y);
            px = x;
            py = y;
        }
        return;
    }
    Untextured();
    if (points.size() <= start) return;
    GlApi& gl = GL();
    // GL joins the last point to the first by itself.
    gl.glBegin(GL_LINE_LOOP);
    for (std::size_t i = start; i + 1 < points.size(); i += 2) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            Vertex(gl, points[i], points[i + 1]);
        else
            Vertex(gl, points[i] - static_cast<T>(0.5), points[i + 1] - static_cast<T>(0.5));
    }
    gl.glEnd();
}

void RBGLGraphics::DrawPolygon(const std::vector<std::int32_t>& p, bool z) { DrawPolygonPoints(p, z); }
void RBGLGraphics::DrawPolygon(const std::vector<float>& p, bool z) { DrawPolygonPoints(p, z); }
void RBGLGraphics::DrawPolygon(const std::vector<double>& p, bool z) { DrawPolygonPoints(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<std::int32_t>& p, bool z) { FillPolygonPoints(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<float>& p, bool z) { FillPolygonPoints(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<double>& p, bool z) { FillPolygonPoints(p, z); }

void RBGLGraphics::ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Bind();
    if (x >= private_rect.Width || y >= private_rect.Height) return;
    // Cuts the area at this object's right and bottom edges: with an object 100 wide, x 80 and
    // width 50 leave 20.
    const std::int32_t w = std::min(width, private_rect.Width - x);
    const std::int32_t h = std::min(height, private_rect.Height - y);
    if (w <= 0 || h <= 0) return; // GL would refuse the box and clear the whole object
    // A GL clear ignores the viewport and obeys the scissor box, so the box alone confines it.
    private_context->SetScissorBox(GLIntRect{private_rect.Left + x, private_rect.Top + y, w, h});
    private_context->Clear(kOmitted);
    // Must be put back here: the object stays current, so its next Bind returns early and later
    // drawing would remain cut to the cleared area.
    private_context->SetScissorBox(private_rect);
}

void RBGLGraphics::SetPixel(std::int32_t x, std::int32_t y, const RBGLColor& color) {
    Untextured();
    GlApi& gl = GL();
    const auto ratio = static_cast<float>(private_context->DevicePixelRatio());
    // An image is drawn upwards from its raster position, so the bottom edge of the pixel, y + 1
    // in top-down coordinates, is the place to start.
    gl.glRasterPos2i(x, y + 1);
    // A pixel is one logical pixel whatever zoom an earlier blit left.
    gl.glPixelZoom(ratio, ratio);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL takes four bytes from Red on, so the colour's own alpha is sent with it. The pen colour
    // in private_color is neither used nor changed.
    gl.glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &color.Red);
}

void RBGLGraphics::SetPixel(std::int32_t x, std::int32_t y, QRgb rgb) { SetPixel(x, y, RGBA(rgb, 255)); }

void RBGLGraphics::SetPixelRGBA(std::int32_t x, std::int32_t y, std::uint32_t v) { SetPixel(x, y, RGBA(v)); }

RBGLColor RBGLGraphics::RGBAPixel(std::int32_t x, std::int32_t y) {
    Bind();
    const RBGLContext& c = *private_context;
    RBGLColor out{0, 0, 0, 0};
    GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads from the bottom row up. In a context 100 high with Top 10, y 0 is row 100 - 10 - 0
    // - 1 = 89; the 1 is there because a row is named by its lower edge. With a device pixel ratio
    // above 1 this reads one of the device pixels that make up the logical one.
    GL().glReadPixels(c.ToDevice(private_rect.Left + x), c.ToDevice(c.Height() - private_rect.Top - y - 1), 1, 1,
                      GL_RGBA, GL_UNSIGNED_BYTE, &out.Red);
    return out;
}

QRgb RBGLGraphics::Pixel(std::int32_t x, std::int32_t y) { return RGBColor(RGBAPixel(x, y)); }

// Builds an icon texture at its first use and keeps it for the process. The icon is drawn once
// over black and once over white, and the difference between the two shows how much background
// comes through.
void RBGLGraphics::private_build_icon_texture(std::int32_t kind) {
    if (kind < 0 || kind > 2) throw Framework::OutOfBoundsException("No such icon");
    auto& slot = Icons()[static_cast<std::size_t>(kind)];
    if (slot) return;
    auto overBlack = Framework::Picture::New(32, 32);
    overBlack->Fill(0x000000);
    auto overWhite = Framework::Picture::New(32, 32);
    Framework::DrawAlertIcon(overBlack->Image(), static_cast<Framework::AlertIcon>(kind), 0, 0);
    Framework::DrawAlertIcon(overWhite->Image(), static_cast<Framework::AlertIcon>(kind), 0, 0);
    auto mask = overBlack->Mask(true);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb b = overBlack->Pixel(x, y), w = overWhite->Pixel(x, y);
            // Where the icon covers fully, both pictures agree and the difference is 0; where it
            // draws nothing, it is 255. A channel of 100 over black and 228 over white gives 128,
            // about half see-through. The largest channel decides, and the mask therefore holds
            // transparency, not opacity.
            const int d = std::max({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b)});
            const int g = std::clamp(d, 0, 255);
            mask->SetPixel(x, y, qRgb(g, g, g));
        }
    slot = RBGLPicture::New(overBlack, RBGLPixelFormat::RGBA);
}

RBGLGraphics::TexturePtr RBGLGraphics::IconTexture(std::int32_t kind) {
    if (kind < 0 || kind > 2) return nullptr;
    // Null until the icon has been drawn once; DrawIcon builds it just before asking.
    return Icons()[static_cast<std::size_t>(kind)];
}

void RBGLGraphics::DrawIcon(std::int32_t kind, std::int32_t x, std::int32_t y, bool tinted) {
    Bind();
    // An unknown kind throws here, before IconTexture could answer null for it.
    private_build_icon_texture(kind);
    DrawPicture(IconTexture(kind), static_cast<float>(x), static_cast<float>(y), tinted);
}

void RBGLGraphics::DrawCautionIcon(std::int32_t x, std::int32_t y, bool tinted) { DrawIcon(0, x, y, tinted); }
void RBGLGraphics::DrawNoteIcon(std::int32_t x, std::int32_t y, bool tinted) { DrawIcon(1, x, y, tinted); }
void RBGLGraphics::DrawStopIcon(std::int32_t x, std::int32_t y, bool tinted) { DrawIcon(2, x, y, tinted); }

// --- text ---

std::int32_t RBGLGraphics::StringDirection(const QString& text) {
    Scratch()->SetText(text);
    return Scratch()->TextDirection();
}

// Measuring leaves its text and wrap width in the scratch texture. DrawString sets text, wrap
// width and condensing again before it uses them, so measuring does not disturb what is drawn.
std::int32_t RBGLGraphics::StringHeight(const QString& text, std::int32_t wrapWidth) {
    Scratch()->SetText(text);
    Scratch()->SetWrapWidth(wrapWidth);
    return Scratch()->Height();
}

double RBGLGraphics::StringWidth(const QString& text) {
    Scratch()->SetText(text);
    return Scratch()->Width();
}

// Built from the scratch texture's present state, so DrawString must set text, wrap width and
// condensing first. Bold text in size 12 of a font named Sans, with wrap width 0, gives 0b12Sans|
// followed by the hash. A new setting that changes how text looks has to be added here and to the
// copying in DrawString, or texts would share the wrong texture.
QString RBGLGraphics::private_string_cache_key(const QString& text) const {
    const RBGLStringTexture& s = *Scratch();
    QString key = QString::number(s.WrapWidth());
    if (s.Condense()) key += QLatin1Char('c');
    if (s.Bold()) key += QLatin1Char('b');
    if (s.Italic()) key += QLatin1Char('i');
    if (s.Underline()) key += QLatin1Char('u');
    key += QString::number(s.FontSize()) + s.FontName() + QLatin1Char('|');
    // The hash only groups texts; the stored text decides.
    key += QString::number(qHash(text, 0));
    return key;
}

// Draws text from a cached texture if the same text with the same settings was drawn before.
// Otherwise it makes and stores one, or draws through the scratch texture when strings may not be
// cached or the cache is full.
void RBGLGraphics::DrawString(const QString& text, float x, float y, std::int32_t wrapWidth, bool condense,
                              bool useForeColor) {
    Bind();
    Scratch()->SetText(text);
    Scratch()->SetWrapWidth(wrapWidth);
    Scratch()->SetCondense(condense);
    const QString key = private_string_cache_key(text);
    TextureCache& cache = TheTextureCache();
    std::shared_ptr<RBGLStringTexture> texture;
    auto entry = cache.strings.find(key);
    if (entry != cache.strings.end()) {
        for (const auto& [stored, tex] : entry->second)
            if (stored == text) {
                texture = tex;
                break;
            }
    }
    if (!texture) {
        if (!CacheStrings() || CacheFull()) {
            // The scratch texture already has the text and all settings, so it can be drawn as it
            // is; the next text replaces this one.
            texture = Scratch();
        } else {
            texture = std::make_shared<RBGLStringTexture>(text);
            texture->SetWrapWidth(wrapWidth);
            texture->SetCondense(condense);
            texture->SetBold(Bold());
            texture->SetItalic(Italic());
            texture->SetUnderline(Underline());
            texture->SetFontName(TextFont());
            texture->SetFontSize(TextSize());
            // Appends to the list, creating it if the key is new, so a text whose key collides
            // with another's gets its own entry and replaces nothing.
            cache.strings[key].emplace_back(text, texture);
        }
    }
    if (useForeColor) {
        // Bind and SetForeColor keep the GL colour equal to private_color while this object is
        // current, so nothing has to be set here.
        texture->Draw(x, y);
        return;
    }
    static const RBGLColor black = RGBA(0x000000, 255);
    GL().glColor3ubv(&black.Red);
    texture->Draw(x, y);
    // Puts the pen colour back, as later shapes take the GL colour as they find it.
    GL().glColor4ubv(&private_color.Red);
}

} // namespace RBGL
