// Text on the drawing object: measuring through its scratch string texture,
// drawing through string textures kept in the shared cache.
#include <GL/gl.h>
#include <QHash>

#include "GlApi.h"
#include "RBGLGraphics.h"
#include "RBGLGraphicsCache.h"
#include "RBGLStringTexture.h"

namespace RBGL {

std::int32_t RBGLGraphics::StringDirection(const QString& text) {
    // Measuring overwrites the text of the shared scratch string, so nothing may rely on its
    // earlier text after such a call.
    private_string->SetText(text);
    return private_string->TextDirection();
}

std::int32_t RBGLGraphics::StringHeight(const QString& text, std::int32_t wrapWidth) {
    private_string->SetText(text);
    private_string->SetWrapWidth(wrapWidth);
    return private_string->Height();
}

double RBGLGraphics::StringWidth(const QString& text) {
    private_string->SetText(text);
    return private_string->Width();
}

// Joins the settings that DrawString gives a cached texture, so a change of font or style leads to
// another entry. Bold italic text at size 12 in a font named Sans with wrap width 200 starts with
// "200bi12Sans|". The fixed hash seed gives equal texts equal keys.
QString RBGLGraphics::private_string_cache_key(const QString& text) const {
    const RBGLStringTexture& s = *private_string;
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

void RBGLGraphics::DrawString(const QString& text, float x, float y, std::int32_t wrapWidth, bool condense,
                              bool useForeColor) {
    Bind();
    private_string->SetText(text);
    private_string->SetWrapWidth(wrapWidth);
    private_string->SetCondense(condense);
    // The key is read from the scratch string, so wrap width and condense must be set on it first.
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
        if (!CacheStrings() || private_cache_full()) {
            // Without caching, the scratch string is drawn directly; it already holds this text
            // and its settings.
            texture = private_string;
        } else {
            // A cached texture gets copies of the settings, so later font changes on this object
            // leave it untouched. Any setting added here belongs in the key too.
            texture = std::make_shared<RBGLStringTexture>(text);
            texture->SetWrapWidth(wrapWidth);
            texture->SetCondense(condense);
            texture->SetBold(Bold());
            texture->SetItalic(Italic());
            texture->SetUnderline(Underline());
            texture->SetFontName(TextFont());
            texture->SetFontSize(TextSize());
            cache.strings[key].emplace_back(text, texture);
        }
    }
    if (useForeColor) {
        texture->Draw(x, y);
        return;
    }
    // Untinted text is black. The three-byte call sets full alpha, and the four-byte one
    // afterwards restores the object's own.
    static const RBGLColor black = RGBA(0x000000, 255);
    GL().glColor3ubv(&black.Red);
    texture->Draw(x, y);
    GL().glColor4ubv(&private_color.Red);
}

} // namespace RBGL
