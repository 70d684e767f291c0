// The context's bind, state and dimension rules, on a recording GL.
#include <QWidget>
#include <functional>
#include <set>
#include <gtest/gtest.h>

#include "harness/RecordingGl.h"
#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"

using namespace RBGL;

namespace {

// A 600-high window holding a canvas at (10, 20), 640 x 480.
struct CanvasFixture : ::testing::Test {
    // Declared first, so it is built before the window and destroyed after it. Contexts that a
    // test body makes die earlier still, which keeps the recording GL in place for their whole
    // life.
    FakeGlScope fake;
    QWidget window;
    // The window owns the canvas as its Qt parent. A test may still delete it early, because a
    // deleted child removes itself from its parent.
    QWidget* canvas = new QWidget(&window);
    CanvasFixture() {
        window.resize(800, 600);
        QPalette p = window.palette();
        // The three components differ from each other, so a clear colour read from the wrong
        // palette entry or with swapped channels fails the comparison.
        p.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
        window.setPalette(p);
        // The canvas leaves 600 - (20 + 480) = 100 rows free beneath it. That number returns as
        // the y of the buffer rectangle, which is measured from the bottom of the window.
        canvas->setGeometry(10, 20, 640, 480);
    }
    std::shared_ptr<RBGLContext> Make() { return RBGLContext::NewForCanvas(canvas); }
};

} // namespace

TEST_F(CanvasFixture, NewCanvasContextIsCurrentWithDefaultsAndWindowColour) {
    auto ctx = Make();
    EXPECT_TRUE(ctx->IsCurrent());
    EXPECT_EQ(ctx->ClearColor(), (RBGLColor{0x33, 0x66, 0x99, 255}));
    // The context has to be current before the defaults are set, or they would land in whichever
    // GL context was current before.
    EXPECT_TRUE(fake.gl.InOrder({"makeCurrent", "glEnable(0x0c11)", "glEnable(0x0be2)", "glBlendFunc(0x0302,0x0303)"}));
    // The platform gets x and size unchanged, but y is flipped from Qt's top-left origin: 600 - 20
    // - 480 = 100.
    EXPECT_EQ(fake.gl.Matching("bufferRect"), QStringList{"bufferRect(10,100,640,480)"});
    EXPECT_EQ(ctx->Width(), 640);
    EXPECT_EQ(ctx->Height(), 480);
    EXPECT_EQ(ctx->Left(), 10);
    EXPECT_EQ(ctx->Top(), 20);
    EXPECT_EQ(ctx->Window(), &window);
}

TEST_F(CanvasFixture, CanvasOptionsReachThePlatformAsItsPixelFormat) {
    // The returned contexts are dropped at once. The test needs just the formats that were
    // requested, which the fake keeps in the order of the requests.
    RBGLContext::NewForCanvas(canvas, RBGLContextOptions{4, 24, 8, 0});
    RBGLContext::NewForCanvas(canvas);
    // A fatal check, because the indexing below would run off the vector if a request were
    // missing.
    ASSERT_EQ(fake.canvasFormats.size(), 2u);
    const QSurfaceFormat& asked = fake.canvasFormats[0];
    EXPECT_EQ(asked.samples(), 4);
    EXPECT_EQ(asked.depthBufferSize(), 24);
    EXPECT_EQ(asked.stencilBufferSize(), 8);
    EXPECT_EQ(asked.profile(), QSurfaceFormat::CompatibilityProfile);
    const QSurfaceFormat& plain = fake.canvasFormats[1];
    // QSurfaceFormat reports -1 samples when none were set, so both -1 and 0 count as no
    // multisampling.
    EXPECT_LE(plain.samples(), 0);
    EXPECT_EQ(plain.depthBufferSize(), 0);
    EXPECT_EQ(plain.stencilBufferSize(), 0);
}

// Samples, depth and stencil are compared separately, and a shortfall in one of them is enough to
// refuse the format. In the "shallow depth" row the stencil matches at 8, but 16 depth bits
// against 24 asked still give false.
TEST(RBGLContextFormats, AFormatMeetsARequestWithAtLeastWhatWasAskedFor) {
    // Builds a format from the three compared numbers. -1 is Qt's mark for an unset value: it
    // meets a request for 0, as in "nothing asked", but not one for 24, as in "unset depth".
    auto format = [](int samples, int depth, int stencil) {
        QSurfaceFormat f;
        f.setSamples(samples);
        f.setDepthBufferSize(depth);
        f.setStencilBufferSize(stencil);
        return f;
    };
    struct Case {
        const char* name;
        QSurfaceFormat have, wanted;
        bool meets;
    } cases[] = {
        {"same", format(4, 24, 8), format(4, 24, 8), true},
        {"more than asked", format(4, 24, 8), format(2, 16, 1), true},
        {"nothing asked", format(-1, -1, -1), format(-1, 0, 0), true},
        {"too few samples", format(2, 24, 8), format(4, 24, 8), false},
        {"no multisampling", format(-1, 24, 8), format(4, 0, 0), false},
        {"shallow depth", format(0, 16, 8), format(0, 24, 8), false},
        {"unset depth", format(0, -1, 8), format(0, 24, 0), false},
        {"no stencil", format(0, 24, 0), format(0, 0, 8), false},
    };
    // The row's name is printed on failure, since the two formats alone would not tell which case
    // broke.
    for (const auto& c : cases) EXPECT_EQ(FormatMeets(c.have, c.wanted), c.meets) << c.name;
}

TEST(RBGLSoftwareRasteriser, OneDrawingThreadUntilAContextExistsUnlessTheUserChoseANumber) {
    // The variable belongs to the whole process, so its value is saved here and put back at the
    // end to keep other tests unaffected.
    const QByteArray kept = qgetenv("LP_NUM_THREADS");
    // Kept apart from the value because an unset variable and an empty one compare equal as
    // QByteArray, yet have to be restored differently.
    const bool wasSet = qEnvironmentVariableIsSet("LP_NUM_THREADS");
    struct Case {
        const char* name;
        const char* before; // nullptr: unset
        const char* whileStarting;
        const char* afterAContext; // nullptr: unset again
    } cases[] = {
        {"unset", nullptr, "1", nullptr},
        {"the user's number", "4", "4", "4"},
        {"the user's zero", "0", "0", "0"},
        {"set but empty", "", "", ""},
    };
    // The unset row goes to "1" while starting and is unset again once a context exists. A
    // variable that is already set, even to "0" or to nothing, counts as the user's choice and
    // passes through both calls unchanged.
    for (const auto& c : cases) {
        if (c.before) qputenv("LP_NUM_THREADS", c.before);
        else qunsetenv("LP_NUM_THREADS");
        PreferOneSoftwareRasteriserThread();
        EXPECT_EQ(qgetenv("LP_NUM_THREADS"), QByteArray(c.whileStarting)) << c.name;
        SoftwareRasteriserThreadsTaken();
        SoftwareRasteriserThreadsTaken(); // every later context changes nothing
        // Asks whether the variable exists rather than what it holds, which is what separates the
        // "unset" row from "set but empty".
        EXPECT_EQ(qEnvironmentVariableIsSet("LP_NUM_THREADS"), c.afterAContext != nullptr) << c.name;
        if (c.afterAContext) {
            EXPECT_EQ(qgetenv("LP_NUM_THREADS"), QByteArray(c.afterAContext)) << c.name;
        }
    }
    if (wasSet) qputenv("LP_NUM_THREADS", kept);
    else qunsetenv("LP_NUM_THREADS");
}

TEST_F(CanvasFixture, CanvasOutsideAnyWindowIsANilObject) {
    // A widget without a parent is its own top-level window in Qt, so it does not lie inside a
    // window as a canvas must.
    QWidget loose;
    EXPECT_THROW(RBGLContext::NewForCanvas(&loose), Framework::NilObjectException);
    EXPECT_THROW(RBGLContext::NewForCanvas(nullptr), Framework::NilObjectException);
    EXPECT_TRUE(fake.made.empty()) << "no platform call before the check";
}

TEST_F(CanvasFixture, SecondBindOnlyAsksThePlatform) {
    auto ctx = Make();
    // Drops the calls made while the context was created, so the list below holds the second bind
    // alone.
    fake.gl.Clear();
    ctx->Bind();
    // The module's own record already names this context, but Qt may have switched contexts
    // without telling it, so the platform is still asked. When it agrees, neither makeCurrent nor
    // any state is sent again.
    EXPECT_EQ(fake.gl.calls, QStringList{"isCurrent"});
}

TEST_F(CanvasFixture, BindAfterAnotherContextReappliesStateInOrder) {
    auto a = Make();
    auto tex = RBGLPicture::New(Framework::Picture::New(4, 4));
    // These setters run while the context is current, so they take effect at once and are recorded
    // too. The bind further down replays that record.
    a->Enable(RBGLFeature::DepthTest, true);
    a->Enable(RBGLFeature::LineSmooth, false);
    a->SetTexture(tex);
    a->SetClearColor({255, 0, 0, 255});
    QWidget* other = new QWidget(&window);
    // A new context becomes current when it is made, which is what turns the later a->Bind() into
    // a real switch.
    auto b = RBGLContext::NewForCanvas(other);
    // Plants three texture names as if pictures had been released while this context was not
    // current. Names mean something just inside their own GL context, so they wait under its
    // handle until it is bound.
    private_deleted_textures_by_context()[a->Handle()] = {7, 8, 9};
    fake.gl.Clear();
    a->Bind();
    // No isCurrent comes first, because the record already names another context. The waiting
    // deletions follow makeCurrent directly, when the names refer to the right GL context, and
    // before the texture is set up again.
    const QStringList want = {"makeCurrent", "glDeleteTextures(3:7 8 9)", "glEnable(0x0de1)"};
    ASSERT_GE(fake.gl.calls.size(), 3);
    EXPECT_EQ(fake.gl.calls.mid(0, 3), want);
    // Texture, clear colour, then the capabilities, the last recorded first.
    EXPECT_TRUE(fake.gl.InOrder({"glEnable(0x0de1)", "glBindTexture", "glClearColor(1,0,0,1)", "glDisable(0x0b20)",
                                 "glEnable(0x0b71)"}));
    EXPECT_TRUE(a->IsCurrent());
    EXPECT_FALSE(b->IsCurrent());
    // The entry has to go once its names are deleted. GL may hand the same names out again, and a
    // second deletion would then destroy newer textures.
    EXPECT_EQ(private_deleted_textures_by_context().count(a->Handle()), 0u);
}

// Qt's own painting shares the canvas's GL context, so every frame starts by
// setting the GL defaults again; what the caller switched through Enable
// must still be in force when the frame is drawn.
TEST_F(CanvasFixture, PerFrameRestoreLeavesTheRecordedCapabilitiesInForce) {
    struct Case {
        const char* name;
        std::vector<std::pair<RBGLFeature, bool>> recorded;
        QString blend, scissor, depth; // the last switch of each, "" for none
    } cases[] = {
        {"nothing recorded", {}, "glEnable(0x0be2)", "glEnable(0x0c11)", ""},
        {"blending off", {{RBGLFeature::Blend, false}}, "glDisable(0x0be2)", "glEnable(0x0c11)", ""},
        {"scissor test off", {{RBGLFeature::ScissorTest, false}}, "glEnable(0x0be2)", "glDisable(0x0c11)", ""},
        {"both off, depth on",
         {{RBGLFeature::Blend, false}, {RBGLFeature::DepthTest, true}, {RBGLFeature::ScissorTest, false}},
         "glDisable(0x0be2)", "glDisable(0x0c11)", "glEnable(0x0b71)"},
        {"off, then on again", {{RBGLFeature::Blend, false}, {RBGLFeature::Blend, true}}, "glEnable(0x0be2)",
         "glEnable(0x0c11)", ""},
    };
    for (const auto& c : cases) {
        // A fresh context for each row, so the switches recorded by one case do not leak into the
        // next.
        auto ctx = Make();
        for (const auto& [feature, on] : c.recorded) ctx->Enable(feature, on);
        fake.gl.Clear();
        ctx->RestoreAfterPlatform();
        // The last switch decides what is in force. With blending recorded as off, an earlier
        // enable from the defaults does no harm as long as a disable follows it. In the "off, then
        // on again" row the later of the two records wins.
        EXPECT_EQ(fake.gl.LastSwitch(GL_BLEND), c.blend) << c.name;
        EXPECT_EQ(fake.gl.LastSwitch(GL_SCISSOR_TEST), c.scissor) << c.name;
        EXPECT_EQ(fake.gl.LastSwitch(GL_DEPTH_TEST), c.depth) << c.name;
        EXPECT_EQ(fake.gl.Count("glBlendFunc(0x0302,0x0303)"), 1) << c.name << ": the blend function is a default too";
        EXPECT_TRUE(ctx->IsCurrent()) << c.name;
    }
}

TEST_F(CanvasFixture, FailedBindRaisesAndFlushSwallowsIt) {
    auto a = Make();
    // Making the second context takes the current place from the first, so a->Bind() has to ask
    // the platform and can fail.
    auto b = RBGLContext::NewForCanvas(new QWidget(&window));
    // The fake lists platform contexts in the order they were made, so index 0 belongs to the
    // first context.
    fake.made[0]->failMakeCurrent = true;
    // This proves that something is thrown. The try block after it checks just the message and
    // would pass silently without an exception. The second attempt also shows that a failed bind
    // is tried again rather than taken as done.
    EXPECT_THROW(a->Bind(), RBGLException);
    try {
        a->Bind();
    } catch (const RBGLException& e) {
        EXPECT_STREQ(e.what(), "Unable to bind context");
    }
    fake.gl.Clear();
    // Flush has to bind first. When that fails it must neither throw nor send glFlush, which would
    // otherwise go to a different context.
    a->Flush();
    EXPECT_EQ(fake.gl.Count("glFlush"), 0);
    b->Flush();
    EXPECT_EQ(fake.gl.Count("glFlush"), 1);
}

TEST_F(CanvasFixture, ClearMasks) {
    auto ctx = Make();
    fake.gl.Clear();
    // Without an argument the mask is 0x4100, while a mask given by the caller is passed on as it
    // is.
    ctx->Clear();
    ctx->Clear(0x4000);
    EXPECT_EQ(fake.gl.calls, (QStringList{"glClear(0x4100)", "glClear(0x4000)"}));
}

TEST_F(CanvasFixture, UnBindOnlyWhenCurrent) {
    auto a = Make();
    auto b = RBGLContext::NewForCanvas(new QWidget(&window));
    fake.gl.Clear();
    // The first context lost its place when the second was made, so releasing it must not disturb
    // the second: not even a platform query is allowed here.
    a->UnBind();
    EXPECT_TRUE(fake.gl.calls.isEmpty());
    // For the current context the pending commands are flushed and the platform releases it, after
    // which the module's record names no context at all.
    b->UnBind();
    EXPECT_EQ(fake.gl.Count("glFlush"), 1);
    EXPECT_EQ(fake.gl.Count("doneCurrent"), 1);
    EXPECT_FALSE(b->IsCurrent());
    EXPECT_EQ(CurrentContext(), nullptr);
}

TEST_F(CanvasFixture, UpdateDimensionsTellsThePlatformOnlyOnChange) {
    auto ctx = Make();
    fake.gl.Clear();
    // The geometry is unchanged, so the platform hears nothing. Viewport and scissor are still
    // sent, because drawing objects narrow both to their own rectangle.
    ctx->UpdateDimensions();
    EXPECT_EQ(fake.gl.Count("update"), 0);
    EXPECT_EQ(fake.gl.Count("bufferRect"), 0);
    EXPECT_EQ(fake.gl.Matching("glViewport"), QStringList{"glViewport(0,0,640,480)"});
    EXPECT_EQ(fake.gl.Matching("glScissor"), QStringList{"glScissor(0,0,640,480)"});
    // Moving without resizing has to count as a change too, since the buffer rectangle depends on
    // the position: 600 - 50 - 480 = 70.
    canvas->move(10, 50);
    fake.gl.Clear();
    ctx->UpdateDimensions();
    EXPECT_EQ(fake.gl.Count("update"), 1);
    EXPECT_EQ(fake.gl.Matching("bufferRect"), QStringList{"bufferRect(10,70,640,480)"});
}

TEST_F(CanvasFixture, PlatformFailuresWhileFollowingTheCanvas) {
    auto ctx = Make();
    // The platform is told just on a change, so without a new size the update that is meant to
    // fail would not be called.
    canvas->resize(100, 100);
    fake.Last().failUpdate = true;
    EXPECT_THROW(ctx->UpdateDimensions(), RBGLException);
    fake.Last().failUpdate = false;
    fake.Last().failBufferRect = true;
    // One pixel more than before makes this a change again, whether or not the failed attempt
    // above had already noted 100 x 100.
    canvas->resize(101, 100);
    try {
        ctx->UpdateDimensions();
        // Reached when nothing was thrown. FAIL returns from the test instead of throwing, so the
        // handler below does not catch it.
        FAIL();
    } catch (const RBGLException& e) {
        EXPECT_STREQ(e.what(), "Failed to set buffer rect");
    }
}

TEST_F(CanvasFixture, PerspectiveWithOmittedAspectUsesTheCanvasShape) {
    auto ctx = Make();
    fake.gl.Clear();
    // An omitted aspect is replaced by width over height of the canvas, here 640 / 480, or about
    // 1.333.
    ctx->SetMatrixPerspective(45, kOmitted, 1, 100);
    EXPECT_EQ(fake.gl.Matching("gluPerspective"),
              QStringList{"gluPerspective(45," + RecordingGl::N(640.0 / 480.0) + ",1,100)"});
    EXPECT_EQ(fake.gl.calls.last(), "glLoadIdentity()");
}

TEST_F(CanvasFixture, OrthographicProjectionPutsTheOriginTopLeft) {
    auto ctx = Make();
    fake.gl.Clear();
    ctx->SetMatrixAuthographic(0, 0, 640, 480, -500, 500);
    // glOrtho takes left, right, bottom, top. Passing 480 as bottom and 0 as top makes y grow
    // downwards, as it does in Qt.
    EXPECT_EQ(fake.gl.Matching("glOrtho"), QStringList{"glOrtho(0,640,480,0,-500,500)"});
    // The order matters: the projection is set in the first mode, and the second one stays
    // selected, so later transforms do not change the projection.
    EXPECT_EQ(fake.gl.Matching("glMatrixMode"), (QStringList{"glMatrixMode(0x1701)", "glMatrixMode(0x1700)"}));
}

TEST_F(CanvasFixture, ExtensionsMatchWholeNamesOnly) {
    auto ctx = Make();
    EXPECT_TRUE(ctx->IsExtensionSupported("GL_EXT_blend_minmax"));
    EXPECT_TRUE(ctx->IsExtensionSupported("GL_ARB_multitexture"));
    // This name is the beginning of GL_EXT_blend_minmax, which is in the list, so a plain
    // substring search would wrongly report it.
    EXPECT_FALSE(ctx->IsExtensionSupported("GL_EXT_blend"));
    EXPECT_FALSE(ctx->IsExtensionSupported("GL_ARB_texture"));
    EXPECT_EQ(fake.gl.Count("glGetString"), 1) << "the list is fetched once";
}

TEST(RBGLContextExtensions, NoListWithoutAContextAndNothingKept) {
    // A recorder whose extension list can be missing. It still calls the base version so that the
    // request is recorded.
    struct NullStringGl : RecordingGl {
        bool none = true;
        const GLubyte* glGetString(GLenum n) override {
            RecordingGl::glGetString(n);
            return none ? nullptr : reinterpret_cast<const GLubyte*>("GL_A GL_B");
        }
    } gl;
    ScopedGlApi scope(gl);
    FakeGlScope fake; // fake platform contexts
    // FakeGlScope brings its own recorder along, so this scope is opened after it to put the
    // null-string one back on top. The scopes unwind in reverse order.
    ScopedGlApi inner(gl);
    QWidget window;
    auto ctx = RBGLContext::NewForCanvas(new QWidget(&window));
    EXPECT_FALSE(ctx->IsExtensionSupported("GL_A"));
    gl.none = false;
    EXPECT_TRUE(ctx->IsExtensionSupported("GL_A")) << "a failed read must not be cached";
}

TEST_F(CanvasFixture, LastErrorTakesOnePendingErrorAtATime) {
    auto ctx = Make();
    // Two errors wait at once, as GL allows. Each LastError call takes the oldest one, and an
    // empty queue reads as NoError.
    fake.gl.pendingErrors = {0x0500, 0x0502};
    EXPECT_EQ(ctx->LastError(), RBGLErrorCode::InvalidEnum);
    EXPECT_EQ(ctx->LastError(), RBGLErrorCode::InvalidOperation);
    EXPECT_EQ(ctx->LastError(), RBGLErrorCode::NoError);
}

TEST_F(CanvasFixture, EnableOnANonCurrentContextWaitsForItsBind) {
    auto a = Make();
    auto b = RBGLContext::NewForCanvas(new QWidget(&window));
    fake.gl.Clear();
    a->Enable(RBGLFeature::DepthTest, true);
    EXPECT_TRUE(fake.gl.GlCalls().isEmpty());
    b->Enable(RBGLFeature::DepthTest, true);
    EXPECT_EQ(fake.gl.GlCalls(), QStringList{"glEnable(0x0b71)"});
    a->Bind();
    // Capabilities belong to a GL context, so the switch already sent for the second context does
    // not serve the first. Its own bind sends it again, which makes two.
    EXPECT_EQ(fake.gl.Count("glEnable(0x0b71)"), 2);
}

TEST_F(CanvasFixture, ClearColourAppliesAtOnceOnlyWhenCurrent) {
    auto a = Make();
    auto b = RBGLContext::NewForCanvas(new QWidget(&window));
    fake.gl.Clear();
    a->SetClearColor({0, 255, 0, 255});
    EXPECT_EQ(fake.gl.Count("glClearColor"), 0);
    // Bytes become fractions of 255, so 255 is sent as 1. The zero alpha is passed on rather than
    // forced to opaque.
    b->SetClearColor({0, 0, 255, 0});
    EXPECT_EQ(fake.gl.Matching("glClearColor"), QStringList{"glClearColor(0,0,1,0)"});
}

TEST_F(CanvasFixture, ReleasedCanvasLeavesAContextWithoutOwner) {
    auto ctx = Make();
    delete canvas;
    // Avoids a dangling member. The context has to notice the deletion by itself, since nothing
    // here tells it.
    canvas = nullptr;
    EXPECT_EQ(ctx->Width(), 0);
    EXPECT_EQ(ctx->Height(), 0);
    EXPECT_EQ(ctx->Left(), 0);
    EXPECT_EQ(ctx->Top(), 0);
    EXPECT_EQ(ctx->Window(), nullptr);
    // With no canvas left to measure, following it has to do nothing rather than fail.
    EXPECT_NO_THROW(ctx->UpdateDimensions());
}

TEST(RBGLContextOffscreen, SizeIsRoundedAndClearColourTransparent) {
    FakeGlScope fake;
    auto ctx = RBGLContext::NewOffscreen(100, 60);
    // Each side is rounded up to a power of two, 100 to 128 and 60 to 64, and the viewport covers
    // the rounded size.
    EXPECT_EQ(ctx->Width(), 128);
    EXPECT_EQ(ctx->Height(), 64);
    EXPECT_EQ(ctx->ClearColor(), (RBGLColor{0, 0, 0, 0}));
    EXPECT_TRUE(ctx->IsOffscreen());
    EXPECT_EQ(ctx->Window(), nullptr);
    EXPECT_EQ(fake.gl.Matching("glViewport").value(0), "glViewport(0,0,128,64)");
    EXPECT_THROW(RBGLContext::NewOffscreen(0, 10), RBGLException);
}

TEST(RBGLContextOffscreen, PlatformFailureIsReported) {
    FakeGlScope fake;
    // Replaces the platform's factory after the fake is in place, so the failure arises in the
    // creation call itself and has to come out through NewOffscreen.
    Platform().Offscreen = [](int, int, const QSurfaceFormat&) -> std::unique_ptr<PlatformContext> {
        throw RBGLException(Messages::FailedOffscreen);
    };
    EXPECT_THROW(RBGLContext::NewOffscreen(16, 16), RBGLException);
}

TEST(RBGLContextWindow, WholeWindowContextFollowsTheWindowSize) {
    FakeGlScope fake;
    QWidget window;
    window.resize(300, 200);
    auto ctx = RBGLContext::NewForWindow(&window);
    EXPECT_EQ(ctx->Width(), 300);
    EXPECT_EQ(ctx->Top(), 0);
    EXPECT_EQ(ctx->Window(), &window);
    EXPECT_EQ(fake.gl.Count("bufferRect"), 0) << "a window context uses no buffer rectangle";
    // A new width alone has to be enough for the platform to be told.
    window.resize(320, 200);
    fake.gl.Clear();
    ctx->UpdateDimensions();
    EXPECT_EQ(fake.gl.Count("update"), 1);
    EXPECT_EQ(fake.gl.Matching("glViewport"), QStringList{"glViewport(0,0,320,200)"});
    EXPECT_THROW(RBGLContext::NewForWindow(nullptr), Framework::NilObjectException);
}

TEST(RBGLContextHandles, HandlesAreNeverReused) {
    FakeGlScope fake;
    QWidget window;
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 5; ++i) {
        auto ctx = RBGLContext::NewForCanvas(new QWidget(&window));
        // insert reports false in .second for a number already in the set. Each context dies at
        // the end of its round, so a handle that was freed and given out again would show up here.
        EXPECT_TRUE(seen.insert(ctx->Handle()).second);
        ctx->PlatformRecreated();
        EXPECT_TRUE(seen.insert(ctx->Handle()).second) << "a re-created platform context gets a new handle";
    }
}

TEST_F(CanvasFixture, RecreatedPlatformContextUploadsTexturesAgainAndDropsOldDeletions) {
    auto ctx = Make();
    auto tex = RBGLPicture::New(Framework::Picture::New(8, 8));
    tex->Bind();
    const std::uint32_t oldHandle = ctx->Handle();
    ASSERT_NE(tex->NameIn(oldHandle), 0u);
    fake.gl.Clear();
    // The RBGLContext object stays the same while its GL context is replaced. Texture names from
    // the old one mean nothing in the new one, hence the new handle and the fresh upload.
    ctx->PlatformRecreated();
    EXPECT_NE(ctx->Handle(), oldHandle);
    EXPECT_EQ(fake.gl.Count("glEnable(0x0c11)"), 1) << "the new GL context gets the defaults again";
    EXPECT_EQ(fake.gl.Count("glTexImage2D"), 1) << "its texture is uploaded into the new context";
    EXPECT_NE(tex->NameIn(ctx->Handle()), 0u);
    // Released later, the picture queues nothing for the dead handle.
    ctx->SetTexture(nullptr);
    // Makes another context current, so the picture's name cannot be deleted on the spot and has
    // to be queued under the handle it belongs to.
    auto other = RBGLContext::NewForCanvas(new QWidget(&window));
    tex.reset();
    EXPECT_EQ(private_deleted_textures_by_context().count(oldHandle), 0u);
    EXPECT_EQ(private_deleted_textures_by_context().count(ctx->Handle()), 1u);
}

TEST_F(CanvasFixture, GraphicsBindsFollowsAndGivesAFreshDrawingObject) {
    auto ctx = Make();
    auto g1 = ctx->Graphics();
    auto g2 = ctx->Graphics();
    EXPECT_NE(g1, g2);
    // The module remembers the newest drawing object through a weak pointer, so the record does
    // not keep that object alive.
    EXPECT_EQ(private_current_graphics().lock(), g2);
    EXPECT_EQ(g2->Width(), 640);
    EXPECT_EQ(g2->Height(), 480);
}

// Qt makes its own contexts current behind the module's record. A setter of
// the recorded context then must not change whatever context the platform
// has current: it stores the value, and the context's next bind applies it.
TEST_F(CanvasFixture, StateSettersLeaveGlAloneWhileThePlatformHasAnotherContextCurrent) {
    auto picture = Framework::Picture::New(4, 4);
    const struct {
        const char* name;
        std::function<void(RBGLContext&, RBGLPicture&)> set;
        QString appliedAtBind; // a call the next bind makes because of it
    } setters[] = {
        {"Enable", [](RBGLContext& c, RBGLPicture&) { c.Enable(RBGLFeature::DepthTest, true); }, "glEnable(0x0b71)"},
        {"SetClearColor", [](RBGLContext& c, RBGLPicture&) { c.SetClearColor({0, 255, 0, 255}); },
         "glClearColor(0,1,0,1)"},
        {"SetTexture", [](RBGLContext& c, RBGLPicture& p) { c.SetTexture(p.shared_from_this()); },
         "glEnable(0x0de1)"},
        {"SetWrapX", [](RBGLContext&, RBGLPicture& p) { p.SetWrapX(RBGLWrapMode::Repeat); },
         "glTexParameteri(0x2802,0x2901)"},
        {"SetWrapY", [](RBGLContext&, RBGLPicture& p) { p.SetWrapY(RBGLWrapMode::Repeat); },
         "glTexParameteri(0x2803,0x2901)"},
        {"SetUpscaling", [](RBGLContext&, RBGLPicture& p) { p.SetUpscaling(RBGLScalingMode::Linear); },
         "glTexParameteri(0x2800,0x2601)"},
        {"SetDownscaling", [](RBGLContext&, RBGLPicture& p) { p.SetDownscaling(RBGLScalingMode::Nearest); },
         "glTexParameteri(0x2801,0x2600)"},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        auto ctx = Make();
        auto texture = RBGLPicture::New(picture);
        // The picture setters act on the texture the context holds.
        if (std::string(setter.name) != "SetTexture") ctx->SetTexture(texture);
        // Changes just the platform's side. The module's record still names ctx, as the next
        // assertion confirms, and that disagreement is the situation under test.
        FakePlatformContext::Current() = nullptr; // Qt switched contexts
        ASSERT_TRUE(ctx->IsCurrent());
        fake.gl.Clear();
        setter.set(*ctx, *texture);
        EXPECT_EQ(fake.gl.GlCalls(), QStringList()) << "nothing reaches GL";
        fake.gl.Clear();
        // The record says current but the platform says otherwise, so this has to be a full bind
        // that replays the stored state, not the short path that sends nothing.
        ctx->Bind();
        // indexOf looks for the exact call text and gives -1 if it is absent. The call's position
        // is left open, as the bind sends other state around it.
        EXPECT_GE(fake.gl.calls.indexOf(setter.appliedAtBind), 0)
            << "the next bind applies it, among:\n" << fake.gl.calls.join('\n').toStdString();
    }
}
