#pragma once
// The sprite engine's stage: a GL canvas with a priority-ordered list of
// sprites, a frame timer, and one frame per Update — NextFrame, each sprite's
// update, the collision pass by groups, the stable re-sort, and a synchronous
// repaint (backdrop, tiles, sprites back to front, overlay).
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gl/RBGLCanvas.h"
#include "sprites/RBGLSprite.h"

namespace RBGLSprites {

class private_sprite_timer;

// One tile of a paint: where its clipped drawing object goes on the surface
// and which column and row of the surface it shows.
struct Tile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
};

class RBGLSpriteSurface : public RBGL::RBGLCanvas {
    Q_OBJECT
public:
    explicit RBGLSpriteSurface(QWidget* parent = nullptr);
    ~RBGLSpriteSurface() override;

    // --- properties ---
    bool ClickToStop() const { return private_click_to_stop; }
    void SetClickToStop(bool on) { private_click_to_stop = on; }
    // Frame period in ticks of 1/60 s; negative values are stored as 0.
    float FrameSpeed() const { return private_frame_speed; }
    void SetFrameSpeed(float ticks);
    // Entries listed, detached ones included until the next frame update.
    std::int32_t SpriteCount() const;
    std::int32_t Depth() const { return 32; }
    void SetDepth(std::int32_t) {}
    // The surface point shown at the top-left corner.
    float ScrollX() const { return private_scroll_x; }
    void SetScrollX(float x) {
        private_scroll_x = x;
        RBGLSprite::PoseChanged();
    }
    float ScrollY() const { return private_scroll_y; }
    void SetScrollY(float y) {
        private_scroll_y = y;
        RBGLSprite::PoseChanged();
    }
    // Tile size in pixels, never below 1.
    std::uint32_t TileWidth() const { return private_tile_width; }
    void SetTileWidth(std::uint32_t width);
    std::uint32_t TileHeight() const { return private_tile_height; }
    void SetTileHeight(std::uint32_t height);
    std::int32_t SurfaceWidth() const { return Width(); }
    void SetSurfaceWidth(std::int32_t width);
    std::int32_t SurfaceHeight() const { return Height(); }
    void SetSurfaceHeight(std::int32_t height);
    std::int32_t SurfaceLeft() const { return Left(); }
    void SetSurfaceLeft(std::int32_t left);
    std::int32_t SurfaceTop() const { return Top(); }
    void SetSurfaceTop(std::int32_t top);

    // --- operations ---
    // Stops the frame loop (one more frame runs); NilObjectException before
    // the surface has opened. Qt's close of the surface, or of its window
    // once the window accepts it, calls it too.
    virtual void Close();
    // Opens the canvas: makes its context, frame timer, black clear colour,
    // then raises Open. Qt calls it when the canvas is first shown.
    void Event_Open() override;
    // Paints tiles, sprites and the overlay with the frame's drawing object.
    virtual void Event_Paint(const std::shared_ptr<RBGL::RBGLGraphics>& g);
    // Appends a sprite to the list (sorted in at the next frame update) and
    // makes it name this surface. A sprite already listed is not listed
    // again. Null throws NilObjectException.
    virtual void Attach(const RBGLSpritePtr& sprite);
    // Whether the key with this macOS virtual key code is held now, or was
    // pressed since the last frame (a tap between two frames counts once).
    virtual bool KeyTest(std::int32_t macKeyCode);
    // A plain sprite with the picture at (x, y), attached.
    virtual RBGLSpritePtr NewSprite(Framework::PicturePtr picture, std::int32_t x, std::int32_t y);
    // Starts the frame loop: on a repeating timer (async) or in a blocking
    // loop that returns when it stops. The integer is not read.
    virtual void Run(bool async, std::int32_t unused = 0);
    virtual void Scroll(std::int32_t dx, std::int32_t dy);
    virtual void Stop();
    // Runs one frame.
    virtual void Update();
    // Detaches a sprite; its entry goes at the next frame update.
    virtual void Remove(const RBGLSpritePtr& sprite);
    // Detaches every sprite.
    virtual void Clear();

    // The sprite list in drawing order (tests look).
    const std::vector<RBGLSpritePtr>& Sprites() const { return private_sorted_sprites; }
    // The frame timer, or nullptr before the surface opens.
    private_sprite_timer* FrameTimer() const { return private_timer.get(); }

    // The tiles of one paint, top row first, each row left to right: one
    // tile's margin on every side of a surface of this size.
    static std::vector<Tile> TileLayout(float scrollX, float scrollY, std::uint32_t tileWidth,
                                        std::uint32_t tileHeight, std::int32_t width, std::int32_t height);
    // Rectangles covering the given ones, none overlapping another (so that
    // nothing in them is drawn twice), near ones joined; any that meet
    // `together` (when it has an area) end up in one rectangle.
    static std::vector<RBGL::GLIntRect> CoverWithoutOverlaps(std::vector<RBGL::GLIntRect> rects,
                                                             const RBGL::GLIntRect& together);
    // a brought into (-b, b), keeping its sign.
    static float private_abs_mod(float a, float b);
    // Keeps the list in ascending priority, after every equal priority.
    static void private_insert_in_order(std::vector<RBGLSpritePtr>& list, const RBGLSpritePtr& sprite);

signals:
    void Collision(std::shared_ptr<RBGLSprites::RBGLSprite> first, std::shared_ptr<RBGLSprites::RBGLSprite> second);
    void NextFrame(double elapsedSeconds);
    void PaintTile(std::shared_ptr<RBGL::RBGLGraphics> tile, std::int32_t column, std::int32_t row);
    void PaintOverlay(std::shared_ptr<RBGL::RBGLGraphics> g);

protected:
    // Raise the declared events; a subclass that handles one overrides it.
    virtual void RaiseCollision(const RBGLSpritePtr& first, const RBGLSpritePtr& second) {
        emit Collision(first, second);
    }
    virtual void RaiseNextFrame(double elapsedSeconds) { emit NextFrame(elapsedSeconds); }
    virtual void RaisePaintTile(const std::shared_ptr<RBGL::RBGLGraphics>& tile, std::int32_t column,
                                std::int32_t row) {
        emit PaintTile(tile, column, row);
    }
    virtual void RaisePaintOverlay(const std::shared_ptr<RBGL::RBGLGraphics>& g) { emit PaintOverlay(g); }

    // What the surface's own painting besides its sprites (its tiles and its
    // overlay) changes from the last frame to this one, for a surface that
    // knows: it paints no tiles, its overlay draws only within `bounds`, and
    // `changed` holds where that drawing differs from the last frame's.
    // Nothing (the default) where the surface's users paint through events
    // it cannot see into: every frame is then drawn whole. Asked before
    // every frame is drawn.
    struct OverlayChanges {
        std::vector<RBGL::GLIntRect> changed;
        RBGL::GLIntRect bounds;
    };
    virtual std::optional<OverlayChanges> ChangedOverlay() { return std::nullopt; }

    // The canvas's Open and Paint are handled here; users get this surface's
    // Open, PaintTile and PaintOverlay instead.
    void RaiseOpen() override;
    void RaisePaint(const std::shared_ptr<RBGL::RBGLGraphics>& g) override { Event_Paint(g); }
    using RBGL::RBGLCanvas::Event_Paint;
    // Tiles the backdrop with the scroll position as offset (or stretches it).
    void private_draw_backdrop(const std::shared_ptr<RBGL::RBGLGraphics>& g,
                               const Framework::PicturePtr& picture) override;
    // Tiled or stretched, the backdrop covers the whole surface.
    bool BackdropCovers(const Framework::PicturePtr& picture) const override {
        return OpaquePicture(picture);
    }

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Only what changed since the last frame on the screen is drawn again:
    // the sprites whose drawing changed, where they were and where they are,
    // and what the overlay changed; the rest of the frame stands.
    std::optional<std::vector<RBGL::GLIntRect>> ChangedRects(bool contentsLost) override;
    void FrameDrawn() override;

private:
    friend class RBGLSprite;
    friend class private_sprite_timer;

    bool WindowVisible() const;
    // Watches the window the surface is in now for its close.
    void FollowWindow();
    void WidgetClosed();
    bool Listed(const RBGLSprite* sprite) const;
    double ElapsedSinceLastUpdate();
    // The pairs of one frame; false when a handler destroyed the surface.
    bool CollisionPass(std::size_t count);
    bool TestPair(const QPointer<RBGLSpriteSurface>& self, const RBGLSpritePtr& s1, const RBGLSpritePtr& s2);

    std::vector<RBGLSpritePtr> private_sorted_sprites;
    double private_last_update = 0;
    float private_frame_speed = 2.0f;
    bool private_click_to_stop = true;
    std::uint32_t private_tile_width = 64;
    std::uint32_t private_tile_height = 64;
    float private_scroll_x = 0;
    float private_scroll_y = 0;
    bool private_attaching = false;
    std::unique_ptr<private_sprite_timer> private_timer;
    QPointer<QWidget> mWatchedWindow;
    bool mWindowClosing = false;
    // The keyboard's press count when the last frame ended.
    std::uint64_t mPressesSeen = 0;

    // The frame being drawn: whether only its changed rectangles are, and
    // the drawing records of the listed sprites (by index) it was planned on.
    struct FramePlan {
        bool partial = false;
        std::vector<RBGL::GLIntRect> rects;
        RBGL::GLIntRect overlay;
        std::vector<RBGLSprite::DrawRecord> records;
    } mPlan;
    // What the last frame on the screen was drawn from.
    struct ShownFrame {
        bool valid = false;
        std::vector<std::pair<std::weak_ptr<RBGLSprite>, RBGLSprite::DrawRecord>> sprites;
        std::int32_t width = 0;
        std::int32_t height = 0;
        float scrollX = 0;
        float scrollY = 0;
        Framework::PicturePtr backdrop;
        bool stretched = false;
    } mShown;
    std::optional<std::vector<RBGL::GLIntRect>> PlanChanges(const OverlayChanges& overlay);
};

// Screen and surface coordinates of a surface; without one the value comes
// back unchanged.
inline float private_screen_to_surface_x(const RBGLSpriteSurface* surface, float x) {
    return surface ? x + surface->ScrollX() : x;
}
inline float private_screen_to_surface_y(const RBGLSpriteSurface* surface, float y) {
    return surface ? y + surface->ScrollY() : y;
}
inline float private_surface_to_screen_x(const RBGLSpriteSurface* surface, float x) {
    return surface ? x - surface->ScrollX() : x;
}
inline float private_surface_to_screen_y(const RBGLSpriteSurface* surface, float y) {
    return surface ? y - surface->ScrollY() : y;
}

} // namespace RBGLSprites
