#include "RBGLGraphics.h"

#include <GL/gl.h>

#include "GlApi.h"
#include "RBGLContext.h"
#include "RBGLStringTexture.h"

namespace RBGL {

std::shared_ptr<RBGLGraphics> RBGLGraphics::New(const std::shared_ptr<RBGLContext>& context) {
    if (!context) throw Framework::NilObjectException("Context is nil");
    std::shared_ptr<RBGLGraphics> g(new RBGLGraphics());
    g->private_init(context, GLIntRect{0, 0, context->Width(), context->Height()});
    return g;
}

std::shared_ptr<RBGLGraphics> RBGLGraphics::New(const std::shared_ptr<RBGLContext>& context, std::int32_t x,
                                                std::int32_t y, std::int32_t width, std::int32_t height) {
    std::shared_ptr<RBGLGraphics> g(new RBGLGraphics());
    g->private_init(context, GLIntRect{x, y, width, height});
    return g;
}

RBGLGraphics::~RBGLGraphics() = default;

void RBGLGraphics::private_init(const std::shared_ptr<RBGLContext>& context, const GLIntRect& rect) {
    private_context = context;
    private_rect = rect;
    private_color.Alpha = 255;
    private_string = std::make_shared<RBGLStringTexture>(QString());
    Bind();
}

void RBGLGraphics::Bind() {
    auto current = private_current_graphics.lock();
    if (current.get() == this) return;
    if (!private_context) throw Framework::NilObjectException("Drawing object has no context");
    private_context->Bind();
    const std::int32_t h = private_context->Height();
    const RBGLContext& c = *private_context;
    const GLint x = c.ToDevice(private_rect.Left), y = c.ToDevice(h - private_rect.Top - private_rect.Height);
    const GLsizei w = c.ToDevice(private_rect.Width), hh = c.ToDevice(private_rect.Height);
    GlApi& gl = GL();
    gl.glScissor(x, y, w, hh);
    gl.glViewport(x, y, w, hh);
    private_context->SetMatrixAuthographic(0, 0, private_rect.Width, private_rect.Height, -500, 500);
    gl.glColor4ubv(&private_color.Red);
    private_current_graphics = weak_from_this();
}

void RBGLGraphics::Flush() {
    if (private_context) private_context->Flush();
}

std::uint32_t RBGLGraphics::Handle() const { return private_context ? private_context->Handle() : 0; }

std::shared_ptr<RBGLGraphics> RBGLGraphics::Clip(std::int32_t x, std::int32_t y, std::int32_t width,
                                                 std::int32_t height) {
    // The limit is this object's extent less its own origin: a tile may reach
    // past the parent's edge and keeps its full size there.
    const std::int32_t roomX = private_rect.Width - private_rect.Left;
    const std::int32_t roomY = private_rect.Height - private_rect.Top;
    const std::int32_t w = roomX >= 0 ? std::min(width, roomX) : width;
    const std::int32_t h = roomY >= 0 ? std::min(height, roomY) : height;
    return New(private_context, private_rect.Left + x, private_rect.Top + y, w, h);
}

void RBGLGraphics::SetForeColor(const RBGLColor& color) {
    private_color = color;
    GL().glColor4ubv(&private_color.Red);
}

void RBGLGraphics::SetForeColor(QRgb rgb) {
    private_color = RGBA(rgb, 255);
    GL().glColor3ubv(&private_color.Red);
}

void RBGLGraphics::SetForeColorRGBA(std::uint32_t rrggbbaa) { SetForeColor(RGBA(rrggbbaa)); }

QString RBGLGraphics::TextFont() const { return private_string->FontName(); }
void RBGLGraphics::SetTextFont(const QString& name) { private_string->SetFontName(name); }
std::int32_t RBGLGraphics::TextSize() const { return private_string->FontSize(); }
void RBGLGraphics::SetTextSize(std::int32_t size) { private_string->SetFontSize(size); }
bool RBGLGraphics::Bold() const { return private_string->Bold(); }
void RBGLGraphics::SetBold(bool on) { private_string->SetBold(on); }
bool RBGLGraphics::Italic() const { return private_string->Italic(); }
void RBGLGraphics::SetItalic(bool on) { private_string->SetItalic(on); }
bool RBGLGraphics::Underline() const { return private_string->Underline(); }
void RBGLGraphics::SetUnderline(bool on) { private_string->SetUnderline(on); }
std::int32_t RBGLGraphics::TextHeight() const { return private_string->LineHeight(); }
std::int32_t RBGLGraphics::TextAscent() const { return private_string->Ascent(); }

void RBGLGraphics::SetPenWidth(float width) {
    private_penwidth = width;
    private_pixel_pen = private_penwidth == 1.0f && private_penheight == 1.0f;
}

void RBGLGraphics::SetPenHeight(float height) {
    private_penheight = height;
    private_pixel_pen = private_penwidth == 1.0f && private_penheight == 1.0f;
}

} // namespace RBGL
