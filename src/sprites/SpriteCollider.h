#pragma once
// A sprite's pixel-exact collision shape: the solid pixels of one picture kept
// as horizontal and vertical runs, which follow the sprite's position and turn
// incrementally. Cheap box, circle and square tests come before the run tests.
#include <cstdint>
#include <vector>

#include "platform/graphics/Picture.h"

namespace RBGLSprites {

// Channel thresholds the sprite chooses between: a pixel is empty when its
// red, green and blue are all at least the threshold.
inline constexpr int32_t kThresholdMask = 127;  // grey mask: the dark part is solid
inline constexpr int32_t kThresholdWhite = 255; // every pixel but pure white is solid
inline constexpr int32_t kThresholdAll = 256;   // every pixel is solid

// What the debug outline draws with, in integer pixels and the current colour.
class ColliderGraphics {
public:
    virtual ~ColliderGraphics() = default;
    virtual void DrawOval(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
};

// Lets any drawing object with those three calls (the GL drawing object) take
// the outline without depending on this header.
template <class Graphics> class ColliderGraphicsFor final : public ColliderGraphics {
public:
    explicit ColliderGraphicsFor(Graphics& g) : mGraphics(g) {}
    void DrawOval(int32_t x, int32_t y, int32_t width, int32_t height) override {
        mGraphics.DrawOval(x, y, width, height);
    }
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
        mGraphics.DrawRect(x, y, width, height);
    }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        mGraphics.DrawLine(x1, y1, x2, y2);
    }

private:
    Graphics& mGraphics;
};

class private_sprite_collider {
public:
    // Keeps the picture and threshold; no runs are built until a test needs
    // them. A null picture throws NilObjectException.
    private_sprite_collider(Framework::PicturePtr picture, int32_t threshold);
    virtual ~private_sprite_collider() = default;
    private_sprite_collider(const private_sprite_collider&) = delete;
    private_sprite_collider& operator=(const private_sprite_collider&) = delete;

    // The debug view: bounding circle, the box when unturned, and the runs the
    // last test left at the current pose. Null throws NilObjectException.
    virtual void Draw(ColliderGraphics* g) const;
    // Whether the shapes overlap at their current poses; builds and moves the
    // runs of both. Null throws NilObjectException.
    virtual bool CollidingWith(private_sprite_collider* other);
    // Records the pose (top-left corner of the picture, radians); the runs
    // follow at the next test.
    virtual void Update(float x, float y, float angle);
    // Whether the box (unturned) or the bounding square (turned) meets the
    // rectangle; touching counts.
    virtual bool IntersectingRect(int32_t x, int32_t y, int32_t width, int32_t height) const;

private:
    friend struct SpriteColliderProbe; // tests read the runs

    using Segments = std::vector<double>; // x1, y1, x2, y2 per run

    void private_generate_horizontal_segments();
    void private_refine_radius(const Segments& set);
    void private_rotate_segments(Segments& set, double angle, double x, double y) const;
    static void private_translate_segments(Segments& set, double dx, double dy);
    void private_generate_vertical_segments();
    const Framework::Picture& private_get_rgbsurface() const;
    static bool private_detect_collision(const Segments& a, const Segments& b);
    static bool private_detect_horizontal_collision(const Segments& a, const Segments& b);
    static void private_rotate_point(double& x, double& y, double c, double s, int32_t cx, int32_t cy);
    void private_update_vertical_segments();
    void private_update_horizontal_segments();
    bool private_detect_radius_collision(const private_sprite_collider& other) const;

    // The two kinds of set differ only in scan direction and in their fields.
    void BuildIfEmpty(Segments& set, double& lastX, double& lastY, double& lastOrientation, bool horizontal);
    void Scan(Segments& set, bool horizontal) const;
    void BringToPose(Segments& set, double& lastX, double& lastY, double& lastOrientation);
    double CentreX() const;
    double CentreY() const;
    bool Turned() const;

    double private_x = 0;
    double private_y = 0;
    double private_orientation = 0;
    Framework::PicturePtr private_image;
    int32_t private_threshold = 0;
    float private_width = 0;
    float private_height = 0;
    float private_radius_squared = 0;
    Segments private_vertical_segments;
    Segments private_horizontal_segments;
    double private_h_last_orientation = 0;
    double private_h_last_x = 0;
    double private_h_last_y = 0;
    double private_v_last_orientation = 0;
    double private_v_last_y = 0;
    double private_v_last_x = 0;
    bool private_refined_radius = false;
};

// Whether the picture has a mask, without creating one. Null throws
// NilObjectException.
bool private_has_mask(const Framework::PicturePtr& picture);

} // namespace RBGLSprites
