#pragma once
// One movable picture on a sprite surface: position, collision group, drawing
// priority, rotation, mirroring, tint and opacity, and a pixel-exact collision
// shape made from its picture or from a separate mask. Sprites are owned by
// std::shared_ptr (make them with std::make_shared: attaching needs the
// owner); a sprite names its surface only weakly.
#include <QPointer>
#include <QRgb>
#include <cstdint>
#include <limits>
#include <memory>

#include "gl/RBGL.h"
#include "platform/graphics/Picture.h"
#include "sprites/SpriteCollider.h"

namespace RBGL {
class RBGLGraphics;
}

namespace RBGLSprites {

class RBGLSpriteSurface;
class RBGLSprite;
using RBGLSpritePtr = std::shared_ptr<RBGLSprite>;

class RBGLSprite : public std::enable_shared_from_this<RBGLSprite> {
public:
    RBGLSprite();
    virtual ~RBGLSprite();
    RBGLSprite(const RBGLSprite&) = delete;
    RBGLSprite& operator=(const RBGLSprite&) = delete;

    // --- properties ---
    std::int32_t Group() const { return private_group; }
    void SetGroup(std::int32_t group) { private_group = group; }
    Framework::PicturePtr Image() const { return private_image; }
    void SetImage(Framework::PicturePtr picture);
    std::int32_t Priority() const { return private_priority; }
    void SetPriority(std::int32_t priority) { private_priority = priority; }
    // Surface coordinates (top-left corner, or centre when Centered).
    float X() const { return private_x; }
    void SetX(float x) {
        private_x = x;
        PoseChanged();
    }
    float Y() const { return private_y; }
    void SetY(float y) {
        private_y = y;
        PoseChanged();
    }
    // The position on screen: surface coordinates less the surface's scroll.
    float ScreenX();
    void SetScreenX(float x);
    float ScreenY();
    void SetScreenY(float y);
    // The surface, or nullptr when unset or gone.
    RBGLSpriteSurface* Surface();
    void SetSurface(RBGLSpriteSurface* surface);
    // The alpha of the blend colour, 0 to 1; values outside are clamped.
    float Opacity() const;
    void SetOpacity(float opacity);
    // The blend colour without its alpha; setting it keeps the alpha.
    QRgb Tint() const;
    void SetTint(QRgb rgb);
    float Orientation() const { return private_orientation; }
    void SetOrientation(float radians) {
        private_orientation = radians;
        PoseChanged();
    }
    Framework::PicturePtr CollisionMask() const { return private_collision_mask; }
    // Needs a picture first (NilObjectException otherwise, nothing changes).
    void SetCollisionMask(Framework::PicturePtr mask);

    // X and Y name the centre instead of the top-left corner.
    bool Centered() const { return mCentered; }
    void SetCentered(bool on) {
        mCentered = on;
        PoseChanged();
    }
    // Mirror the drawing (not the collision shape).
    bool FlipX() const { return mFlipX; }
    void SetFlipX(bool on) { mFlipX = on; }
    bool FlipY() const { return mFlipY; }
    void SetFlipY(bool on) { mFlipY = on; }

    // Class-wide switches. With RespectImageTransparency off every picture
    // given to Image is switched to white-is-transparent.
    static bool RespectImageTransparency();
    static void SetRespectImageTransparency(bool on);
    // Sprites of non-zero groups draw their collision shape's outline.
    static bool DebugCollisions();
    static void SetDebugCollisions(bool on);

    // --- operations ---
    // Detaches the sprite from its surface.
    virtual void Close();
    // Pixel-exact overlap; false unless at least one of the two is attached
    // and both have shapes. Null throws NilObjectException.
    virtual bool CollidingWith(const RBGLSpritePtr& other);
    virtual void Draw(const std::shared_ptr<RBGL::RBGLGraphics>& g);
    // One frame's tick: raises NextFrame when attached.
    virtual void Update();
    // Raises Collision(other) when both sprites are attached.
    virtual void Collided(const RBGLSpritePtr& other);
    // The group rule: 0 never collides, equal positive groups never do.
    virtual bool CanCollideWith(const RBGLSpritePtr& other);
    // Whether the shape, posed on screen, meets the rectangle.
    virtual bool IntersectingRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // Whether the surface's collision pass may leave out pairs whose shapes
    // cannot reach each other without asking CollidingWith: only while the
    // CollidingWith a call reaches is this class's own, which never answers
    // true for such pairs. A sprite whose class overrides it is asked every
    // pair. Not virtual, so no override can vouch for a CollidingWith that a
    // class further down replaces.
    bool ShapesDecideCollisions() const;
    // Where the shape, posed where the sprite is now, can reach: its box
    // (turned: the square around its circle), a pixel wider on every side
    // and rounded outwards. Without a shape the box is empty (inverted).
    struct Box {
        float left = std::numeric_limits<float>::infinity();
        float top = std::numeric_limits<float>::infinity();
        float right = -std::numeric_limits<float>::infinity();
        float bottom = -std::numeric_limits<float>::infinity();
    };
    Box Reach() const;
    // False only when the two shapes cannot meet, so CollidingWith would
    // answer false. Without branches, as the outcome is hard to predict; a
    // NaN meets.
    static bool BoxesMeet(const Box& a, const Box& b) {
        return !(a.right < b.left) & !(b.right < a.left) & !(a.bottom < b.top) & !(b.bottom < a.top);
    }
    bool MayCollideWith(const RBGLSprite& other) const { return BoxesMeet(Reach(), other.Reach()); }
    // Counts every change that can move a shape (position, turn, centring,
    // picture, mask, surface, scroll), so a reach worked out earlier is
    // known to hold while the count stands.
    static std::uint64_t PoseStamp() { return mPoseGeneration; }
    static void PoseChanged() { ++mPoseGeneration; }

    // What Draw puts on the screen of its picture: whether it draws it, with
    // which picture and texture, where and how turned, mirrored and tinted,
    // and the box of screen pixels the drawing can touch (a pixel wider on
    // every side). Two records that compare equal draw the same pixels.
    // Working it out poses the collision shape, as Draw does.
    struct DrawRecord {
        bool drawn = false;
        // Held, so that no other picture takes their place in memory while
        // a record of them is kept.
        Framework::PicturePtr image;
        std::shared_ptr<RBGL::RBGLPicture> texture;
        float x = 0, y = 0; // where the picture's centre is moved to
        float turn = 0;     // degrees; 0 when not turned
        bool flipX = false, flipY = false;
        std::int32_t left = 0, top = 0, width = 0, height = 0; // the picture about its centre
        RBGL::RBGLColor blend;
        // Screen pixels, right and bottom excluded.
        std::int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
        bool SameDrawing(const DrawRecord& o) const {
            return drawn == o.drawn && image == o.image && texture == o.texture && x == o.x && y == o.y &&
                   turn == o.turn && flipX == o.flipX && flipY == o.flipY && left == o.left && top == o.top &&
                   width == o.width && height == o.height && blend == o.blend;
        }
    };
    DrawRecord MakeDrawRecord();
    // Whether Draw draws nothing but the picture of the record: while the
    // Draw and Paint a call reaches are this class's own.
    bool DrawsOnlyItsPicture() const;

    // The collision shape, or nullptr (tests look).
    private_sprite_collider* Collider() const { return private_collider.get(); }

protected:
    // The sprite's events, for subclasses.
    virtual void NextFrame(double elapsedSeconds) { (void)elapsedSeconds; }
    virtual void Collision(const RBGLSpritePtr& other) { (void)other; }
    // Raised with the sprite's transform in force: origin at its centre.
    virtual void Paint(const std::shared_ptr<RBGL::RBGLGraphics>& g) { (void)g; }

private:
    void private_init();
    void private_update_collider();
    void private_update_collider(const RBGLSpriteSurface* surface);
    bool private_in_view();
    void ShapeFromPicture(const Framework::PicturePtr& picture);
    void SetCollider(std::unique_ptr<private_sprite_collider> collider, const Framework::PicturePtr& picture);

    inline static std::uint64_t mPoseGeneration = 0;

    Framework::PicturePtr private_image;
    std::int32_t private_group = 0;
    QPointer<RBGLSpriteSurface> private_surface;
    bool mInitialised = false;
    std::int32_t private_priority = 0;
    float private_x = 0;
    float private_y = 0;
    std::int32_t private_width = 0;
    std::int32_t private_height = 0;
    RBGL::RBGLColor private_blend_color{0, 0, 0, 0};
    float private_orientation = 0;
    std::unique_ptr<private_sprite_collider> private_collider;
    double private_last_update = 0;
    bool private_attaching = false;
    Framework::PicturePtr private_collision_mask;
    std::int32_t private_collider_width = 0;
    std::int32_t private_collider_height = 0;
    bool mCentered = false;
    bool mFlipX = false;
    bool mFlipY = false;
    // The shape's own picture size and the half diagonal, kept beside the
    // pose so the reach test reads only this object.
    float mShapeWidth = 0;
    float mShapeHeight = 0;
    float mShapeReach = 0;
};

} // namespace RBGLSprites
