/*
 * Puts the framework's drawing calls onto OpenGL for one rectangle of a context. New makes an
 * object that holds the context and its rectangle, and Clip derives further ones from it. Shapes,
 * lines and text take the object's own colour, pen and text state. Framework pictures are first
 * turned into textures, cached or made for one draw, while calls that already hold a texture need
 * no such step. The cache and the icon textures are reached through static functions, so they
 * belong to no single drawing object.
 */
#pragma once
// The drawing object paint handlers receive: the framework's drawing
// operations in OpenGL on a rectangle of a context, plus colour alpha,
// rotation, tiling and read-back. Pictures and texts share one texture cache.
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "AbstractGraphics.h"
#include "RBGL.h"

namespace RBGL {

// A forward declaration is enough here, because a shared_ptr member may point to an incomplete
// type. Code that creates the object or calls into it needs the full definition.
class RBGLStringTexture;

// shared_from_this works only once a shared_ptr owns the object, so instances come from New and
// must not live on the stack. A subclass that overrides one DrawPicture hides the other overloads
// by name unless it adds a using declaration.
class RBGLGraphics : public AbstractGraphics, public std::enable_shared_from_this<RBGLGraphics> {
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
    // Returned by value, so a caller that keeps the pointer also keeps the context alive after
    // this object is gone.
    std::shared_ptr<RBGLContext> Context() const { return private_context; }
    // Read from the stored rectangle; the context is not asked again here.
    std::int32_t Width() const override { return private_rect.Width; }
    std::int32_t Height() const override { return private_rect.Height; }
    std::int32_t Left() const { return private_rect.Left; }
    std::int32_t Top() const { return private_rect.Top; }
    // A drawing object over a sub-rectangle (offsets from this one's origin).
    std::shared_ptr<RBGLGraphics> Clip(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // A copy: changing it has no effect on drawing until it is handed back through SetForeColor.
    RBGLColor ForeColor() const { return private_color; }
    void SetForeColor(const RBGLColor& color);
    // A framework colour, opaque.
    void SetForeColor(QRgb rgb) override;
    // &hRRGGBBAA.
    void SetForeColorRGBA(std::uint32_t rrggbbaa);
    // Saving and restoring through this form loses translucency, since setting a framework colour
    // makes it opaque: alpha 128 comes back as 255. Use ForeColor to keep the alpha.
    QRgb ForeColorRGB() const { return RGBColor(private_color); }

    QString TextFont() const override;
    void SetTextFont(const QString& name) override;
    std::int32_t TextSize() const override;
    void SetTextSize(std::int32_t size);
    bool Bold() const override;
    void SetBold(bool on) override;
    bool Italic() const override;
    void SetItalic(bool on) override;
    bool Underline() const override;
    void SetUnderline(bool on) override;
    std::int32_t TextHeight() const override;
    std::int32_t TextAscent() const override;

    // The pen in pixels and fractions of one; the framework's whole-pixel
    // forms are the AbstractGraphics ones (the fraction dropped).
    float PenWidth() const { return private_penwidth; }
    float PenHeight() const { return private_penheight; }
    void SetPenWidth(float width);
    void SetPenHeight(float height);
    bool PixelPen() const { return private_pixel_pen; }
    // The flag is only stored and returned here; setting it makes no OpenGL call.
    bool UseOldRenderer() const override { return private_useoldrenderer; }
    void SetUseOldRenderer(bool on) override { private_useoldrenderer = on; }

    // --- shapes, lines, pixels, icons ---
    void ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void DrawOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void FillOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void DrawRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t arcWidth, std::int32_t arcHeight) override;
    void FillRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       std::int32_t arcWidth, std::int32_t arcHeight) override;
    // A vector of one number type does not convert to a vector of another, so each coordinate type
    // has its own overload. A virtual function cannot be a template, which is why these stand in
    // front of the private templates DrawPolygonPoints and FillPolygonPoints.
    void DrawPolygon(const std::vector<std::int32_t>& points, bool zeroBased) override;
    void DrawPolygon(const std::vector<float>& points, bool zeroBased) override;
    void DrawPolygon(const std::vector<double>& points, bool zeroBased) override;
    void FillPolygon(const std::vector<std::int32_t>& points, bool zeroBased) override;
    void FillPolygon(const std::vector<float>& points, bool zeroBased) override;
    void FillPolygon(const std::vector<double>& points, bool zeroBased) override;
    virtual void SetPixel(std::int32_t x, std::int32_t y, const RBGLColor& color);
    void SetPixel(std::int32_t x, std::int32_t y, QRgb rgb) override;
    // Needs its own name because QRgb is also a 32-bit unsigned integer, so an overload could not
    // tell the two apart. The byte order differs too: 0xFF000080 is half-transparent red here, but
    // as a QRgb (alpha first) it is opaque dark blue.
    void SetPixelRGBA(std::int32_t x, std::int32_t y, std::uint32_t rrggbbaa);
    QRgb Pixel(std::int32_t x, std::int32_t y) override;
    virtual RBGLColor RGBAPixel(std::int32_t x, std::int32_t y);
    virtual void DrawCautionIcon(std::int32_t x, std::int32_t y, bool tinted);
    virtual void DrawNoteIcon(std::int32_t x, std::int32_t y, bool tinted);
    virtual void DrawStopIcon(std::int32_t x, std::int32_t y, bool tinted);
    // Untinted: the icons' own colours.
    void DrawCautionIcon(std::int32_t x, std::int32_t y) override { DrawCautionIcon(x, y, false); }
    // Forwards to the virtual form with the tint flag, so a subclass that overrides that one
    // changes this call as well.
    void DrawNoteIcon(std::int32_t x, std::int32_t y) override { DrawNoteIcon(x, y, false); }
    void DrawStopIcon(std::int32_t x, std::int32_t y) override { DrawStopIcon(x, y, false); }
    // Fills an icon slot (0 caution, 1 note, 2 stop) when it is empty.
    static void private_build_icon_texture(std::int32_t kind);
    // Uses the same kind numbers as the slots above. The returned pointer shares ownership of the
    // texture.
    static TexturePtr IconTexture(std::int32_t kind);

    // Segment counts of curves.
    static std::int32_t OvalSegments(std::int32_t width, std::int32_t height);
    static std::int32_t RoundRectCornerSegments(std::int32_t width, std::int32_t height);

    // --- pictures (textures) ---
    virtual void DrawPicture(const TexturePtr& pic, float x, float y, float width, float height, float sourceX,
                             float sourceY, float sourceWidth, float sourceHeight, bool useForeColor);
    virtual void TilePicture(const TexturePtr& pic, float x, float y, float width, float height, float offsetX,
                             float offsetY, bool useForeColor);
    // The texture overloads are told apart by argument count: 4, 5, 6, 7, 10 or 11. Numbers and
    // bool convert to each other silently, so giving one of them a default argument could make a
    // call pick another overload or become ambiguous.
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
    // Positions are whole pixels for framework pictures: 10.75 passed here arrives as 10. The
    // texture overloads take floats and keep the fraction, as does TilePicture.
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, bool useForeColor);
    void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                     std::int32_t sourceHeight) override;
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, bool useForeColor);
    // The angle sits just before the last flag. Leaving it out gives ten arguments and so selects
    // the unrotated form without a compile error.
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, double angle,
                             bool useForeColor);
    virtual void DrawPicture(const PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, double angle, bool useForeColor);

    // Gives the rectangle as a texture, which can go straight to the texture overloads of
    // DrawPicture. GetPicture gives a framework picture instead, which has to become a texture
    // again before it can be drawn here.
    virtual TexturePtr GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual PicturePtr GetPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // --- text ---
    std::int32_t StringDirection(const QString& text) override;
    std::int32_t StringHeight(const QString& text, std::int32_t wrapWidth) override;
    double StringWidth(const QString& text) override;
    virtual void DrawString(const QString& text, float x, float y, std::int32_t wrapWidth, bool condense,
                            bool useForeColor);
    void DrawString(const QString& text, float x, float y, std::int32_t wrapWidth = 0,
                    bool condense = false) override {
        // The framework signature has no colour flag, so true is passed and the text takes the
        // fore colour. Because the call goes to the virtual six-argument form, overriding that one
        // covers both.
        DrawString(text, x, y, wrapWidth, condense, true);
    }

    // --- the shared texture cache ---
    static void Cache(const PicturePtr& pic);
    // Takes no context or drawing object, so its effect reaches every drawing object that uses the
    // cache.
    static void UnCache(const PicturePtr& pic);
    static void ClearCache();
    // The setting made by SetCacheSize, not the amount held. CacheKeyCount does not count textures
    // either, because one text key can hold several; CachedStringCount tells how many.
    static std::int32_t CacheSize();
    static void SetCacheSize(std::int32_t size);
    // Whether pictures and strings are drawn through the cache (both on at start).
    static bool CachePictures();
    static void SetCachePictures(bool on);
    static bool CacheStrings();
    static void SetCacheStrings(bool on);
    // Keys held: pictures and text keys together.
    static std::size_t CacheKeyCount();
    // The caller shares ownership, so a texture obtained here stays alive even if its cache entry
    // is dropped while it is in use.
    static TexturePtr CachedTexture(const PicturePtr& pic);
    // Textures held under a text key (tests look).
    static std::size_t CachedStringCount(const QString& key);

    // Creates the text state if there is none yet. The caller gets the live object, not a copy, so
    // changes made through it affect this object's later text.
    std::shared_ptr<RBGLStringTexture> ScratchString() const { return Scratch(); }
    // The text is the only argument, so whatever else must tell two renderings of the same text
    // apart has to come from this object's state.
    QString private_string_cache_key(const QString& text) const;

protected:
    // Leaves the context pointer null, so Init must run before anything is drawn. Being protected,
    // it is also out of reach of std::make_shared.
    RBGLGraphics() = default;

    // The AbstractGraphics forms.
    std::shared_ptr<AbstractGraphics> AbstractClip(std::int32_t x, std::int32_t y, std::int32_t width,
                                                   std::int32_t height) override {
        // shared_ptr return types are not covariant, so a Clip returning this class could not
        // override one returning the base. This hook converts the pointer, and both refer to the
        // same object.
        return Clip(x, y, width, height);
    }
    QRgb AbstractForeColor() const override { return ForeColorRGB(); }
    // Drops the fraction: a pen of 2.75 reads as 2 and one of 0.5 as 0. Saving and restoring the
    // pen through the whole-pixel forms therefore changes a fractional pen.
    std::int32_t AbstractPenHeight() const override;
    std::int32_t AbstractPenWidth() const override;
    // Goes through the float setter, so both routes apply the same rules to the pen.
    void AbstractSetPenHeight(std::int32_t height) override { SetPenHeight(static_cast<float>(height)); }
    void AbstractSetPenWidth(std::int32_t width) override { SetPenWidth(static_cast<float>(width)); }

private:
    void Init(const std::shared_ptr<RBGLContext>& context, const GLIntRect& rect);
    // Runs a draw of the texture in opaque white (or the fore colour when
    // asked), then puts the fore colour back.
    template <typename F> void WithColour(const RBGLPicture& pic, bool useForeColor, F&& draw);
    static bool CacheFull();
    // The texture for a framework picture: cached, or made for this draw only.
    static TexturePtr TextureFor(const PicturePtr& pic, bool& cached);
    void DrawIcon(std::int32_t kind, std::int32_t x, std::int32_t y, bool tinted);
    // No body is given here, so these templates can be used only where their definitions are
    // visible, or with types instantiated there.
    template <typename T> void FillPolygonPoints(const std::vector<T>& points, bool zeroBased);
    template <typename T> void DrawPolygonPoints(const std::vector<T>& points, bool zeroBased);
    void Untextured();

    // Shared ownership: the context lives at least as long as any drawing object over it.
    std::shared_ptr<RBGLContext> private_context;
    // In context coordinates from the top-left corner, while the drawing calls count from this
    // rectangle's own origin.
    GLIntRect private_rect;
    // Opaque black until a colour is set.
    RBGLColor private_color{0, 0, 0, 255};
    // The text state, made on first use (Scratch).
    mutable std::shared_ptr<RBGLStringTexture> private_string;
    // Use this rather than private_string, which is null until the first call. The member is
    // mutable so that const functions can create it. The result is a reference to the member, so
    // copy it if it must outlive this object.
    const std::shared_ptr<RBGLStringTexture>& Scratch() const;
    float private_penwidth = 1.0f;
    float private_penheight = 1.0f;
    bool private_pixel_pen = true;
    bool private_useoldrenderer = false;
};

} // namespace RBGL
