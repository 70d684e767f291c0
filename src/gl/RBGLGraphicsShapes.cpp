// Untextured drawing: rectangles, lines, ovals, round rectangles, polygons,
// clearing, single pixels and the alert icons.
#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "GlApi.h"
#include "platform/app/ProcessState.h"
#include "RBGLContext.h"
#include "RBGLGraphics.h"
#include "RBGLPicture.h"
#include "platform/graphics/AlertIcons.h"

namespace RBGL {
namespace {

constexpr double kTwoPi = 6.28318531;
constexpr double kHalfPi = 1.57079633;
// Beyond this a curve gains nothing visible; it also keeps the count an int.
constexpr double kMaxSegments = 65536;

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. Casting a double outside the
// int range is undefined in C++, hence the clamp, which turns 1e12 into 2147483647; NaN becomes 0.
std::int32_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// A distinct type, so that ProcessState::Get can look it up by type. The array index is the icon
// kind, 0 to 2, and a slot stays empty until private_build_icon_texture fills it.
struct IconTextures {
    std::array<RBGLGraphics::TexturePtr, 3> icons;
};

std::array<RBGLGraphics::TexturePtr, 3>& Icons() { return Framework::ProcessState::Get<IconTextures>().icons; }

// These overloads let the polygon templates reach the GL call that matches their element type
// without converting the coordinates.
void Vertex(GlApi& gl, std::int32_t x, std::int32_t y) { gl.glVertex2i(x, y); }
void Vertex(GlApi& gl, float x, float y) { gl.glVertex2f(x, y); }
void Vertex(GlApi& gl, double x, double y) { gl.glVertex2d(x, y); }

} // namespace

// Shapes call this before glBegin, because GL allows no texture change between glBegin and glEnd.
// With a texture left on, a shape would be coloured by its texels.
void RBGLGraphics::private_untextured() {
    Bind();
    private_context->SetTexture(nullptr);
}

std::int32_t RBGLGraphics::OvalSegments(std::int32_t width, std::int32_t height) {
    // The mean diameter times pi / 2 gives one segment for about two units of outline. A 100 x 100
    // oval gets 157; a 10 x 10 one would get 15.7 and is raised to 16. The sum is done in double,
    // so two large sizes do not overflow an int.
    const double n = std::max(16.0, (static_cast<double>(width) + height) / 2.0 * kTwoPi / 4.0);
    return Trunc(std::min(n, kMaxSegments));
}

std::int32_t RBGLGraphics::RoundRectCornerSegments(std::int32_t width, std::int32_t height) {
    // A quarter of the oval count, for one corner: 100 x 100 gives 157.08 / 4, cut to 39, and the
    // smallest result is 4. The count follows the whole rectangle and not the arc size.
    const double n = std::max(16.0, (static_cast<double>(width) + height) / 2.0 * kTwoPi / 4.0);
    return Trunc(std::min(n, kMaxSegments) / 4.0);
}

void RBGLGraphics::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    private_untextured();
    GL().glRecti(x, y, x + width, y + height);
}

void RBGLGraphics::DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    private_untextured();
    // The frame lies inside the rectangle: (xi, yi) and (xr, yb) are the inner corners, one pen
    // size in from the outer ones. For a 10 x 10 rectangle at the origin and a pen of 1, they are
    // (1, 1) and (9, 9).
    const std::int32_t xi = Trunc(x + private_penwidth), yi = Trunc(y + private_penheight);
    const std::int32_t xr = Trunc(x + width - private_penwidth), yb = Trunc(y + height - private_penheight);
    GlApi& gl = GL();
    // Outer and inner corners alternate, and each new pair adds one side of the frame. The fifth
    // pair repeats the first, since a strip does not close itself.
    gl.glBegin(GL_QUAD_STRIP);
    gl.glVertex2i(x, y);
    gl.glVertex2i(xi, yi);
    gl.glVertex2i(x + width, y);
    gl.glVertex2i(xr, yi);
    gl.glVertex2i(x + width, y + height);
    gl.glVertex2i(xr, yb);
    gl.glVertex2i(x, y + height);
    gl.glVertex2i(xi, yb);
    gl.glVertex2i(x, y);
    gl.glVertex2i(xi, yi);
    gl.glEnd();
}

void RBGLGraphics::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    private_untextured();
    GlApi& gl = GL();
    // A line along an axis is a plain rectangle, with the pen hanging to the right of and below
    // its points. From (2, 5) to (8, 5) with a pen of 1, it spans x 2 to 9 and y 5 to 6, so both
    // end pixels are covered. Equal end points give one pen-sized dot.
    if (x1 == x2 || y1 == y2) {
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
    // A slanted line is the area the pen rectangle sweeps from one end to the other, which is a
    // hexagon. The direction decides which two pen corners fall inside and are left out. From (0,
    // 0) to (10, 5) with a pen of 2, the points are (0,0), (2,0), (12,5), (12,7), (10,7), (0,2).
    // Equal coordinates were handled above, so strict comparisons cover the rest.
    const std::int32_t X1 = Trunc(x1 + private_penwidth), Y1 = Trunc(y1 + private_penheight);
    const std::int32_t X2 = Trunc(x2 + private_penwidth), Y2 = Trunc(y2 + private_penheight);
    std::array<std::array<std::int32_t, 2>, 6> v;
    if (x1 < x2 && y1 < y2)
        v = {{{x1, y1}, {X1, y1}, {X2, y2}, {X2, Y2}, {x2, Y2}, {x1, Y1}}};
    else if (x1 < x2)
        v = {{{x1, y1}, {x2, y2}, {X2, y2}, {X2, Y2}, {X1, Y1}, {x1, Y1}}};
    else if (y1 < y2)
        v = {{{x1, y1}, {X1, y1}, {X1, Y1}, {X2, Y2}, {x2, Y2}, {x2, y2}}};
    else
        v = {{{X1, y1}, {X1, Y1}, {x1, Y1}, {x2, Y2}, {x2, y2}, {X2, y2}}};
    // GL_POLYGON needs a convex outline in walking order, so the points in each case above must
    // keep their sequence.
    gl.glBegin(GL_POLYGON);
    for (const auto& p : v) gl.glVertex2i(p[0], p[1]);
    gl.glEnd();
}

namespace {

// Point k of an n-gon on the ellipse of radii (a, b) about (cx, cy): k = 0 is
// the bottom point and k rises clockwise on the screen.
void OvalVertex(GlApi& gl, double cx, double cy, double a, double b, std::int32_t k, std::int32_t n) {
    // The angle falls as k rises. At k = 0 the sine is 0 and the cosine 1, which is the bottom
    // point because y grows downwards; at k = n / 4 the sine is -1, the leftmost point. k = n
    // lands on the first point again, which the ring in DrawOval uses to close.
    const double t = kTwoPi - k * (kTwoPi / n);
    gl.glVertex2f(static_cast<float>(cx + a * std::sin(t)), static_cast<float>(cy + b * std::cos(t)));
}

} // namespace

void RBGLGraphics::FillOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    private_untextured();
    const std::int32_t n = OvalSegments(width, height);
    const double cx = x + width / 2.0, cy = y + height / 2.0, rx = width / 2.0, ry = height / 2.0;
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    // Stops before n, because a GL polygon joins its last point to its first.
    for (std::int32_t k = 0; k < n; ++k) OvalVertex(gl, cx, cy, rx, ry, k, n);
    gl.glEnd();
}

void RBGLGraphics::DrawOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    private_untextured();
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
    // The ring is a strip between the outer ellipse and one smaller by the pen size. Both points
    // of a pair use the same k, and running to k = n repeats the first pair to close the strip.
    gl.glBegin(GL_QUAD_STRIP);
    for (std::int32_t k = 0; k <= n; ++k) {
        OvalVertex(gl, cx, cy, rx, ry, k, n);
        OvalVertex(gl, cx, cy, rx - private_penwidth, ry - private_penheight, k, n);
    }
    gl.glEnd();
}

namespace {

// Describes a round rectangle for both filling and framing. rx and ry are the outer corner radii,
// mx and my the distance of the inner arc's centre from the edges, u and v the inner arc's radii,
// and m the steps per corner. Filling asks for outer points alone and leaves the inner values at
// 0. m must be at least 1, since Point divides by it.
struct RoundRectGeometry {
    double x, y, w, h, rx, ry, mx, my, u, v;
    std::int32_t m;
    // Outer (inner == false) or inner point j of a corner (0 top-left, then clockwise).
    std::array<float, 2> Point(int corner, std::int32_t j, bool inner) const {
        // phi runs from a quarter turn down to 0 as j goes from 0 to m. At corner 0 this leads
        // from the left edge, (x, y + ry), to the top edge, (x + rx, y). Sine and cosine swap
        // roles from corner to corner so that the walk stays clockwise, and the straight sides
        // arise between the last point of one corner and the first of the next.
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
    private_untextured();
    RoundRectGeometry g{};
    // arcWidth and arcHeight are full diameters of the corner ellipse, so an arc of 20 gives a
    // radius of 10.
    g.x = x, g.y = y, g.w = width, g.h = height, g.rx = arcWidth / 2.0, g.ry = arcHeight / 2.0;
    g.m = std::max(1, RoundRectCornerSegments(width, height));
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    for (int corner = 0; corner < 4; ++corner)
        for (std::int32_t j = 0; j <= g.m; ++j) {
            const auto p = g.Point(corner, j, false);
            gl.glVertex2f(p[0], p[1]);
        }
    gl.glEnd();
}

void RBGLGraphics::DrawRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 std::int32_t arcWidth, std::int32_t arcHeight) {
    private_untextured();
    RoundRectGeometry g{};
    g.x = x, g.y = y, g.w = width, g.h = height, g.rx = arcWidth / 2.0, g.ry = arcHeight / 2.0;
    // The inner arc starts no nearer to the edge than the pen is thick. With an arc of 20 and a
    // pen of 3, mx is 10 and u is 7. With an arc of 2, mx becomes 3 and u 0, so the inner corner
    // shrinks to a single sharp point while the frame keeps its full thickness.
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
    // Repeats the pair of corner 0, step 0 to close the strip. The inner x is x + mx - u, which
    // equals x plus the pen width because mx is at least that wide.
    gl.glVertex2f(static_cast<float>(x), static_cast<float>(y + g.ry));
    gl.glVertex2f(static_cast<float>(x + private_penwidth), static_cast<float>(y + g.my));
    gl.glEnd();
}

namespace {

// The first element of the pairs, after checking that they are whole: an
// incomplete pair is refused before anything reaches GL.
template <typename T> std::size_t PolygonStart(const std::vector<T>& points, bool zeroBased) {
    // Without zeroBased, element 0 is skipped and the pairs begin at 1: five elements then make
    // two points, while four leave a half pair and throw. The size is compared first, as
    // subtracting from a shorter list would wrap around in unsigned arithmetic. A list without
    // points passes, and each caller decides what that means.
    const std::size_t start = zeroBased ? 0 : 1;
    if (points.size() > start && (points.size() - start) % 2 != 0)
        throw Framework::OutOfBoundsException("Polygon point list does not end on a whole pair");
    return start;
}

template <typename T> std::int32_t ToInt(T v) {
    if constexpr (std::is_same_v<T, std::int32_t>)
        return v;
    else
        return Trunc(static_cast<double>(v));
}

} // namespace

template <typename T> void RBGLGraphics::private_fill_polygon(const std::vector<T>& points, bool zeroBased) {
    // The list is checked before binding, so a refused one changes no GL state. An empty list
    // draws nothing. GL defines the fill for convex outlines, so the points should form one.
    const std::size_t start = PolygonStart(points, zeroBased);
    private_untextured();
    if (points.size() <= start) return;
    GlApi& gl = GL();
    gl.glBegin(GL_POLYGON);
    for (std::size_t i = start; i + 1 < points.size(); i += 2) Vertex(gl, points[i], points[i + 1]);
    gl.glEnd();
}

template <typename T> void RBGLGraphics::private_draw_polygon(const std::vector<T>& points, bool zeroBased) {
    const std::size_t start = PolygonStart(points, zeroBased);
    // A thick pen draws each edge through DrawLine, with coordinates cut to whole numbers. An
    // empty list throws here, whereas the one-pixel branch below draws nothing for it.
    if (!private_pixel_pen) {
        if (points.size() < start + 2) throw Framework::OutOfBoundsException("Polygon has no points");
        // Starting from the last point makes the closing edge the first one drawn. For (0,0),
        // (10,0), (0,10) the edges run from (0,10) to (0,0), on to (10,0), and back to (0,10).
        const std::size_t last = points.size() - 2;
        std::int32_t px = ToInt(points[last]), py = ToInt(points[last + 1]);
        for (std::size_t i = start; i + 1 < points.size(); i += 2) {
            const std::int32_t x = ToInt(points[i]), y = ToInt(points[i + 1]);
            DrawLine(px, py, x, y);
            px = x;
            py = y;
        }
        return;
    }
    private_untextured();
    if (points.size() <= start) return;
    GlApi& gl = GL();
    gl.glBegin(GL_LINE_LOOP);
    for (std::size_t i = start; i + 1 < points.size(); i += 2) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            Vertex(gl, points[i], points[i + 1]);
        else
            Vertex(gl, points[i] - static_cast<T>(0.5), points[i + 1] - static_cast<T>(0.5));
    }
    gl.glEnd();
}

void RBGLGraphics::DrawPolygon(const std::vector<std::int32_t>& p, bool z) { private_draw_polygon(p, z); }
void RBGLGraphics::DrawPolygon(const std::vector<float>& p, bool z) { private_draw_polygon(p, z); }
void RBGLGraphics::DrawPolygon(const std::vector<double>& p, bool z) { private_draw_polygon(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<std::int32_t>& p, bool z) { private_fill_polygon(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<float>& p, bool z) { private_fill_polygon(p, z); }
void RBGLGraphics::FillPolygon(const std::vector<double>& p, bool z) { private_fill_polygon(p, z); }

void RBGLGraphics::ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Bind();
    if (x >= private_rect.Width || y >= private_rect.Height) return;
    // Cuts the area at the right and bottom edges of this object: in a rectangle 100 wide, x = 80
    // with width 50 leaves 20.
    const std::int32_t w = std::min(width, private_rect.Width - x);
    const std::int32_t h = std::min(height, private_rect.Height - y);
    if (w <= 0 || h <= 0) return; // GL would refuse the box and clear the whole object
    const RBGLContext& c = *private_context;
    const std::int32_t H = c.Height();
    GlApi& gl = GL();
    // The scissor box limits glClear, so it is narrowed to the area first. GL counts from the
    // bottom, so y is flipped: with a context height of 200, Top 50, y 10 and h 20, the box starts
    // at 120.
    gl.glScissor(c.ToDevice(private_rect.Left + x), c.ToDevice(H - private_rect.Top - y - h), c.ToDevice(w),
                 c.ToDevice(h));
    private_context->Clear(kOmitted);
    // Puts the box back to this object's full rectangle; otherwise later drawing would be cut to
    // the area just cleared.
    gl.glScissor(c.ToDevice(private_rect.Left), c.ToDevice(H - private_rect.Top - private_rect.Height),
                 c.ToDevice(private_rect.Width), c.ToDevice(private_rect.Height));
}

void RBGLGraphics::SetPixel(std::int32_t x, std::int32_t y, const RBGLColor& color) {
    private_untextured();
    GlApi& gl = GL();
    const auto ratio = static_cast<float>(private_context->DevicePixelRatio());
    // glDrawPixels builds upwards from the raster position, so the pixel in row y has to start at
    // its lower edge, y + 1.
    gl.glRasterPos2i(x, y + 1);
    // A pixel is one logical pixel whatever zoom an earlier blit left.
    gl.glPixelZoom(ratio, ratio);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &color.Red);
}

void RBGLGraphics::SetPixel(std::int32_t x, std::int32_t y, QRgb rgb) { SetPixel(x, y, RGBA(rgb, 255)); }

void RBGLGraphics::SetPixelRGBA(std::int32_t x, std::int32_t y, std::uint32_t v) { SetPixel(x, y, RGBA(v)); }

RBGLColor RBGLGraphics::RGBAPixel(std::int32_t x, std::int32_t y) {
    Bind();
    const RBGLContext& c = *private_context;
    // Starts as transparent black, which is what the caller gets if GL refuses the read and writes
    // nothing.
    RBGLColor out{0, 0, 0, 0};
    GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The extra -1 addresses the row itself and not its upper edge: in a context 200 high with Top
    // 0, row 0 is GL row 199. One device pixel is read, even where a logical pixel covers several.
    GL().glReadPixels(c.ToDevice(private_rect.Left + x), c.ToDevice(c.Height() - private_rect.Top - y - 1), 1, 1,
                      GL_RGBA, GL_UNSIGNED_BYTE, &out.Red);
    return out;
}

QRgb RBGLGraphics::Pixel(std::int32_t x, std::int32_t y) { return RGBColor(RGBAPixel(x, y)); }

// Recovers an icon's transparency by drawing it over black and over white and comparing. Where the
// icon is opaque, both results agree and the mask turns black; where it has nothing, they differ
// by 255 and the mask turns white. overWhite is not filled, so this counts on a new Picture being
// white.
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
            // Takes the channel with the largest difference. Rounding in the icon drawing may push
            // it slightly below 0, hence the clamp.
            const int d = std::max({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b)});
            const int g = std::clamp(d, 0, 255);
            mask->SetPixel(x, y, qRgb(g, g, g));
        }
    // The slot is filled last, so an exception on the way leaves it empty and the next call builds
    // the icon again.
    slot = RBGLPicture::New(overBlack, RBGLPixelFormat::RGBA);
}

// Builds nothing: nullptr means a bad kind or an icon not drawn yet. private_draw_icon therefore
// builds before it asks.
RBGLGraphics::TexturePtr RBGLGraphics::IconTexture(std::int32_t kind) {
    if (kind < 0 || kind > 2) return nullptr;
    return Icons()[static_cast<std::size_t>(kind)];
}

void RBGLGraphics::private_draw_icon(std::int32_t kind, std::int32_t x, std::int32_t y, bool tinted) {
    Bind();
    private_build_icon_texture(kind);
    DrawPicture(IconTexture(kind), static_cast<float>(x), static_cast<float>(y), tinted);
}

// The numbers are cast to Framework::AlertIcon when the icon is built, so 0, 1 and 2 must keep
// matching that enumeration.
void RBGLGraphics::DrawCautionIcon(std::int32_t x, std::int32_t y, bool tinted) { private_draw_icon(0, x, y, tinted); }
void RBGLGraphics::DrawNoteIcon(std::int32_t x, std::int32_t y, bool tinted) { private_draw_icon(1, x, y, tinted); }
void RBGLGraphics::DrawStopIcon(std::int32_t x, std::int32_t y, bool tinted) { private_draw_icon(2, x, y, tinted); }

} // namespace RBGL
