#pragma once
// A text with its font settings, rendered once into an alpha texture whose
// glyphs take the current GL colour. Any change drops the texture; the next
// draw renders it again.
#include <QString>
#include <memory>
#include <optional>

#include "RBGL.h"
#include "platform/text/TextGraphics.h"

namespace RBGL {

class RBGLStringTexture {
public:
    explicit RBGLStringTexture(const QString& text = QString());

    // Draws with the left end of the baseline at (x, y).
    void Draw(float x, float y);
    void Blit(std::int32_t x, std::int32_t y);

    QString Text() const { return private_text; }
    void SetText(const QString& text);
    QString FontName() const { return private_graphics.TextFont; }
    void SetFontName(const QString& name);
    std::int32_t FontSize() const { return static_cast<std::int32_t>(private_graphics.TextSize); }
    void SetFontSize(std::int32_t size);
    bool Bold() const { return private_graphics.Bold; }
    void SetBold(bool on);
    bool Italic() const { return private_graphics.Italic; }
    void SetItalic(bool on);
    bool Underline() const { return private_graphics.Underline; }
    void SetUnderline(bool on);
    std::int32_t WrapWidth() const { return private_wrap_width; }
    void SetWrapWidth(std::int32_t width);
    bool Condense() const { return private_condense; }
    void SetCondense(bool on);

    std::int32_t TextDirection() const;
    double Width() const;
    std::int32_t Height() const;
    std::int32_t Ascent() const;
    std::int32_t Descent() const;
    std::int32_t LineHeight() const;

    // The rendered texture, built now when there is none.
    std::shared_ptr<RBGLPicture> Texture();
    // Whether a texture is held (tests and the cache look, nothing builds).
    bool HasTexture() const { return private_texture != nullptr; }

    const Framework::TextGraphics& Settings() const { return private_graphics; }

private:
    // Any change drops the texture, and what was measured of the text.
    void Drop() {
        private_texture.reset();
        mMeasured = Measured{};
    }

    // The font settings, and all measuring of the text.
    Framework::TextGraphics private_graphics;
    std::shared_ptr<RBGLPicture> private_texture;
    QString private_text;
    std::int32_t private_wrap_width = 0;
    bool private_condense = false;
    // Measuring lays the text out; a text drawn every frame is measured
    // once for as long as it stays.
    struct Measured {
        std::optional<double> width;
        std::optional<std::int32_t> height, ascent, lineHeight;
    };
    mutable Measured mMeasured;
};

} // namespace RBGL
