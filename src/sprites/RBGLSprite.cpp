/*
 * Places, draws, times and collides one sprite. Drawing and collision share its position,
 * orientation and centring, but the collider holds a pose of its own that goes stale until
 * private_update_collider passes the current one on, so that call comes before each test or
 * outline made with it. Surface gates most of the work: a sprite without one is not drawn,
 * advanced or told of collisions. MakeDrawRecord repeats the arithmetic of Draw without drawing,
 * so a change to one must be made in the other as well.
 */
#include "RBGLSprite.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "gl/GlApi.h"
#include "gl/RBGLGraphics.h"
#include "platform/app/ProcessState.h"
#include "platform/system/Clock.h"
#include "platform/app/Exceptions.h"
#include "sprites/RBGLSpriteSurface.h"

namespace RBGLSprites {
namespace {

constexpr double kDegreesPerRadian = 57.2957795;
// Turns this small are not drawn.
constexpr double kDrawRotationEpsilon = 0.001;

// Callers run this first, so a null sprite ends the call before any state has changed.
const RBGLSpritePtr& RequireSprite(const RBGLSpritePtr& sprite) {
    if (!sprite) throw Framework::NilObjectException("No sprite");
    return sprite;
}

// To float, rounded down or up rather than to the nearest.
float Down(double v) {
    // The cast goes to the nearest float, which may lie on the wrong side of v; one step then
    // corrects it. 16777217 has no float of its own, so Down gives 16777216 and Up 16777218. NaN
    // fails the comparison and passes through.
    const float f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float Up(double v) {
    const float f = static_cast<float>(v);
    return static_cast<double>(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// Ends the sprite's transform however Draw is left.
class MatrixGuard {
public:
    MatrixGuard() { RBGL::GL().glPushMatrix(); }
    ~MatrixGuard() { RBGL::GL().glPopMatrix(); }
    // A copy would pop the matrix a second time.
    MatrixGuard(const MatrixGuard&) = delete;
    MatrixGuard& operator=(const MatrixGuard&) = delete;
};

} // namespace

namespace {
struct SpriteSettings {
    bool respectImageTransparency = false;
    bool debugCollisions = false;
};
SpriteSettings& Settings() { return Framework::ProcessState::Get<SpriteSettings>(); }
} // namespace

bool RBGLSprite::RespectImageTransparency() { return Settings().respectImageTransparency; }
// SetImage reads this when a picture is set, so switching it leaves existing shapes as they are.
void RBGLSprite::SetRespectImageTransparency(bool on) { Settings().respectImageTransparency = on; }
bool RBGLSprite::DebugCollisions() { return Settings().debugCollisions; }
void RBGLSprite::SetDebugCollisions(bool on) { Settings().debugCollisions = on; }

RBGLSprite::RBGLSprite() = default;
RBGLSprite::~RBGLSprite() = default;

// The body runs once, from whichever needs it first: Surface, SetSurface, SetImage or
// SetCollisionMask. The clock reading gives the first Update a start to measure from.
void RBGLSprite::private_init() {
    if (mInitialised) return;
    mInitialised = true;
    private_last_update = Framework::Microseconds();
    private_blend_color = RBGL::RGBA(0xFFFFFFFFu);
}

RBGLSpriteSurface* RBGLSprite::Surface() {
    private_init();
    return private_surface.data();
}

// Attach needs a sprite already held by a shared_ptr, since shared_from_this throws otherwise, so
// a constructor cannot set the surface. Null skips Attach and only clears the link.
void RBGLSprite::SetSurface(RBGLSpriteSurface* surface) {
    private_init();
    if (surface == private_surface.data()) return;
    if (surface && !private_attaching) {
        // The surface lists this sprite and sets Surface again, which then
        // only records it.
        private_attaching = true;
        try {
            surface->Attach(shared_from_this());
        } catch (...) {
            // Without this reset, later calls would record a surface without attaching the sprite
            // to it.
            private_attaching = false;
            throw;
        }
        private_attaching = false;
    }
    private_surface = surface;
    PoseChanged();
}

// Without a surface the stored coordinate counts as the screen coordinate, here and in the setter
// alike.
float RBGLSprite::ScreenX() {
    RBGLSpriteSurface* s = Surface();
    return s ? private_surface_to_screen_x(s, private_x) : private_x;
}

void RBGLSprite::SetScreenX(float x) {
    RBGLSpriteSurface* s = Surface();
    private_x = s ? private_screen_to_surface_x(s, x) : x;
    PoseChanged();
}

float RBGLSprite::ScreenY() {
    RBGLSpriteSurface* s = Surface();
    return s ? private_surface_to_screen_y(s, private_y) : private_y;
}

void RBGLSprite::SetScreenY(float y) {
    RBGLSpriteSurface* s = Surface();
    private_y = s ? private_screen_to_surface_y(s, y) : y;
    PoseChanged();
}

float RBGLSprite::Opacity() const { return static_cast<float>(private_blend_color.Alpha) / 255.0f; }

// The fraction is cut off, not rounded: 0.5 gives 127.5, stored as 127, and Opacity then returns
// about 0.498.
void RBGLSprite::SetOpacity(float opacity) {
    // Clamped: more than opaque stays opaque, and a negative or NaN value
    // (undefined as an unsigned conversion) is transparent.
    const double product = static_cast<double>(opacity) * 255.0;
    std::uint8_t alpha = 0;
    if (product >= 255.0)
        alpha = 255;
    else if (product > 0)
        alpha = static_cast<std::uint8_t>(product);
    private_blend_color.Alpha = alpha;
}

QRgb RBGLSprite::Tint() const { return RBGL::RGBColor(private_blend_color); }

// The alpha is carried over, so changing the tint leaves the opacity alone.
void RBGLSprite::SetTint(QRgb rgb) { private_blend_color = RBGL::RGBA(rgb, private_blend_color.Alpha); }

// The picture supplies only the size and may be null when the collider is. Half the diagonal is
// the radius of a circle around the middle that holds the shape at any angle: 30 by 40 gives
// hypot(15, 20) = 25.
void RBGLSprite::SetCollider(std::unique_ptr<private_sprite_collider> collider,
                             const Framework::PicturePtr& picture) {
    PoseChanged();
    private_collider = std::move(collider);
    mShapeWidth = private_collider ? static_cast<float>(picture->Width()) : 0.0f;
    mShapeHeight = private_collider ? static_cast<float>(picture->Height()) : 0.0f;
    mShapeReach = std::hypot(mShapeWidth / 2, mShapeHeight / 2);
}

// The order matters: a picture with a mask is measured by that mask even when Transparent is also
// 1, and the shape's size is then the mask's.
void RBGLSprite::ShapeFromPicture(const Framework::PicturePtr& picture) {
    if (private_has_mask(picture)) {
        auto mask = picture->Mask(true);
        SetCollider(std::make_unique<private_sprite_collider>(mask, kThresholdMask), mask);
    } else if (picture->Transparent() == 1) {
        SetCollider(std::make_unique<private_sprite_collider>(picture, kThresholdWhite), picture);
    } else {
        SetCollider(std::make_unique<private_sprite_collider>(picture, kThresholdAll), picture);
    }
}

void RBGLSprite::SetImage(Framework::PicturePtr picture) {
    private_init();
    private_image = std::move(picture);
    if (private_image) {
        // Must come before ShapeFromPicture, which reads Transparent to choose the threshold. This
        // changes the picture object itself, so others holding the same picture see it too.
        if (!RespectImageTransparency()) private_image->SetTransparent(1);
        private_width = private_image->Width();
        private_height = private_image->Height();
        // A collision mask outlives a change of picture. The collider and its recorded size then
        // stay as they were, so that size can differ from the new picture's.
        if (!private_collision_mask) {
            ShapeFromPicture(private_image);
            private_collider_width = private_width;
            private_collider_height = private_height;
        }
    } else {
        private_width = 0;
        private_height = 0;
        if (!private_collision_mask) {
            private_collider_width = 0;
            private_collider_height = 0;
            SetCollider(nullptr, nullptr);
        }
    }
}

void RBGLSprite::SetCollisionMask(Framework::PicturePtr mask) {
    private_init();
    if (mask) {
        // Checked before anything is stored, so a refused mask leaves no
        // trace.
        if (!private_image) throw Framework::NilObjectException("Collision mask on a sprite without a picture");
        auto collider = std::make_unique<private_sprite_collider>(mask, kThresholdWhite);
        private_collision_mask = mask;
        // Taken from the picture, not the mask: centring moves the shape back by half of this
        // size, which keeps it aligned with the picture's corner.
        private_collider_width = private_image->Width();
        private_collider_height = private_image->Height();
        SetCollider(std::move(collider), mask);
        return;
    }
    // Without a mask the shape comes from the picture again; with no picture either, the sprite
    // has no collider and stops colliding.
    private_collision_mask = nullptr;
    private_collider_width = private_width;
    private_collider_height = private_height;
    if (private_image)
        ShapeFromPicture(private_image);
    else
        SetCollider(nullptr, nullptr);
}

void RBGLSprite::Close() { SetSurface(nullptr); }

void RBGLSprite::private_update_collider() { private_update_collider(Surface()); }

// The collider is placed by its top left corner, so a centred sprite moves back by half the
// collider size: screen x 100 with width 32 gives 84. The surface is a parameter so that
// CollidingWith need not look it up twice.
void RBGLSprite::private_update_collider(const RBGLSpriteSurface* surface) {
    if (!private_collider) return;
    const float screenX = private_surface_to_screen_x(surface, private_x);
    const float screenY = private_surface_to_screen_y(surface, private_y);
    if (mCentered) {
        const double x = static_cast<double>(screenX) - static_cast<double>(private_collider_width) / 2;
        const double y = static_cast<double>(screenY) - static_cast<double>(private_collider_height) / 2;
        private_collider->Update(static_cast<float>(x), static_cast<float>(y), private_orientation);
    } else {
        private_collider->Update(screenX, screenY, private_orientation);
    }
}

// Gives a screen box that encloses the shape, or a default box without a collider. Down and Up
// round outwards, so the conversion to float cannot cut into it.
RBGLSprite::Box RBGLSprite::Reach() const {
    if (!private_collider) return {};
    // The pose exactly as private_update_collider gives it to the shape.
    const RBGLSpriteSurface* surface = private_surface.data();
    float x = private_surface_to_screen_x(surface, private_x);
    float y = private_surface_to_screen_y(surface, private_y);
    if (mCentered) {
        x = static_cast<float>(static_cast<double>(x) - static_cast<double>(private_collider_width) / 2);
        y = static_cast<float>(static_cast<double>(y) - static_cast<double>(private_collider_height) / 2);
    }
    // The pre-tests truncate boxes to whole pixels and round radii to
    // floats: one pixel of slack covers both.
    constexpr double slack = 1.0;
    const double w = mShapeWidth;
    const double h = mShapeHeight;
    // A turned shape uses the circle of mShapeReach, whatever the angle. A 30 by 40 shape, not
    // centred, at screen 100, 100 has its middle at 115, 120 and radius 25 + 1, giving 89, 94,
    // 141, 146. Unturned it gives 99, 99, 131, 141.
    if (std::abs(static_cast<double>(private_orientation)) > 0.0001) {
        const double cx = static_cast<double>(x) + w / 2;
        const double cy = static_cast<double>(y) + h / 2;
        const double r = static_cast<double>(mShapeReach) + slack;
        return {Down(cx - r), Down(cy - r), Up(cx + r), Up(cy + r)};
    }
    return {Down(x - slack), Down(y - slack), Up(x + w + slack), Up(y + h + slack)};
}

// Doubtful cases return true: a needless draw does no harm, while a wrong false would make the
// picture vanish. The collider must already hold the current pose, so both callers update it
// first.
bool RBGLSprite::private_in_view() {
    // A picture larger than the shape it was measured with may show where
    // the shape does not reach.
    if (private_collider_width < private_width || private_collider_height < private_height) return true;
    if (!private_collider) return true;
    RBGLSpriteSurface* s = Surface();
    if (!s) return true;
    return private_collider->IntersectingRect(0, 0, s->SurfaceWidth(), s->SurfaceHeight());
}

// True means that a virtual call to Draw or Paint reaches this class's own version. Outside GCC
// any subclass gives false, even one that overrides neither, which is the cautious answer.
bool RBGLSprite::DrawsOnlyItsPicture() const {
#if defined(__GNUC__) && !defined(__clang__)
    using DrawFunction = void (*)(RBGLSprite*, const std::shared_ptr<RBGL::RBGLGraphics>&);
    auto* self = const_cast<RBGLSprite*>(this);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    const bool ownDraw = reinterpret_cast<DrawFunction>(self->*(&RBGLSprite::Draw)) ==
                         reinterpret_cast<DrawFunction>(&RBGLSprite::Draw);
    const bool ownPaint = reinterpret_cast<DrawFunction>(self->*(&RBGLSprite::Paint)) ==
                          reinterpret_cast<DrawFunction>(&RBGLSprite::Paint);
#pragma GCC diagnostic pop
    return ownDraw && ownPaint;
#else
    return typeid(*this) == typeid(RBGLSprite);
#endif
}

// Position, turn and flips are filled for any sprite on a surface. The picture fields and the box
// are filled only when drawn is true, which needs a picture that may be in view.
RBGLSprite::DrawRecord RBGLSprite::MakeDrawRecord() {
    DrawRecord r;
    if (!Surface()) return r;
    // The transform Draw applies, in the same order and precision.
    if (mCentered) {
        r.x = ScreenX();
        r.y = ScreenY();
    } else {
        r.x = static_cast<float>(static_cast<double>(ScreenX()) + static_cast<double>(private_width) / 2);
        r.y = static_cast<float>(static_cast<double>(ScreenY()) + static_cast<double>(private_height) / 2);
    }
    if (std::abs(private_orientation) > kDrawRotationEpsilon)
        r.turn = static_cast<float>(static_cast<double>(private_orientation) * kDegreesPerRadian);
    r.flipX = mFlipX;
    r.flipY = mFlipY;
    if (!private_image) return r;
    private_update_collider();
    if (!private_in_view()) return r;
    r.drawn = true;
    r.image = private_image;
    r.texture = RBGL::RBGLGraphics::CachedTexture(private_image);
    // The cast cuts towards zero, so odd sizes sit slightly off the middle: width 33 gives -16.5,
    // stored as -16, and the picture spans -16 to 17. Draw casts the same way.
    r.left = static_cast<std::int32_t>(-static_cast<double>(private_width) / 2);
    r.top = static_cast<std::int32_t>(-static_cast<double>(private_height) / 2);
    r.width = private_image->Width();
    r.height = private_image->Height();
    r.blend = private_blend_color;
    // The box of the turned and mirrored picture.
    const double angle = static_cast<double>(r.turn) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double sx = r.flipX ? -1 : 1, sy = r.flipY ? -1 : 1;
    // The limits start inside out. A NaN corner loses each comparison in min and max and leaves
    // them infinite, which the finite test below then catches.
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const double px : {static_cast<double>(r.left), static_cast<double>(r.left) + r.width})
        for (const double py : {static_cast<double>(r.top), static_cast<double>(r.top) + r.height}) {
            // Mirrored first, then turned, then moved: GL applies the transform issued last, the
            // scale in Draw, to the corners first.
            const double fx = px * sx, fy = py * sy;
            const double wx = r.x + fx * c - fy * sn, wy = r.y + fx * sn + fy * c;
            minX = std::min(minX, wx);
            maxX = std::max(maxX, wx);
            minY = std::min(minY, wy);
            maxY = std::max(maxY, wy);
        }
    // A place that is no number could be anywhere.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) {
        minX = minY = -1e9;
        maxX = maxY = 1e9;
    }
    // Converting a double beyond the 32-bit range is undefined, so the value is clamped before the
    // cast.
    auto whole = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
    // Each side gets a spare pixel. An unturned picture 33 wide, centred at x 100.5, spans 84.5 to
    // 117.5, so the box runs from 83 to 119.
    r.boxLeft = whole(std::floor(minX) - 1);
    r.boxTop = whole(std::floor(minY) - 1);
    r.boxRight = whole(std::ceil(maxX) + 1);
    r.boxBottom = whole(std::ceil(maxY) + 1);
    return r;
}

// False means that a subclass has its own CollidingWith, whose answer need not follow from the
// shapes or from Reach.
bool RBGLSprite::ShapesDecideCollisions() const {
#if defined(__GNUC__) && !defined(__clang__)
    // GCC can name the function a virtual call reaches on this object.
    using Function = bool (*)(RBGLSprite*, const RBGLSpritePtr&);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
    const Function reached = reinterpret_cast<Function>(const_cast<RBGLSprite*>(this)->*(&RBGLSprite::CollidingWith));
    const Function own = reinterpret_cast<Function>(&RBGLSprite::CollidingWith);
#pragma GCC diagnostic pop
    return reached == own;
#else
    // Elsewhere only a plain sprite is known to keep it.
    return typeid(*this) == typeid(RBGLSprite);
#endif
}

bool RBGLSprite::CollidingWith(const RBGLSpritePtr& other) {
    RequireSprite(other);
    // Each surface is resolved once: this runs for every pair of every frame.
    const RBGLSpriteSurface* mine = Surface();
    const RBGLSpriteSurface* theirs = other->Surface();
    // One surface between the two is enough to go on. Each shape is posed through its own sprite's
    // surface, so sprites on different surfaces are compared in screen coordinates.
    if (!mine && !theirs) return false;
    if (!private_collider || !other->private_collider) return false;
    private_update_collider(mine);
    other->private_update_collider(theirs);
    return private_collider->CollidingWith(other->private_collider.get());
}

void RBGLSprite::Draw(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    if (!g) throw Framework::NilObjectException("Sprite drawn without a drawing object");
    if (!Surface()) return;
    // Comes before the guard, so that its push and pop act on the drawing object just bound.
    g->Bind();
    {
        MatrixGuard matrix;
        auto& gl = RBGL::GL();
        // Both branches put the origin at the picture's middle, so turning and mirroring happen
        // around it. Not centred, x 100 with width 32 moves to 116, and drawing from -16 puts the
        // left edge back at 100.
        if (mCentered)
            gl.glTranslatef(ScreenX(), ScreenY(), 0);
        else
            gl.glTranslatef(static_cast<float>(static_cast<double>(ScreenX()) + static_cast<double>(private_width) / 2),
                            static_cast<float>(static_cast<double>(ScreenY()) + static_cast<double>(private_height) / 2),
                            0);
        if (std::abs(private_orientation) > kDrawRotationEpsilon)
            gl.glRotatef(static_cast<float>(static_cast<double>(private_orientation) * kDegreesPerRadian), 0, 0, 1);
        gl.glScalef(mFlipX ? -1.0f : 1.0f, mFlipY ? -1.0f : 1.0f, 1.0f);
        if (private_image) {
            private_update_collider();
            if (private_in_view()) {
                g->SetForeColor(private_blend_color);
                g->DrawPicture(private_image, static_cast<std::int32_t>(-static_cast<double>(private_width) / 2),
                               static_cast<std::int32_t>(-static_cast<double>(private_height) / 2), true);
            }
        }
        // Called inside the sprite's transform, and also without a picture or out of view, so an
        // override draws relative to the sprite's middle.
        Paint(g);
    }
    // Drawn after the guard has ended, because the collider already holds screen coordinates and
    // the transform would move it twice. Group 0 cannot collide and gets no outline.
    if (DebugCollisions() && private_group != 0 && private_collider) {
        const QRgb saved = g->ForeColorRGB();
        g->SetForeColorRGBA(0xFFFFFFFFu);
        private_update_collider();
        ColliderGraphicsFor<RBGL::RBGLGraphics> outline(*g);
        private_collider->Draw(&outline);
        g->SetForeColor(saved);
    }
}

// Passes the seconds since the last update, at most 1: 16000 microseconds give 0.016, and a pause
// of 5 seconds gives 1.0, so a stall causes no huge jump. Time off a surface is not recorded, but
// the same cap limits it on return.
void RBGLSprite::Update() {
    if (!Surface()) return;
    const double now = Framework::Microseconds();
    const double elapsed = std::min(1.0, (now - private_last_update) / 1000000.0);
    private_last_update = now;
    NextFrame(elapsed);
}

// Both surfaces are checked again here, so a sprite closed after the collision was found causes no
// event. Only this sprite is told, not the other.
void RBGLSprite::Collided(const RBGLSpritePtr& other) {
    RequireSprite(other);
    if (Surface() && other->Surface()) Collision(other);
}

// Group 0 collides with nothing, and a positive group not with itself, but a negative group does:
// 2 with 2 is false, 2 with 3 and -1 with -1 are true. The order of the two sprites makes no
// difference.
bool RBGLSprite::CanCollideWith(const RBGLSpritePtr& other) {
    RequireSprite(other);
    if (private_group == 0 || other->private_group == 0) return false;
    if (private_group > 0 && private_group == other->private_group) return false;
    return true;
}

// The rectangle is in screen coordinates, because the collider is posed in them just before the
// test.
bool RBGLSprite::IntersectingRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (!Surface() || !private_collider) return false;
    private_update_collider();
    return private_collider->IntersectingRect(x, y, width, height);
}

} // namespace RBGLSprites
