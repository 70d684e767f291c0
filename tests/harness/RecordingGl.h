/*
 * Stands in for the GL and the platform contexts below the drawing layer: each call becomes one
 * line of text in a single list, and the few calls that return something answer from public
 * members a test may set beforehand. The fake contexts write into the same list as the GL calls,
 * so a test can check, say, that a context was made current before a texture was bound. A scope
 * object puts both fakes in place and restores the platform factories at its end. Contexts hold a
 * reference to the scope's recorder, so they must not be used after it.
 */
#pragma once
// A GL that records every call as text and answers from settings, and a
// platform context to go with it, so the layer's call order can be checked
// without a display.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "gl/GlApi.h"
#include "gl/PlatformContext.h"

class RecordingGl : public RBGL::GlApi {
public:
    QStringList calls;
    // Handed out oldest first, one for each glGetError(); once empty, the answer is GL_NO_ERROR,
    // so a loop that drains errors ends.
    std::deque<GLenum> pendingErrors;
    const char* extensions = "GL_ARB_multitexture GL_EXT_blend_minmax GL_ARB_texture_rectangle";
    // What gluBuild2DMipmaps returns; zero is success in GLU, anything else an error code.
    GLint buildMipmapsResult = 0;
    GLint maxTextureSize = 8192;
    // Starts at 1 because GL keeps texture name 0 for the default texture. Names are not reused
    // after a delete.
    GLuint nextName = 1;

    // Empties the log only: pending errors, settings and the next texture name carry on.
    void Clear() { calls.clear(); }
    // The prefix is plain text, so "glClear" also counts glClearColor; pass "glClear(" to count
    // the one call alone.
    int Count(const QString& prefix) const {
        int n = 0;
        for (const QString& c : calls)
            if (c.startsWith(prefix)) ++n;
        return n;
    }
    // The first call at or after `from` (a negative `from` counts as 0), or -1.
    int IndexOf(const QString& prefix, int from = 0) const {
        for (int i = std::max(from, 0); i < calls.size(); ++i)
            if (calls[i].startsWith(prefix)) return i;
        return -1;
    }
    // Every prefix is there, each after the one before it: a missing call
    // fails the check rather than reading as position -1.
    ::testing::AssertionResult InOrder(const QStringList& prefixes, int from = 0) const {
        // One before the start, so the first search begins at `from` itself. A match at 6 makes
        // the next search begin at 7, so the same prefix listed twice needs two separate calls.
        int at = from - 1;
        for (const QString& p : prefixes) {
            const int i = IndexOf(p, at + 1);
            if (i < 0) {
                auto failure = ::testing::AssertionFailure() << "no call " << p.toStdString();
                // Before the first match `at` is still from - 1, which may be -1 and no valid
                // index; only a matched call is quoted.
                if (at >= from) failure << " after " << calls[at].toStdString() << " (call " << at << ")";
                return failure << " among:\n" << calls.join('\n').toStdString();
            }
            at = i;
        }
        return ::testing::AssertionSuccess();
    }
    // The last switch of a capability ("glEnable(..)" or "glDisable(..)"),
    // empty when it was never switched.
    QString LastSwitch(GLenum cap) const {
        // Compared as whole entries, so the text must be exactly what glEnable and glDisable log;
        // both use H for that reason.
        const QString on = "glEnable(" + H(cap) + ")", off = "glDisable(" + H(cap) + ")";
        for (int i = static_cast<int>(calls.size()) - 1; i >= 0; --i)
            if (calls[i] == on || calls[i] == off) return calls[i];
        return QString();
    }
    // The GL calls alone, without the fake platform's own entries
    // ("makeCurrent", "isCurrent" and the like).
    QStringList GlCalls() const { return Matching(QStringLiteral("gl")); }
    QStringList Matching(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix)) out << c;
        return out;
    }

    void Log(const QString& s) { calls << s; }
    // Lower-case hex padded to at least four digits: GL_TEXTURE_2D reads 0x0de1. Larger values are
    // not cut.
    static QString H(unsigned v) { return QStringLiteral("0x%1").arg(v, 4, 16, QLatin1Char('0')); }
    // Ten significant digits without trailing zeros: 1.0 reads "1". A float is widened first, so
    // 0.1f reads "0.1000000015" and an expected text has to say so.
    static QString N(double v) { return QString::number(v, 'g', 10); }

    void glEnable(GLenum c) override { Log("glEnable(" + H(c) + ")"); }
    void glDisable(GLenum c) override { Log("glDisable(" + H(c) + ")"); }
    void glBlendFunc(GLenum s, GLenum d) override { Log("glBlendFunc(" + H(s) + "," + H(d) + ")"); }
    void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
        Log("glClearColor(" + N(r) + "," + N(g) + "," + N(b) + "," + N(a) + ")");
    }
    void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
        Log(QStringLiteral("glViewport(%1,%2,%3,%4)").arg(x).arg(y).arg(w).arg(h));
    }
    void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
        Log(QStringLiteral("glScissor(%1,%2,%3,%4)").arg(x).arg(y).arg(w).arg(h));
    }
    void glFlush() override { Log("glFlush()"); }
    void glClear(GLbitfield m) override { Log("glClear(" + H(m) + ")"); }
    void glMatrixMode(GLenum m) override { Log("glMatrixMode(" + H(m) + ")"); }
    void glLoadIdentity() override { Log("glLoadIdentity()"); }
    void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
        Log("glOrtho(" + N(l) + "," + N(r) + "," + N(b) + "," + N(t) + "," + N(n) + "," + N(f) + ")");
    }
    void gluPerspective(GLdouble fovy, GLdouble a, GLdouble n, GLdouble f) override {
        Log("gluPerspective(" + N(fovy) + "," + N(a) + "," + N(n) + "," + N(f) + ")");
    }
    const GLubyte* glGetString(GLenum n) override {
        Log("glGetString(" + H(n) + ")");
        return reinterpret_cast<const GLubyte*>(n == GL_EXTENSIONS ? extensions : "fake");
    }
    GLenum glGetError() override {
        Log("glGetError()");
        if (pendingErrors.empty()) return GL_NO_ERROR;
        const GLenum e = pendingErrors.front();
        pendingErrors.pop_front();
        return e;
    }
    // Writes a single integer, whatever is asked; everything but the texture size limit reads 0.
    void glGetIntegerv(GLenum n, GLint* out) override {
        Log("glGetIntegerv(" + H(n) + ")");
        *out = n == GL_MAX_TEXTURE_SIZE ? maxTextureSize : 0;
    }
    // With a fresh recorder, asking for two gives 1 and 2, and the next request starts at 3. The
    // log holds only the count.
    void glGenTextures(GLsizei n, GLuint* names) override {
        for (GLsizei i = 0; i < n; ++i) names[i] = nextName++;
        Log(QStringLiteral("glGenTextures(%1)").arg(n));
    }
    // The count, then the names: deleting 1 and 2 reads "glDeleteTextures(2:1 2)".
    void glDeleteTextures(GLsizei n, const GLuint* names) override {
        QStringList l;
        for (GLsizei i = 0; i < n; ++i) l << QString::number(names[i]);
        Log(QStringLiteral("glDeleteTextures(%1:%2)").arg(n).arg(l.join(' ')));
    }
    void glBindTexture(GLenum t, GLuint n) override { Log(QStringLiteral("glBindTexture(%1,%2)").arg(H(t)).arg(n)); }
    // Logs level, internal format, width, height and format; target, border, type and pixels are
    // left out, so a test cannot check those here.
    void glTexImage2D(GLenum, GLint l, GLint i, GLsizei w, GLsizei h, GLint, GLenum f, GLenum, const void*) override {
        Log(QStringLiteral("glTexImage2D(%1,%2,%3,%4,%5)").arg(l).arg(H(i)).arg(w).arg(h).arg(H(f)));
    }
    GLint gluBuild2DMipmaps(GLenum, GLint i, GLsizei w, GLsizei h, GLenum, GLenum, const void*) override {
        Log(QStringLiteral("gluBuild2DMipmaps(%1,%2,%3)").arg(H(i)).arg(w).arg(h));
        return buildMipmapsResult;
    }
    void glTexParameteri(GLenum, GLenum n, GLint v) override {
        Log("glTexParameteri(" + H(n) + "," + H(static_cast<unsigned>(v)) + ")");
    }
    void glPixelStorei(GLenum n, GLint v) override { Log("glPixelStorei(" + H(n) + "," + QString::number(v) + ")"); }
    void glPushMatrix() override { Log("glPushMatrix()"); }
    void glPopMatrix() override { Log("glPopMatrix()"); }
    void glTranslatef(GLfloat x, GLfloat y, GLfloat z) override {
        Log("glTranslatef(" + N(x) + "," + N(y) + "," + N(z) + ")");
    }
    void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) override {
        Log("glRotatef(" + N(a) + "," + N(x) + "," + N(y) + "," + N(z) + ")");
    }
    void glScalef(GLfloat x, GLfloat y, GLfloat z) override { Log("glScalef(" + N(x) + "," + N(y) + "," + N(z) + ")"); }
    void glBegin(GLenum m) override { Log("glBegin(" + H(m) + ")"); }
    void glEnd() override { Log("glEnd()"); }
    // The double and float forms log the same text, as the vertex calls do, so a check does not
    // depend on which one the layer uses.
    void glTexCoord2d(GLdouble s, GLdouble t) override { Log("glTexCoord(" + N(s) + "," + N(t) + ")"); }
    void glTexCoord2f(GLfloat s, GLfloat t) override { Log("glTexCoord(" + N(s) + "," + N(t) + ")"); }
    void glVertex2d(GLdouble x, GLdouble y) override { Log("glVertex(" + N(x) + "," + N(y) + ")"); }
    void glVertex2f(GLfloat x, GLfloat y) override { Log("glVertex(" + N(x) + "," + N(y) + ")"); }
    void glVertex2i(GLint x, GLint y) override { Log(QStringLiteral("glVertex(%1,%2)").arg(x).arg(y)); }
    void glRecti(GLint a, GLint b, GLint c, GLint d) override {
        Log(QStringLiteral("glRecti(%1,%2,%3,%4)").arg(a).arg(b).arg(c).arg(d));
    }
    void glLineWidth(GLfloat w) override { Log("glLineWidth(" + N(w) + ")"); }
    void glPointSize(GLfloat s) override { Log("glPointSize(" + N(s) + ")"); }
    void glColor4ubv(const GLubyte* c) override {
        Log(QStringLiteral("glColor4ubv(%1,%2,%3,%4)").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]));
    }
    void glColor3ubv(const GLubyte* c) override {
        Log(QStringLiteral("glColor3ubv(%1,%2,%3)").arg(c[0]).arg(c[1]).arg(c[2]));
    }
    void glRasterPos2i(GLint x, GLint y) override { Log(QStringLiteral("glRasterPos2i(%1,%2)").arg(x).arg(y)); }
    void glPixelZoom(GLfloat x, GLfloat y) override { Log("glPixelZoom(" + N(x) + "," + N(y) + ")"); }
    void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum, const void*) override {
        Log(QStringLiteral("glDrawPixels(%1,%2,%3)").arg(w).arg(h).arg(H(f)));
    }
    // Fills the buffer with a rising pattern, so misplaced rows or channels show. Rows are packed
    // without padding, whatever glPixelStorei was told, and the buffer must hold w * h * bpp
    // bytes. Values wrap at 256: from a readValue of 250, two RGBA pixels get 250 to 255, then 0
    // and 1.
    void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum, void* data) override {
        Log(QStringLiteral("glReadPixels(%1,%2,%3,%4,%5)").arg(x).arg(y).arg(w).arg(h).arg(H(f)));
        const int bpp = f == GL_RGBA ? 4 : 3;
        auto* bytes = static_cast<unsigned char*>(data);
        for (int i = 0; i < w * h * bpp; ++i) bytes[i] = static_cast<unsigned char>(readValue + i);
    }
    unsigned char readValue = 0;
};

// The platform side of a fake context: which fake is current is one global,
// as it is on the platform.
class FakePlatformContext : public RBGL::PlatformContext {
public:
    explicit FakePlatformContext(RecordingGl& gl) : mGl(gl) {}
    ~FakePlatformContext() override {
        // Keeps the global from pointing at a destroyed context; another context that is current
        // stays so.
        if (Current() == this) Current() = nullptr;
    }
    // Returns a reference to the pointer, so callers assign through it.
    static FakePlatformContext*& Current() {
        static FakePlatformContext* current = nullptr;
        return current;
    }
    // A refused attempt is still logged and leaves the previously current context in place.
    bool MakeCurrent() override {
        mGl.Log("makeCurrent");
        if (failMakeCurrent) return false;
        Current() = this;
        return true;
    }
    // The question itself adds an entry, which counts when a test compares the whole log.
    bool IsCurrent() const override {
        mGl.Log("isCurrent");
        return Current() == this;
    }
    void DoneCurrent() override {
        mGl.Log("doneCurrent");
        if (Current() == this) Current() = nullptr;
    }
    bool Update() override {
        mGl.Log("update");
        return !failUpdate;
    }
    bool SetBufferRect(const RBGL::GLIntRect& r) override {
        mGl.Log(QStringLiteral("bufferRect(%1,%2,%3,%4)").arg(r.Left).arg(r.Top).arg(r.Width).arg(r.Height));
        return !failBufferRect;
    }
    bool failMakeCurrent = false;
    bool failUpdate = false;
    bool failBufferRect = false;

private:
    RecordingGl& mGl;
};

// Installs the recording GL and fake platform contexts for one scope; the
// fakes made are kept in `made` (the contexts own them), and the formats
// canvas contexts asked for in `canvasFormats`.
class FakeGlScope {
public:
    // Declared before mApi, so it is built first and destroyed last, outliving the installation
    // that refers to it.
    RecordingGl gl;
    // Not owning: an entry dangles once its context is destroyed.
    std::vector<FakePlatformContext*> made;
    std::vector<QSurfaceFormat> canvasFormats;

    FakeGlScope() : mApi(gl), mSaved(RBGL::Platform()) {
        // Notes the raw pointer before ownership passes to the caller. It captures this scope, so
        // the factories work only while the scope lives.
        auto make = [this]() {
            auto fake = std::make_unique<FakePlatformContext>(gl);
            made.push_back(fake.get());
            return fake;
        };
        RBGL::Platform().ForCanvas = [this, make](QWidget*, const QSurfaceFormat& format)
            -> std::unique_ptr<RBGL::PlatformContext> {
            canvasFormats.push_back(format);
            return make();
        };
        RBGL::Platform().ForWindow = [make](QWidget*, const QSurfaceFormat&) -> std::unique_ptr<RBGL::PlatformContext> {
            return make();
        };
        RBGL::Platform().Offscreen = [make](int, int, const QSurfaceFormat&) -> std::unique_ptr<RBGL::PlatformContext> {
            return make();
        };
    }
    ~FakeGlScope() {
        RBGL::Platform() = mSaved;
        // The next scope then starts with no context current, even if one made here still exists.
        FakePlatformContext::Current() = nullptr;
    }
    // The newest fake; at least one must have been made.
    FakePlatformContext& Last() { return *made.back(); }

private:
    RBGL::ScopedGlApi mApi;
    RBGL::PlatformFactory mSaved;
};
