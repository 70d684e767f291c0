#include "RBGLSpriteSurface.h"

#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "platform/app/Application.h"
#include "platform/system/Clock.h"
#include "platform/app/Exceptions.h"
#include "platform/input/Keyboard.h"
#include "sprites/SpriteMath.h"
#include "sprites/SpriteTimer.h"

namespace RBGLSprites {
namespace {

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// One bucket of the collision pass, in reverse list order, with where each
// shape can reach; the reaches are worked out again only after something
// moved a shape. Parallel arrays keep the reach test's loop on a little
// memory.
struct Bucket {
    std::vector<RBGLSpritePtr> sprites;
    std::vector<RBGLSprite::Box> reach;
    std::vector<char> shapesDecide;
    std::uint64_t stamp = 0;

    void Add(const RBGLSpritePtr& sprite) {
        sprites.push_back(sprite);
        reach.push_back(sprite->Reach());
        shapesDecide.push_back(sprite->ShapesDecideCollisions());
        stamp = RBGLSprite::PoseStamp();
    }
    std::size_t Size() const { return sprites.size(); }
    void Refresh() {
        const std::uint64_t now = RBGLSprite::PoseStamp();
        if (stamp == now) return;
        for (std::size_t i = 0; i < sprites.size(); ++i) reach[i] = sprites[i]->Reach();
        stamp = now;
    }
    // Of the pairs (i, j), (i, j - 1) ... (i, 0) with the other bucket, the
    // first worth asking CollidingWith, or kNone. The rest can be left out
    // unasked: sprite i's CollidingWith goes by shapes and theirs cannot
    // reach each other.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t NextWorthTesting(std::size_t i, Bucket& other, std::size_t j) {
        if (!shapesDecide[i]) return j;
        Refresh();
        other.Refresh();
        const RBGLSprite::Box mine = reach[i];
        const RBGLSprite::Box* theirs = other.reach.data();
        for (std::size_t k = j + 1; k-- > 0;)
            if (RBGLSprite::BoxesMeet(mine, theirs[k])) return k;
        return kNone;
    }
};

// Sets a flag for one scope, also when the scope is left by an exception.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagGuard() { mFlag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& mFlag;
};

} // namespace

RBGLSpriteSurface::RBGLSpriteSurface(QWidget* parent)
    : RBGL::RBGLCanvas(parent), mPressesSeen(Framework::Keyboard::PressCount()) {
    // KeyTest answers from the application's key events, which are followed
    // from now on (PressCount installed the filter).
}

RBGLSpriteSurface::~RBGLSpriteSurface() {
    // Its sprites fall back to unscrolled coordinates.
    RBGLSprite::PoseChanged();
    // A handler inside one of this timer's frames destroyed the surface: the
    // timer is still on the stack, so it goes once that frame is over.
    if (private_timer && private_timer->InFrame()) private_timer.release()->Orphan();
}

void RBGLSpriteSurface::SetFrameSpeed(float ticks) { private_frame_speed = std::max(0.0f, ticks); }

std::int32_t RBGLSpriteSurface::SpriteCount() const {
    return static_cast<std::int32_t>(std::min<std::size_t>(private_sorted_sprites.size(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

void RBGLSpriteSurface::SetTileWidth(std::uint32_t width) { private_tile_width = std::max<std::uint32_t>(1, width); }

void RBGLSpriteSurface::SetTileHeight(std::uint32_t height) {
    private_tile_height = std::max<std::uint32_t>(1, height);
}

void RBGLSpriteSurface::SetSurfaceWidth(std::int32_t width) { resize(width, height()); }
void RBGLSpriteSurface::SetSurfaceHeight(std::int32_t height) { resize(width(), height); }
void RBGLSpriteSurface::SetSurfaceLeft(std::int32_t left) { move(pos() + QPoint(left - Left(), 0)); }
void RBGLSpriteSurface::SetSurfaceTop(std::int32_t top) { move(pos() + QPoint(0, top - Top())); }

// --- run control ---

void RBGLSpriteSurface::Close() {
    if (!private_timer) throw Framework::NilObjectException("Sprite surface has not opened");
    private_timer->Stop();
}

void RBGLSpriteSurface::Stop() {
    if (!private_timer) throw Framework::NilObjectException("Sprite surface has not opened");
    private_timer->Stop();
}

void RBGLSpriteSurface::Run(bool async, std::int32_t) {
    if (!private_timer) throw Framework::NilObjectException("Sprite surface has not opened");
    private_last_update = Framework::Microseconds();
    // Keys pressed while no frames ran belong to no frame of this run.
    mPressesSeen = Framework::Keyboard::PressCount();
    private_timer->Run(async);
}

void RBGLSpriteSurface::WidgetClosed() {
    // Before the surface opens there is no loop to stop, and Close would
    // throw out of Qt's event handling.
    if (!private_timer) return;
    try {
        Close();
    } catch (...) {
        Framework::Application::HandleUnhandled(std::current_exception());
    }
}

bool RBGLSpriteSurface::event(QEvent* e) {
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange) FollowWindow();
    QPointer<RBGLSpriteSurface> self(this);
    const bool handled = RBGL::RBGLCanvas::event(e);
    // The surface's own close, once its handlers have accepted it.
    if (self && e->type() == QEvent::Close && e->isAccepted()) WidgetClosed();
    return handled;
}

void RBGLSpriteSurface::FollowWindow() {
    QWidget* top = window();
    if (top == this) top = nullptr;
    if (top == mWatchedWindow) return;
    if (mWatchedWindow) mWatchedWindow->removeEventFilter(this);
    mWatchedWindow = top;
    mWindowClosing = false;
    if (top) top->installEventFilter(this);
}

bool RBGLSpriteSurface::eventFilter(QObject* watched, QEvent* e) {
    if (watched == mWatchedWindow) {
        // Whether the window accepts its close shows only when Qt then hides
        // it, within the same delivery; a refused close leaves it shown.
        if (e->type() == QEvent::Close) {
            mWindowClosing = true;
            QMetaObject::invokeMethod(this, [this] { mWindowClosing = false; }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::Hide && mWindowClosing) {
            mWindowClosing = false;
            WidgetClosed();
        }
    }
    return RBGL::RBGLCanvas::eventFilter(watched, e);
}

void RBGLSpriteSurface::Event_Open() { RBGL::RBGLCanvas::Event_Open(); }

void RBGLSpriteSurface::RaiseOpen() {
    if (private_timer && private_timer->InFrame()) private_timer.release()->Orphan();
    private_timer = std::make_unique<private_sprite_timer>(this);
    private_last_update = Framework::Microseconds();
    if (auto context = Context()) context->SetClearColor(RBGL::RGBA(0x000000FFu));
    RBGL::RBGLCanvas::RaiseOpen();
}

// --- the sprite list ---

bool RBGLSpriteSurface::Listed(const RBGLSprite* sprite) const {
    return std::any_of(private_sorted_sprites.begin(), private_sorted_sprites.end(),
                       [sprite](const RBGLSpritePtr& s) { return s.get() == sprite; });
}

void RBGLSpriteSurface::Attach(const RBGLSpritePtr& sprite) {
    if (!sprite) throw Framework::NilObjectException("No sprite to attach");
    if (private_attaching || sprite->Surface() == this) return;
    // A sprite removed and attached again before the next frame update is
    // still listed: listing it twice would update, test and draw it twice.
    if (!Listed(sprite.get())) private_sorted_sprites.push_back(sprite);
    FlagGuard guard(private_attaching);
    sprite->SetSurface(this);
}

void RBGLSpriteSurface::Remove(const RBGLSpritePtr& sprite) {
    if (!sprite) throw Framework::NilObjectException("No sprite to remove");
    if (sprite->Surface() == this) sprite->SetSurface(nullptr);
}

void RBGLSpriteSurface::Clear() {
    for (std::size_t i = 0; i < private_sorted_sprites.size(); ++i) {
        const RBGLSpritePtr sprite = private_sorted_sprites[i];
        if (sprite->Surface() == this) sprite->SetSurface(nullptr);
    }
}

RBGLSpritePtr RBGLSpriteSurface::NewSprite(Framework::PicturePtr picture, std::int32_t x, std::int32_t y) {
    auto sprite = std::make_shared<RBGLSprite>();
    sprite->SetImage(std::move(picture));
    sprite->SetX(static_cast<float>(x));
    sprite->SetY(static_cast<float>(y));
    Attach(sprite);
    return sprite;
}

void RBGLSpriteSurface::private_insert_in_order(std::vector<RBGLSpritePtr>& list, const RBGLSpritePtr& sprite) {
    const std::int32_t priority = sprite->Priority();
    if (list.empty() || priority >= list.back()->Priority()) {
        list.push_back(sprite);
        return;
    }
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(list.size()) - 1;
    while (lo <= hi) {
        const std::ptrdiff_t mid = (lo + hi) / 2;
        if (priority < list[static_cast<std::size_t>(mid)]->Priority())
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    list.insert(list.begin() + lo, sprite);
}

bool RBGLSpriteSurface::KeyTest(std::int32_t macKeyCode) {
    // A key pressed and released again since the last frame is down for the
    // next frame: frames poll, and a quick tap falls between two of them.
    return Framework::Keyboard::AsyncKeyDown(macKeyCode) ||
           Framework::Keyboard::PressedSince(macKeyCode, mPressesSeen);
}

void RBGLSpriteSurface::Scroll(std::int32_t dx, std::int32_t dy) {
    private_scroll_x += static_cast<float>(dx);
    private_scroll_y += static_cast<float>(dy);
    RBGLSprite::PoseChanged();
}

// --- one frame ---

double RBGLSpriteSurface::ElapsedSinceLastUpdate() {
    const double now = Framework::Microseconds();
    const double elapsed = std::min(1.0, (now - private_last_update) / 1000000.0);
    private_last_update = now;
    return elapsed;
}

void RBGLSpriteSurface::Update() {
    // Handlers may destroy the surface (a game window closing itself); after
    // every event this checks before touching anything of the surface again.
    QPointer<RBGLSpriteSurface> self(this);
    // Once the frame is over, every press so far has had its frame.
    const auto pressesSeen = qScopeGuard([self] {
        if (self) self->mPressesSeen = Framework::Keyboard::PressCount();
    });
    RaiseNextFrame(ElapsedSinceLastUpdate());
    if (!self) return;

    // Sprites attached by NextFrame take part; later ones from the next frame.
    // Index loops over strong copies: handlers may append to the list.
    const std::size_t count = private_sorted_sprites.size();
    for (std::size_t i = 0; i < count && i < private_sorted_sprites.size(); ++i) {
        const RBGLSpritePtr sprite = private_sorted_sprites[i];
        if (sprite->Surface() != this) continue;
        sprite->Update();
        if (!self) return;
    }

    if (!CollisionPass(count)) return;

    // Stable re-sort; entries of detached sprites are dropped here, and
    // sprites attached during this frame are sorted in.
    std::vector<RBGLSpritePtr> sorted;
    sorted.reserve(private_sorted_sprites.size());
    for (const RBGLSpritePtr& sprite : private_sorted_sprites)
        if (sprite->Surface() == this) private_insert_in_order(sorted, sprite);
    private_sorted_sprites.swap(sorted);

    // A surface shown before its context exists has nothing to draw into.
    if (IsOpen()) Refresh(true);
}

bool RBGLSpriteSurface::CollisionPass(std::size_t count) {
    // Every negative group shares bucket -1; inside a bucket the sprites
    // stand in reverse list order.
    std::map<std::int32_t, Bucket> buckets;
    for (std::size_t i = std::min(count, private_sorted_sprites.size()); i-- > 0;) {
        const RBGLSpritePtr& sprite = private_sorted_sprites[i];
        if (sprite->Surface() != this || sprite->Group() == 0) continue;
        buckets[std::max(-1, sprite->Group())].Add(sprite);
    }
    std::vector<Bucket*> keyed;
    keyed.reserve(buckets.size());
    for (auto& [key, bucket] : buckets) keyed.push_back(&bucket);

    QPointer<RBGLSpriteSurface> self(this);
    for (std::size_t a = keyed.size(); a-- > 1;) {
        for (std::size_t b = a; b-- > 0;) {
            Bucket& first = *keyed[a];
            Bucket& second = *keyed[b];
            for (std::size_t i = first.Size(); i-- > 0;) {
                for (std::size_t j = second.Size(); j-- > 0;) {
                    j = first.NextWorthTesting(i, second, j);
                    if (j == Bucket::kNone) break;
                    if (!TestPair(self, first.sprites[i], second.sprites[j])) return false;
                }
            }
        }
    }
    if (auto negative = buckets.find(-1); negative != buckets.end()) {
        Bucket& bucket = negative->second;
        for (std::size_t i = bucket.Size(); i-- > 1;) {
            for (std::size_t j = i; j-- > 0;) {
                j = bucket.NextWorthTesting(i, bucket, j);
                if (j == Bucket::kNone) break;
                if (!TestPair(self, bucket.sprites[i], bucket.sprites[j])) return false;
            }
        }
    }
    return true;
}

bool RBGLSpriteSurface::TestPair(const QPointer<RBGLSpriteSurface>& self, const RBGLSpritePtr& s1,
                                 const RBGLSpritePtr& s2) {
    const bool hit = s1->CollidingWith(s2);
    if (!self) return false;
    if (!hit) return true;
    s1->Collided(s2);
    if (!self) return false;
    s2->Collided(s1);
    if (!self) return false;
    RaiseCollision(s1, s2);
    return !self.isNull();
}

// --- painting ---

bool RBGLSpriteSurface::WindowVisible() const {
    QWidget* window = RBGL::CanvasWindow(const_cast<RBGLSpriteSurface*>(this));
    return window && window->isVisible();
}

float RBGLSpriteSurface::private_abs_mod(float a, float b) {
    const std::int32_t whole = TruncateToInt32(b);
    if (whole == 0) return a;
    if (a >= b) return static_cast<float>(TruncateToInt32(a) % whole);
    if (a <= -b) {
        const std::int32_t q = TruncateToInt32(a) / whole;
        return a - static_cast<float>(q) * b;
    }
    return a;
}

std::vector<Tile> RBGLSpriteSurface::TileLayout(float scrollX, float scrollY, std::uint32_t tileWidth,
                                                std::uint32_t tileHeight, std::int32_t width,
                                                std::int32_t height) {
    const std::int64_t tw = std::max<std::uint32_t>(1, tileWidth);
    const std::int64_t th = std::max<std::uint32_t>(1, tileHeight);
    const std::int64_t firstColumn = TruncateToInt32(scrollX) / tw;
    const std::int64_t firstRow = TruncateToInt32(scrollY) / th;
    const double offsetX = private_abs_mod(scrollX, static_cast<float>(tw));
    const double offsetY = private_abs_mod(scrollY, static_cast<float>(th));
    const std::int64_t columns = std::max<std::int32_t>(0, width) / tw;
    const std::int64_t rows = std::max<std::int32_t>(0, height) / th;

    std::vector<Tile> tiles;
    tiles.reserve(static_cast<std::size_t>((columns + 3) * (rows + 3)));
    for (std::int64_t i = -1; i <= rows + 1; ++i) {
        for (std::int64_t j = -1; j <= columns + 1; ++j) {
            tiles.push_back({TruncateToInt32(static_cast<double>(j * tw) - offsetX),
                             TruncateToInt32(static_cast<double>(i * th) - offsetY), ClampToInt32(firstColumn + j),
                             ClampToInt32(firstRow + i)});
        }
    }
    return tiles;
}

void RBGLSpriteSurface::Event_Paint(const std::shared_ptr<RBGL::RBGLGraphics>& g) {
    if (!g) throw Framework::NilObjectException("Paint without a drawing object");
    if (!WindowVisible()) return;
    QPointer<RBGLSpriteSurface> self(this);
    const std::shared_ptr<RBGL::RBGLContext> context = g->Context();
    // Drawing only what changed, nothing else may be drawn over what stands.
    // A plan serves the one paint it was made for.
    const bool partial = std::exchange(mPlan.partial, false) && context;
    const RBGL::GLIntRect nowhere{0, 0, 0, 0};

    if (partial) context->SetScissorLimit(nowhere);
    const std::int32_t tw = ClampToInt32(private_tile_width);
    const std::int32_t th = ClampToInt32(private_tile_height);
    for (const Tile& t : TileLayout(private_scroll_x, private_scroll_y, private_tile_width,
                                    private_tile_height, SurfaceWidth(), SurfaceHeight())) {
        RaisePaintTile(g->Clip(t.x, t.y, tw, th), t.column, t.row);
        if (!self) return;
    }

    // Back to front; a sprite's Paint may change the list. Drawing only what
    // changed, each sprite is drawn within every changed rectangle it meets.
    const std::size_t count = private_sorted_sprites.size();
    for (std::size_t i = 0; i < count && i < private_sorted_sprites.size(); ++i) {
        const RBGLSpritePtr sprite = private_sorted_sprites[i];
        if (!partial) {
            sprite->Draw(g);
        } else {
            const RBGLSprite::DrawRecord record =
                i < mPlan.records.size() ? mPlan.records[i] : sprite->MakeDrawRecord();
            if (!record.drawn) continue;
            for (const RBGL::GLIntRect& r : mPlan.rects) {
                if (record.boxRight <= r.Left || r.Left + r.Width <= record.boxLeft || record.boxBottom <= r.Top ||
                    r.Top + r.Height <= record.boxTop)
                    continue;
                context->SetScissorLimit(r);
                sprite->Draw(g);
                if (!self) return;
            }
        }
        if (!self) return;
    }

    if (partial) context->SetScissorLimit(mPlan.overlay);
    RaisePaintOverlay(g);
}

namespace {

std::int64_t Right(const RBGL::GLIntRect& r) { return static_cast<std::int64_t>(r.Left) + r.Width; }
std::int64_t Bottom(const RBGL::GLIntRect& r) { return static_cast<std::int64_t>(r.Top) + r.Height; }
std::int64_t Area(const RBGL::GLIntRect& r) { return static_cast<std::int64_t>(r.Width) * r.Height; }
bool HasArea(const RBGL::GLIntRect& r) { return r.Width > 0 && r.Height > 0; }
bool Meet(const RBGL::GLIntRect& a, const RBGL::GLIntRect& b) {
    return a.Left < Right(b) && b.Left < Right(a) && a.Top < Bottom(b) && b.Top < Bottom(a);
}
RBGL::GLIntRect Joined(const RBGL::GLIntRect& a, const RBGL::GLIntRect& b) {
    const std::int64_t left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(std::max(Right(a), Right(b)) - left),
            static_cast<std::int32_t>(std::max(Bottom(a), Bottom(b)) - top)};
}

// Rectangles this close are drawn as one: the pixels between cost less
// than drawing everything that meets them twice.
constexpr std::int64_t kJoinSlack = 1024;

} // namespace

std::vector<RBGL::GLIntRect> RBGLSpriteSurface::CoverWithoutOverlaps(std::vector<RBGL::GLIntRect> rects,
                                                                     const RBGL::GLIntRect& together) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const RBGL::GLIntRect& r) { return !HasArea(r); }),
                rects.end());
    for (bool joined = true; joined;) {
        joined = false;
        // Those that meet `together` are one.
        if (HasArea(together)) {
            std::optional<RBGL::GLIntRect> one;
            std::size_t meeting = 0;
            for (const RBGL::GLIntRect& r : rects)
                if (Meet(r, together)) {
                    one = one ? Joined(*one, r) : r;
                    ++meeting;
                }
            if (meeting > 1) {
                rects.erase(std::remove_if(rects.begin(), rects.end(),
                                           [&](const RBGL::GLIntRect& r) { return Meet(r, together); }),
                            rects.end());
                rects.push_back(*one);
                joined = true;
            }
        }
        for (std::size_t i = 0; i < rects.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
                const RBGL::GLIntRect both = Joined(rects[i], rects[j]);
                if (Meet(rects[i], rects[j]) || Area(both) <= Area(rects[i]) + Area(rects[j]) + kJoinSlack) {
                    rects[i] = both;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
    }
    return rects;
}

std::optional<std::vector<RBGL::GLIntRect>> RBGLSpriteSurface::ChangedRects(bool contentsLost) {
    mPlan = FramePlan{};
    // The records of this frame, by list index, whatever is drawn.
    bool onlyPictures = true;
    mPlan.records.resize(private_sorted_sprites.size());
    for (std::size_t i = 0; i < private_sorted_sprites.size(); ++i) {
        const RBGLSpritePtr& sprite = private_sorted_sprites[i];
        if (sprite->Surface() != this) continue; // listed but detached: draws nothing
        mPlan.records[i] = sprite->MakeDrawRecord();
        onlyPictures = onlyPictures && sprite->DrawsOnlyItsPicture();
    }
    // Asked every frame, so that it always compares with the frame before.
    const std::optional<OverlayChanges> overlay = ChangedOverlay();
    // The last frame counts only once it is known to be on the screen whole.
    const bool shownValid = std::exchange(mShown.valid, false);
    if (contentsLost || !shownValid || !onlyPictures || !overlay || RBGLSprite::DebugCollisions())
        return std::nullopt;
    return PlanChanges(*overlay);
}

std::optional<std::vector<RBGL::GLIntRect>> RBGLSpriteSurface::PlanChanges(const OverlayChanges& overlay) {
    if (mShown.width != SurfaceWidth() || mShown.height != SurfaceHeight() || mShown.scrollX != private_scroll_x ||
        mShown.scrollY != private_scroll_y || mShown.backdrop != Backdrop() || mShown.stretched != StretchBackdrop)
        return std::nullopt;

    // A sprite whose drawing changed, or that came or went, changes where it
    // was and where it is.
    std::vector<RBGL::GLIntRect> changes = overlay.changed;
    auto box = [](const RBGLSprite::DrawRecord& r) {
        return RBGL::GLIntRect{r.boxLeft, r.boxTop, r.boxRight - r.boxLeft, r.boxBottom - r.boxTop};
    };
    std::map<const RBGLSprite*, const RBGLSprite::DrawRecord*> before;
    for (const auto& [sprite, record] : mShown.sprites)
        if (const RBGLSpritePtr alive = sprite.lock()) before[alive.get()] = &record;
    std::vector<const RBGLSprite*> standingNow, standingBefore;
    std::map<const RBGLSprite*, bool> seen;
    for (std::size_t i = 0; i < mPlan.records.size(); ++i) {
        const RBGLSprite::DrawRecord& record = mPlan.records[i];
        if (!record.drawn) continue;
        const RBGLSprite* sprite = private_sorted_sprites[i].get();
        // Listed twice (removed and attached again before a frame update): it
        // draws twice, and its box is drawn again.
        if (seen[sprite]) {
            changes.push_back(box(record));
            continue;
        }
        seen[sprite] = true;
        const auto old = before.find(sprite);
        if (old != before.end() && old->second->SameDrawing(record)) {
            standingNow.push_back(sprite);
            continue;
        }
        // Where it was is drawn again below, with the sprites that went.
        changes.push_back(box(record));
    }
    for (const auto& [sprite, record] : mShown.sprites) {
        const RBGLSpritePtr alive = sprite.lock();
        if (alive && seen.count(alive.get()) && before.count(alive.get()) &&
            std::find(standingNow.begin(), standingNow.end(), alive.get()) != standingNow.end()) {
            standingBefore.push_back(alive.get());
            continue;
        }
        // Gone, no longer drawn, or drawn differently now.
        changes.push_back(box(record));
    }
    // The sprites that stand must stand in the same order, or their overlaps
    // change.
    if (standingNow != standingBefore) return std::nullopt;

    const RBGL::GLIntRect surface{0, 0, SurfaceWidth(), SurfaceHeight()};
    for (RBGL::GLIntRect& r : changes) {
        const std::int64_t left = std::max<std::int64_t>(r.Left, 0), top = std::max<std::int64_t>(r.Top, 0);
        const std::int64_t right = std::min(Right(r), Right(surface)), bottom = std::min(Bottom(r), Bottom(surface));
        r = right > left && bottom > top
                ? RBGL::GLIntRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                  static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)}
                : RBGL::GLIntRect{0, 0, 0, 0};
    }
    mPlan.rects = CoverWithoutOverlaps(std::move(changes), overlay.bounds);
    for (const RBGL::GLIntRect& r : mPlan.rects)
        if (HasArea(overlay.bounds) && Meet(r, overlay.bounds)) mPlan.overlay = r;
    mPlan.partial = true;
    return mPlan.rects;
}

void RBGLSpriteSurface::FrameDrawn() {
    mShown.sprites.clear();
    for (std::size_t i = 0; i < mPlan.records.size() && i < private_sorted_sprites.size(); ++i)
        if (mPlan.records[i].drawn) mShown.sprites.emplace_back(private_sorted_sprites[i], mPlan.records[i]);
    mShown.width = SurfaceWidth();
    mShown.height = SurfaceHeight();
    mShown.scrollX = private_scroll_x;
    mShown.scrollY = private_scroll_y;
    mShown.backdrop = Backdrop();
    mShown.stretched = StretchBackdrop;
    mShown.valid = true;
}

void RBGLSpriteSurface::private_draw_backdrop(const std::shared_ptr<RBGL::RBGLGraphics>& g,
                                              const Framework::PicturePtr& picture) {
    if (StretchBackdrop)
        g->DrawPicture(picture, 0, 0, SurfaceWidth(), SurfaceHeight(), 0, 0, picture->Width(), picture->Height());
    else {
        auto tile = [&] {
            g->TilePicture(picture, 0, 0, static_cast<float>(SurfaceWidth()), static_cast<float>(SurfaceHeight()),
                           private_scroll_x, private_scroll_y, false);
        };
        // Scrolled by whole pixels, the tiles fall on the surface's pixels
        // one for one.
        if (std::trunc(private_scroll_x) == private_scroll_x && std::trunc(private_scroll_y) == private_scroll_y)
            DrawOneForOne(picture, tile);
        else
            tile();
    }
}

} // namespace RBGLSprites
