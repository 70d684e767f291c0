#pragma once
// The drawing object paint handlers receive: the framework's drawing
// operations in OpenGL on a rectangle of a context, plus colour alpha,
// rotation, tiling and read-back. Pictures and texts share one texture cache.
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "RBGL.h"

namespace RBGL {

class RBGLStringTexture;

class RBGLGraphics : public std::enable_shared_from_this<RBGLGraphics> {
public:
    using PicturePtr = Framework::PicturePtr;
    using TexturePtr = std::shared_ptr<RBGLPicture>;

    // Over the whole context, as it reports its size now.
    static std::shared_ptr<RBGLGraphics> New(const std::shared_ptr<RBGLContext>& context);
    // Over a rectangle of the context (top-left origin), taken as given.
    static std::shared_ptr<RBGLGraphics> New(const std::shared_ptr<RBGLContext>& context, std::int32_t x,
                                             std::int32_t y, std::int32_t width, std::int32_t height);
    virtual ~RBGLGraphics();

    // --- frame and state ---
    void Bind();
    void Flush();
    std::uint32_t Handle() const;
    std::shared_ptr<RBGLContext> Context() const { return private_context; }
    std::int32_t Width() const { return private_rect.Width; }
    std::int32_t Height() const { return private_rect.Height; }
    std::int32_t Left() const { return private_rect.Left; }
    std::int32_t Top() const { return private_rect.Top; }
    // A drawing object over a sub-rectangle (offsets from this one's origin).
    std::shared_ptr<RBGLGraphics> Clip(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    RBGLColor ForeColor() const { return private_color; }
    void SetForeColor(const RBGLColor& color);
    // A framework colour, opaque.
    void SetForeColor(QRgb rgb);
    // &hRRGGBBAA.
    void SetForeColorRGBA(std::uint32_t rrggbbaa);
    QRgb ForeColorRGB() const { return RGBColor(private_color); }

    QString TextFont() const;
    void SetTextFont(const QString& name);
    std::int32_t TextSize() const;
    void SetTextSize(std::int32_t size);
    bool Bold() const;
    void SetBold(bool on);
    bool Italic() const;
    void SetItalic(bool on);
    bool Underline() const;
    void SetUnderline(bool on);
    std::int32_t TextHeight() const;
    std::int32_t TextAscent() const;

    float PenWidth() const { return private_penwidth; }
    float PenHeight() const { return private_penheight; }
    void SetPenWidth(float width);
    void SetPenHeight(float height);
    bool PixelPen() const { return private_pixel_pen; }
    bool UseOldRenderer() const { return private_useoldrenderer; }
    void SetUseOldRenderer(bool on) { private_useoldrenderer = on; }

    // --- shapes, lines, pixels, icons ---
    virtual void ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    virtual void DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void DrawOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void FillOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual void DrawRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t arcWidth, std::int32_t arcHeight);
    virtual void FillRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t arcWidth, std::int32_t arcHeight);
    virtual void DrawPolygon(const std::vector<std::int32_t>& points, bool zeroBased);
    virtual void DrawPolygon(const std::vector<float>& points, bool zeroBased);
    virtual void DrawPolygon(const std::vector<double>& points, bool zeroBased);
    virtual void FillPolygon(const std::vector<std::int32_t>& points, bool zeroBased);
    virtual void FillPolygon(const std::vector<float>& points, bool zeroBased);
    virtual void FillPolygon(const std::vector<double>& points, bool zeroBased);
    virtual void SetPixel(std::int32_t x, std::int32_t y, const RBGLColor& color);
    void SetPixel(std::int32_t x, std::int32_t y, QRgb rgb);
    void SetPixelRGBA(std::int32_t x, std::int32_t y, std::uint32_t rrggbbaa);
    virtual QRgb Pixel(std::int32_t x, std::int32_t y);
    virtual RBGLColor RGBAPixel(std::int32_t x, std::int32_t y);
    virtual void DrawCautionIcon(std::int32_t x, std::int32_t y, bool tinted = false);
    virtual void DrawNoteIcon(std::int32_t x, std::int32_t y, bool tinted = false);
    virtual void DrawStopIcon(std::int32_t x, std::int32_t y, bool tinted = false);
    // Fills an icon slot (0 caution, 1 note, 2 stop) when it is empty.
    static void private_build_icon_texture(std::int32_t kind);
    static TexturePtr IconTexture(std::int32_t kind);

    // Segment counts of curves.
    static std::int32_t OvalSegments(std::int32_t width, std::int32_t height);
    static std::int32_t RoundRectCornerSegments(std::int32_t width, std::int32_t height);

    // --- pictures (textures) ---
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, float width, float height, float sourceX,
                             float sourceY, float sourceWidth, float sourceHeight, bool useForeColor);
    virtual void TilePicture(const TexturePtr& pic, float x, float y, float width, float height, float offsetX,
                             float offsetY, bool useForeColor);
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, bool useForeColor);
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, float width, float height, float sourceX,
                             float sourceY, float sourceWidth, float sourceHeight, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, double angle, bool useForeColor);
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, float width, float height, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, float width, float height,
                             bool useForeColor);

    // --- pictures (framework pictures through the cache) ---
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight, bool useForeColor);
    virtual void TilePicture(const PicturePtr& pic, float x, float y, float width, float height, float offsetX,
                             float offsetY, bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, double angle, bool useForeColor);

    virtual TexturePtr GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual PicturePtr GetPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // --- text ---
    virtual std::int32_t StringDirection(const QString& text);
    virtual std::int32_t StringHeight(const QString& text, std::int32_t wrapWidth);
    virtual double StringWidth(const QString& text);
    virtual void DrawString(const QString& text, float x, float y, std::int32_t wrapWidth, bool condense,
                            bool useForeColor);
    void DrawString(const QString& text, float x, float y, std::int32_t wrapWidth = 0, bool condense = false) {
        DrawString(text, x, y, wrapWidth, condense, true);
    }

    // --- the shared texture cache ---
    static void Cache(const PicturePtr& pic);
    static void UnCache(const PicturePtr& pic);
    static void ClearCache();
    static std::int32_t CacheSize();
    static void SetCacheSize(std::int32_t size);
    // Whether pictures and strings are drawn through the cache (both on at start).
    static bool CachePictures();
    static void SetCachePictures(bool on);
    static bool CacheStrings();
    static void SetCacheStrings(bool on);
    // Keys held: pictures and text keys together.
    static std::size_t CacheKeyCount();
    static TexturePtr CachedTexture(const PicturePtr& pic);
    // Textures held under a text key (tests look).
    static std::size_t CachedStringCount(const QString& key);

    std::shared_ptr<RBGLStringTexture> ScratchString() const { return private_string; }
    QString private_string_cache_key(const QString& text) const;

protected:
    RBGLGraphics() = default;

private:
    void private_init(const std::shared_ptr<RBGLContext>& context, const GLIntRect& rect);
    // Runs a draw of the texture in opaque white (or the fore colour when
    // asked), then puts the fore colour back.
    template <typename F> void private_with_colour(const RBGLPicture& pic, bool useForeColor, F&& draw);
    static bool private_cache_full();
    // The texture for a framework picture: cached, or made for this draw only.
    static TexturePtr private_texture_for(const PicturePtr& pic, bool& cached);
    void private_draw_icon(std::int32_t kind, std::int32_t x, std::int32_t y, bool tinted);
    template <typename T> void private_fill_polygon(const std::vector<T>& points, bool zeroBased);
    template <typename T> void private_draw_polygon(const std::vector<T>& points, bool zeroBased);
    void private_untextured();

    std::shared_ptr<RBGLContext> private_context;
    GLIntRect private_rect;
    RBGLColor private_color{0, 0, 0, 255};
    std::shared_ptr<RBGLStringTexture> private_string;
    float private_penwidth = 1.0f;
    float private_penheight = 1.0f;
    bool private_pixel_pen = true;
    bool private_useoldrenderer = false;
};

} // namespace RBGL
