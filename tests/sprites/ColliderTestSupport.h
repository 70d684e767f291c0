/*
 * Lets the collider tests see inside a shape, make shapes from small pictures and compare or
 * record the results. A test makes a shape with Block or FromArt, poses it with Update, builds a
 * run set through the probe and then reads that set. The build has to come before the read: sets
 * start empty, and Update alone leaves the runs where they were.
 */
#pragma once
// Small hand-made pictures and a look inside collision shapes.
#include <concepts>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/Picture.h"
#include "sprites/SpriteCollider.h"

namespace RBGLSprites {

// Reads and pokes the shape's private state.
struct SpriteColliderProbe {
    using Set = std::vector<double>;
    // The pose a run set was last brought to. Each set has its own, and it lags behind the shape
    // after Update until that set is built again.
    struct Pose {
        double x, y, orientation;
    };

    // Four doubles a run: x1, y1, x2, y2, with ends on pixel columns. An unturned 4 x 1 block at
    // the origin gives {0, 0, 3, 0}. The reference follows later builds, so copy the set to keep
    // an earlier state.
    static const Set& Horizontal(const private_sprite_collider& c) { return c.private_horizontal_segments; }
    static const Set& Vertical(const private_sprite_collider& c) { return c.private_vertical_segments; }
    static Pose HorizontalPose(const private_sprite_collider& c) {
        return {c.private_h_last_x, c.private_h_last_y, c.private_h_last_orientation};
    }
    static Pose VerticalPose(const private_sprite_collider& c) {
        return {c.private_v_last_x, c.private_v_last_y, c.private_v_last_orientation};
    }
    static float RadiusSquared(const private_sprite_collider& c) { return c.private_radius_squared; }
    static bool Refined(const private_sprite_collider& c) { return c.private_refined_radius; }
    static float Width(const private_sprite_collider& c) { return c.private_width; }
    static float Height(const private_sprite_collider& c) { return c.private_height; }

    // What a test does to one shape's sets.
    static void BuildHorizontal(private_sprite_collider& c) { c.private_generate_horizontal_segments(); }
    static void BuildVertical(private_sprite_collider& c) { c.private_generate_vertical_segments(); }
    // Angles the float interface cannot reach.
    static void SetOrientation(private_sprite_collider& c, double angle) { c.private_orientation = angle; }

    static bool Rows(const Set& a, const Set& b) {
        return private_sprite_collider::private_detect_horizontal_collision(a, b);
    }
    static bool Crossing(const Set& a, const Set& b) {
        return private_sprite_collider::private_detect_collision(a, b);
    }
};

} // namespace RBGLSprites

namespace ColliderTest {

using Probe = RBGLSprites::SpriteColliderProbe;
using Shape = RBGLSprites::private_sprite_collider;
using Set = std::vector<double>;

// Being floats, these miss the exact angles slightly, so the sine of the half turn is not quite 0
// and turned runs need a tolerance.
constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kQuarterTurn = 1.57079632679490f;

// Table rows print as their names.
template <class Case>
requires requires(const Case& c) {
    { c.name } -> std::convertible_to<const char*>;
}
// gtest finds this by argument-dependent lookup, so a case type has to live in this namespace to
// be printed by name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// '#' black, '.' white, one string per row.
inline Framework::PicturePtr Art(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so later rows must be at least as long. No rows give a 0 x 0
    // picture.
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    auto pic = Framework::Picture::New(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#') pic->SetPixel(x, y, qRgb(0, 0, 0));
    return pic;
}

// A shape where every pixel is solid.
inline std::unique_ptr<Shape> Block(int w, int h) {
    // Nothing is painted: at this threshold only the size matters.
    return std::make_unique<Shape>(Framework::Picture::New(w, h), RBGLSprites::kThresholdAll);
}

// A shape over text art where white is empty.
inline std::unique_ptr<Shape> FromArt(const std::vector<std::string>& rows) {
    return std::make_unique<Shape>(Art(rows), RBGLSprites::kThresholdWhite);
}

inline void ExpectSetNear(const Set& actual, const Set& expected, double tolerance = 1e-9) {
    // A failure here leaves only this helper, before the loop can index past the shorter set; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

// Records the debug outline as text, one call a line.
struct Recorder {
    std::vector<std::string> calls;
    void Add(const char* what, int a, int b, int c, int d) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c) + " " + std::to_string(d));
    }
    void DrawOval(int x, int y, int w, int h) { Add("oval", x, y, w, h); }
    void DrawRect(int x, int y, int w, int h) { Add("rect", x, y, w, h); }
    void DrawLine(int x1, int y1, int x2, int y2) { Add("line", x1, y1, x2, y2); }
};

} // namespace ColliderTest
