/*
 * Tells whether two pictures touch at their solid pixels, by turning those pixels into straight
 * runs and comparing the runs of both shapes. A run is four doubles in a flat list: x and y of its
 * first end, then of its last. Update only records a pose; CollidingWith rejects distant pairs by
 * box or circle, then scans the pictures if needed, brings the chosen runs to the recorded pose
 * and compares them. The run sets are kept between tests with the pose they were last brought to,
 * so a test changes both shapes. Draw shows the runs that a test has left behind.
 */
#include "SpriteCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/Exceptions.h"
#include "sprites/SpriteMath.h"

namespace RBGLSprites {
namespace {

// Pose changes and angles at or below this are not applied.
constexpr double kPoseEpsilon = 0.0001;
// Two horizontal runs lie on the same row when their y differ by at most this.
constexpr double kRowTolerance = 0.5;
// How far past its ends a segment still counts as crossed.
constexpr double kCrossingSlack = 0.0001;

// One channel below the threshold is enough, and alpha is not looked at. With a threshold of 250,
// white (255, 255, 255) is empty while (255, 255, 249) is solid; a threshold of 0 leaves nothing
// solid.
bool Solid(QRgb rgb, int32_t threshold) {
    return qRed(rgb) < threshold || qGreen(rgb) < threshold || qBlue(rgb) < threshold;
}

// The stored pose means something only for a set that has runs. The tolerance matches BringToPose,
// which leaves changes this small unapplied.
bool SetAtPose(const std::vector<double>& set, double lastX, double lastY, double lastOrientation, double x,
               double y, double orientation) {
    return !set.empty() && std::abs(lastOrientation - orientation) <= kPoseEpsilon &&
           std::abs(lastX - x) <= kPoseEpsilon && std::abs(lastY - y) <= kPoseEpsilon;
}

} // namespace

private_sprite_collider::private_sprite_collider(Framework::PicturePtr picture, int32_t threshold)
    : private_image(std::move(picture)), private_threshold(threshold) {
    // Tests the member because the parameter has already been moved from, and does so before the
    // size is read through it.
    if (!private_image) throw Framework::NilObjectException("Collision shape without a picture");
    private_width = static_cast<float>(private_image->Width());
    private_height = static_cast<float>(private_image->Height());
    // Half the diagonal until the solid pixels have been measured.
    const double hw = static_cast<double>(private_width) / 2;
    const double hh = static_cast<double>(private_height) / 2;
    // Kept squared. A picture of 6 by 8 gives 9 + 16 = 25, a radius of 5. No pixel lies farther
    // from the centre, so this first value may be too wide but does not miss a solid pixel.
    private_radius_squared = static_cast<float>(hw * hw + hh * hh);
}

// The angle is in radians and x, y is the top-left corner of the picture before turning. The runs
// stay at their old pose until a test needs them.
void private_sprite_collider::Update(float x, float y, float angle) {
    private_orientation = angle;
    private_x = x;
    private_y = y;
}

// Turning happens about the middle of the picture, so the centre depends on position and size
// alone.
double private_sprite_collider::CentreX() const {
    return private_x + static_cast<double>(private_width) / 2;
}

double private_sprite_collider::CentreY() const {
    return private_y + static_cast<double>(private_height) / 2;
}

// The angle is not reduced, so a full turn counts as turned and takes the slower path in
// CollidingWith.
bool private_sprite_collider::Turned() const {
    return std::abs(private_orientation) > kPoseEpsilon;
}

// Pictures here always carry 32-bit pixels, so the picture is its own pixel
// source and never needs redrawing into a deeper one.
const Framework::Picture& private_sprite_collider::private_get_rgbsurface() const {
    return *private_image;
}

// Appends runs in picture coordinates, as if the shape stood unturned at (0, 0). Both ends are
// pixel positions inside the run: solid columns 3 to 5 of row 2 become 3, 2, 5, 2, and a lone
// pixel becomes a run of length zero. Lines are scanned in ascending order, which
// private_detect_horizontal_collision relies on to stop early.
void private_sprite_collider::Scan(Segments& set, bool horizontal) const {
    const Framework::Picture& pixels = private_get_rgbsurface();
    const double lastColumn = static_cast<double>(private_width - 1.0f);
    const double lastRow = static_cast<double>(private_height - 1.0f);
    const double lastLine = horizontal ? lastRow : lastColumn;
    const double lastAlong = horizontal ? lastColumn : lastRow;
    auto append = [&](int line, double first, double last) {
        const double l = line;
        if (horizontal)
            set.insert(set.end(), {first, l, last, l});
        else
            set.insert(set.end(), {l, first, l, last});
    };
    for (int line = 0; static_cast<double>(line) <= lastLine; ++line) {
        bool inRun = false;
        int start = 0;
        for (int along = 0; static_cast<double>(along) <= lastAlong; ++along) {
            const QRgb rgb = horizontal ? pixels.Pixel(along, line) : pixels.Pixel(line, along);
            const bool solid = Solid(rgb, private_threshold);
            if (solid && !inRun) {
                inRun = true;
                start = along;
            } else if (!solid && inRun) {
                inRun = false;
                append(line, start, along - 1);
            }
        }
        // A run that reaches the edge has no empty pixel after it to close it.
        if (inRun) append(line, start, lastAlong);
    }
}

void private_sprite_collider::BuildIfEmpty(Segments& set, double& lastX, double& lastY,
                                           double& lastOrientation, bool horizontal) {
    // An empty set is either unbuilt or from a picture without solid pixels;
    // both scan again.
    if (!set.empty()) return;
    // Fresh runs stand at the origin, so the last pose must say so, or BringToPose would move them
    // by the wrong difference.
    lastX = lastY = lastOrientation = 0;
    Scan(set, horizontal);
    // Must come before the runs are moved, because the radius is measured from the centre in
    // picture coordinates.
    private_refine_radius(set);
}

// The pose step follows even a fresh scan, since new runs still lie at the origin.
void private_sprite_collider::private_generate_horizontal_segments() {
    BuildIfEmpty(private_horizontal_segments, private_h_last_x, private_h_last_y, private_h_last_orientation,
                 true);
    private_update_horizontal_segments();
}

void private_sprite_collider::private_generate_vertical_segments() {
    BuildIfEmpty(private_vertical_segments, private_v_last_x, private_v_last_y, private_v_last_orientation,
                 false);
    private_update_vertical_segments();
}

// Replaces the half diagonal by the distance to the farthest run end. Ends suffice, because
// distance along a straight run is greatest at one of them; for the same reason horizontal and
// vertical runs give the same result, and whichever set is built first settles it. In a picture of
// 6 by 8 whose only solid pixel is (5, 7), the square is 2 * 2 + 3 * 3 = 13. Without solid pixels
// it becomes 0.
void private_sprite_collider::private_refine_radius(const Segments& set) {
    if (private_refined_radius) return;
    const double hw = static_cast<double>(private_width) / 2;
    const double hh = static_cast<double>(private_height) / 2;
    private_radius_squared = 0;
    for (std::size_t i = 0; i + 3 < set.size(); i += 4) {
        // Visits the two ends of the run, at offsets 0 and 2.
        for (std::size_t end = i; end <= i + 2; end += 2) {
            const double dx = set[end] - hw;
            const double dy = set[end + 1] - hh;
            private_radius_squared =
                static_cast<float>(std::max(static_cast<double>(private_radius_squared), dx * dx + dy * dy));
        }
    }
    private_refined_radius = true;
}

// Applies only the difference from the set's own last pose: going from x 10 to 12 and from angle
// 0.5 to 0.7 shifts by 2 and turns by 0.2. The shift comes first, because the turn is made about
// the centre at the new position.
void private_sprite_collider::BringToPose(Segments& set, double& lastX, double& lastY,
                                          double& lastOrientation) {
    // A skipped change leaves the last pose where it was, so small changes
    // add up and are applied once they pass the threshold; otherwise the runs
    // would drift away from the sprite.
    const double dx = private_x - lastX;
    const double dy = private_y - lastY;
    private_translate_segments(set, dx, dy);
    // The same limit as in private_translate_segments, so an axis is recorded as moved just when
    // its coordinates were.
    if (std::abs(dx) > kPoseEpsilon) lastX = private_x;
    if (std::abs(dy) > kPoseEpsilon) lastY = private_y;

    const double angle = private_orientation - lastOrientation;
    if (std::abs(angle) > kPoseEpsilon) {
        private_rotate_segments(set, angle, private_x, private_y);
        lastOrientation = private_orientation;
    }
}

void private_sprite_collider::private_update_horizontal_segments() {
    BringToPose(private_horizontal_segments, private_h_last_x, private_h_last_y, private_h_last_orientation);
}

void private_sprite_collider::private_update_vertical_segments() {
    BringToPose(private_vertical_segments, private_v_last_x, private_v_last_y, private_v_last_orientation);
}

// Works on points, not runs, and treats the axes separately: a tiny dx is held back even when dy
// is applied.
void private_sprite_collider::private_translate_segments(Segments& set, double dx, double dy) {
    const bool moveX = std::abs(dx) > kPoseEpsilon;
    const bool moveY = std::abs(dy) > kPoseEpsilon;
    for (std::size_t i = 0; i + 1 < set.size(); i += 2) {
        if (moveX) set[i] += dx;
        if (moveY) set[i + 1] += dy;
    }
}

void private_sprite_collider::private_rotate_segments(Segments& set, double angle, double x, double y) const {
    // Written as a negation so that an angle that is not a number also leaves the runs alone.
    if (!(std::abs(angle) > kPoseEpsilon)) return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The centre of the moment, with the fraction dropped.
    const int32_t cx = TruncateToInt32(x + static_cast<double>(private_width) / 2);
    const int32_t cy = TruncateToInt32(y + static_cast<double>(private_height) / 2);
    for (std::size_t i = 0; i + 1 < set.size(); i += 2)
        private_rotate_point(set[i], set[i + 1], c, s, cx, cy);
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) from the
// centre to (0, 1), clockwise where y grows downwards. Both offsets are taken first, because x is
// overwritten before y is computed.
void private_sprite_collider::private_rotate_point(double& x, double& y, double c, double s, int32_t cx,
                                                   int32_t cy) {
    const double dx = x - cx;
    const double dy = y - cy;
    x = c * dx - s * dy + cx;
    y = c * dy + s * dx + cy;
}

bool private_sprite_collider::private_detect_radius_collision(const private_sprite_collider& other) const {
    const double dx = other.CentreX() - CentreX();
    const double dy = other.CentreY() - CentreY();
    // The radii must be added before squaring: two squared radii of 25 give a reach of 10 and a
    // limit of 100, not 50. Circles that just touch count as near.
    const double reach = std::sqrt(static_cast<double>(private_radius_squared)) +
                         std::sqrt(static_cast<double>(other.private_radius_squared));
    return dx * dx + dy * dy <= reach * reach;
}

// For unturned shapes only, whose runs lie flat with rows in scan order; shifting keeps that
// order. Positions may be fractional, so rows at 10.0 and 10.5 still match while 10.6 ends the
// inner loop. The column test is strict: runs 0 to 3 and 3 to 6 do not meet.
bool private_sprite_collider::private_detect_horizontal_collision(const Segments& a, const Segments& b) {
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        const double ax1 = a[i], ay = a[i + 1], ax2 = a[i + 2];
        for (std::size_t j = 0; j + 3 < b.size(); j += 4) {
            const double bx1 = b[j], by = b[j + 1], bx2 = b[j + 2];
            if (ay + kRowTolerance < by) break; // b's rows ascend: none further can match
            if (by < ay - kRowTolerance) continue;
            if (ax1 < bx2 && bx1 < ax2) return true;
        }
    }
    return false;
}

bool private_sprite_collider::private_detect_collision(const Segments& a, const Segments& b) {
    auto within = [](double u) { return -kCrossingSlack < u && u < 1 + kCrossingSlack; };
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        const double x1 = a[i], y1 = a[i + 1];
        const double adx = a[i + 2] - x1, ady = a[i + 3] - y1;
        for (std::size_t j = 0; j + 3 < b.size(); j += 4) {
            const double x3 = b[j], y3 = b[j + 1];
            const double bdx = b[j + 2] - x3, bdy = b[j + 3] - y3;
            // The cross product of the two directions; dividing by it gives how far along each run
            // the crossing lies, from 0 to 1. For a from (0, 0) to (4, 0) and b from (1, -1) to
            // (1, 3), den is 16 and ua and ub are both 0.25, which is the point (1, 0).
            const double den = bdy * adx - bdx * ady;
            if (den == 0) continue; // parallel, collinear or of length zero
            const double ua = (bdx * (y1 - y3) - bdy * (x1 - x3)) / den;
            if (!within(ua)) continue;
            const double ub = (adx * (y1 - y3) - ady * (x1 - x3)) / den;
            if (within(ub)) return true;
        }
    }
    return false;
}

bool private_sprite_collider::CollidingWith(private_sprite_collider* other) {
    if (!other) throw Framework::NilObjectException("Collision test without another shape");
    const bool thisTurned = Turned();
    const bool otherTurned = other->Turned();

    if (!thisTurned && !otherTurned) {
        // Boxes that only touch pass.
        if (private_x + private_width < other->private_x ||
            other->private_x + other->private_width < private_x ||
            private_y + private_height < other->private_y ||
            other->private_y + other->private_height < private_y)
            return false;
        // The circle is worth testing only once it fits the solid pixels.
        if (private_refined_radius && !private_detect_radius_collision(*other)) return false;
        // Both sets must be at the current pose before they are compared.
        private_generate_horizontal_segments();
        other->private_generate_horizontal_segments();
        return private_detect_horizontal_collision(private_horizontal_segments,
                                                   other->private_horizontal_segments);
    }

    // The rough test for pairs with a turned shape. Two turned shapes compare circles; otherwise
    // the turned one is asked, so that its bounding square is held against the upright box of the
    // other.
    bool near;
    if (thisTurned && otherTurned)
        near = private_detect_radius_collision(*other);
    else if (thisTurned)
        near =
            IntersectingRect(TruncateToInt32(other->private_x), TruncateToInt32(other->private_y),
                             TruncateToInt32(other->private_width), TruncateToInt32(other->private_height));
    else
        near = other->IntersectingRect(TruncateToInt32(private_x), TruncateToInt32(private_y),
                                       TruncateToInt32(private_width), TruncateToInt32(private_height));
    if (!near) return false;

    // Compare runs that lie across each other: d is near 0 when both shapes
    // point the same way (or opposite), near 1 when a quarter turn apart.
    const double d =
        std::abs(std::abs(std::sin(private_orientation)) - std::abs(std::sin(other->private_orientation)));
    // This shape uses its vertical runs once it has any, else its horizontal ones, and the other's
    // set is picked to lie across them. With horizontal runs here and equal angles, d is 0 and the
    // other gives vertical runs. With angles of 0 and a quarter turn, d is 1 and its horizontal
    // runs already stand upright.
    const Segments* mine;
    bool otherVertical;
    if (private_vertical_segments.empty()) {
        private_generate_horizontal_segments();
        mine = &private_horizontal_segments;
        otherVertical = d < 0.5;
    } else {
        // Only the set in use is brought to the pose. The other one lags behind with its own last
        // pose and catches up when it is next needed.
        private_generate_vertical_segments();
        mine = &private_vertical_segments;
        otherVertical = d > 0.5;
    }
    const Segments* theirs;
    if (otherVertical) {
        other->private_generate_vertical_segments();
        theirs = &other->private_vertical_segments;
    } else {
        other->private_generate_horizontal_segments();
        theirs = &other->private_horizontal_segments;
    }
    return private_detect_collision(*mine, *theirs);
}

// Looks at bounds, not pixels, and counts touching edges: a rectangle at x 10 of width 5 meets an
// unturned shape at x 15 when their rows meet too.
bool private_sprite_collider::IntersectingRect(int32_t x, int32_t y, int32_t width, int32_t height) const {
    // 64-bit sums: a 32-bit sum could overflow.
    const double right = static_cast<double>(static_cast<int64_t>(x) + width);
    const double bottom = static_cast<double>(static_cast<int64_t>(y) + height);
    if (std::abs(private_orientation) < kPoseEpsilon) {
        return !(right < private_x || private_x + private_width < x || bottom < private_y ||
                 private_y + private_height < y);
    }
    // A turned shape is bounded by the square around its circle.
    const double r = std::sqrt(static_cast<double>(private_radius_squared));
    const double cx = CentreX();
    const double cy = CentreY();
    return !(right < cx - r || cx + r < x || bottom < cy - r || cy + r < y);
}

// Changes nothing, so it shows the shape as the last test left it: the circle, the box when
// unturned, and the runs if they are current.
void private_sprite_collider::Draw(ColliderGraphics* g) const {
    if (!g) throw Framework::NilObjectException("Collision outline without a drawing object");
    const double r = std::sqrt(static_cast<double>(private_radius_squared));
    const double cx = CentreX();
    const double cy = CentreY();
    g->DrawOval(TruncateToInt32(cx - r), TruncateToInt32(cy - r), TruncateToInt32(2 * r),
                TruncateToInt32(2 * r));
    if (std::abs(private_orientation) <= kPoseEpsilon)
        g->DrawRect(TruncateToInt32(private_x), TruncateToInt32(private_y), TruncateToInt32(private_width),
                    TruncateToInt32(private_height));

    // Only runs the last test left at this very pose; the vertical ones win.
    const Segments* shown = nullptr;
    if (SetAtPose(private_horizontal_segments, private_h_last_x, private_h_last_y, private_h_last_orientation,
                  private_x, private_y, private_orientation))
        shown = &private_horizontal_segments;
    if (SetAtPose(private_vertical_segments, private_v_last_x, private_v_last_y, private_v_last_orientation,
                  private_x, private_y, private_orientation))
        shown = &private_vertical_segments;
    // Happens before any test has built runs, after a pose change that no test has followed up, or
    // when the last test ended at the rough check.
    if (!shown) return;
    const Segments& set = *shown;
    for (std::size_t i = 0; i + 3 < set.size(); i += 4)
        g->DrawLine(TruncateToInt32(set[i]), TruncateToInt32(set[i + 1]), TruncateToInt32(set[i + 2]),
                    TruncateToInt32(set[i + 3]));
}

// A null picture throws instead of counting as one without a mask.
bool private_has_mask(const Framework::PicturePtr& picture) {
    if (!picture) throw Framework::NilObjectException("Mask test without a picture");
    return picture->Mask(false) != nullptr;
}

} // namespace RBGLSprites
