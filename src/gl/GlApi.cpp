/*
 * Forwards GL and GLU calls to the system libraries and holds the switch that decides which object
 * receives them. GL() looks up a pointer kept in ProcessState and falls back to the one RealGl
 * object when that pointer is null. SetGlApi writes the same pointer, so a swap takes effect at
 * the next GL() call, while a reference obtained earlier still leads to the old object. The
 * pointer is not owned here, so an installed object must outlive its use.
 */
#include "GlApi.h"

#include <GL/glu.h>

#include "platform/app/ProcessState.h"

namespace RBGL {
namespace {

// Each override passes its arguments on unchanged. The leading :: is essential: without it the
// name would resolve to the member itself and the call would recurse without end.
class RealGl final : public GlApi {
public:
    void glEnable(GLenum cap) override { ::glEnable(cap); }
    void glDisable(GLenum cap) override { ::glDisable(cap); }
    void glBlendFunc(GLenum s, GLenum d) override { ::glBlendFunc(s, d); }
    void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { ::glClearColor(r, g, b, a); }
    void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) override { ::glViewport(x, y, w, h); }
    void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) override { ::glScissor(x, y, w, h); }
    void glFlush() override { ::glFlush(); }
    void glClear(GLbitfield m) override { ::glClear(m); }
    void glMatrixMode(GLenum m) override { ::glMatrixMode(m); }
    void glLoadIdentity() override { ::glLoadIdentity(); }
    void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
        ::glOrtho(l, r, b, t, n, f);
    }
    void gluPerspective(GLdouble fovy, GLdouble a, GLdouble n, GLdouble f) override {
        ::gluPerspective(fovy, a, n, f);
    }
    const GLubyte* glGetString(GLenum n) override { return ::glGetString(n); }
    GLenum glGetError() override { return ::glGetError(); }
    void glGetIntegerv(GLenum n, GLint* out) override { ::glGetIntegerv(n, out); }
    void glGenTextures(GLsizei n, GLuint* names) override { ::glGenTextures(n, names); }
    void glDeleteTextures(GLsizei n, const GLuint* names) override { ::glDeleteTextures(n, names); }
    void glBindTexture(GLenum t, GLuint n) override { ::glBindTexture(t, n); }
    void glTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                      const void* d) override {
        ::glTexImage2D(t, l, i, w, h, b, f, ty, d);
    }
    // The result is GLU's own status, zero for success, and is handed back rather than turned into
    // a GL error.
    GLint gluBuild2DMipmaps(GLenum t, GLint i, GLsizei w, GLsizei h, GLenum f, GLenum ty,
                            const void* d) override {
        return ::gluBuild2DMipmaps(t, i, w, h, f, ty, d);
    }
    void glTexParameteri(GLenum t, GLenum n, GLint v) override { ::glTexParameteri(t, n, v); }
    void glPixelStorei(GLenum n, GLint v) override { ::glPixelStorei(n, v); }
    void glPushMatrix() override { ::glPushMatrix(); }
    void glPopMatrix() override { ::glPopMatrix(); }
    void glTranslatef(GLfloat x, GLfloat y, GLfloat z) override { ::glTranslatef(x, y, z); }
    void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) override { ::glRotatef(a, x, y, z); }
    void glScalef(GLfloat x, GLfloat y, GLfloat z) override { ::glScalef(x, y, z); }
    void glBegin(GLenum m) override { ::glBegin(m); }
    void glEnd() override { ::glEnd(); }
    void glTexCoord2d(GLdouble s, GLdouble t) override { ::glTexCoord2d(s, t); }
    void glTexCoord2f(GLfloat s, GLfloat t) override { ::glTexCoord2f(s, t); }
    void glVertex2d(GLdouble x, GLdouble y) override { ::glVertex2d(x, y); }
    void glVertex2f(GLfloat x, GLfloat y) override { ::glVertex2f(x, y); }
    void glVertex2i(GLint x, GLint y) override { ::glVertex2i(x, y); }
    void glRecti(GLint a, GLint b, GLint c, GLint d) override { ::glRecti(a, b, c, d); }
    void glLineWidth(GLfloat w) override { ::glLineWidth(w); }
    void glPointSize(GLfloat s) override { ::glPointSize(s); }
    void glColor4ubv(const GLubyte* c) override { ::glColor4ubv(c); }
    void glColor3ubv(const GLubyte* c) override { ::glColor3ubv(c); }
    void glRasterPos2i(GLint x, GLint y) override { ::glRasterPos2i(x, y); }
    void glPixelZoom(GLfloat x, GLfloat y) override { ::glPixelZoom(x, y); }
    void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum t, const void* d) override {
        ::glDrawPixels(w, h, f, t, d);
    }
    void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* d) override {
        ::glReadPixels(x, y, w, h, f, t, d);
    }
};

RealGl& Real() {
    // Built on first use and never deleted, so code that runs during static destruction can still
    // make GL calls.
    static auto* real = new RealGl(); // lives through process exit
    return *real;
}

// The GL calls go to a test's recording stand-in while one is installed.
struct ActiveApi {
    // Null stands for the real interface, so nothing has to be installed before the first call.
    GlApi* api = nullptr;
};
// Returns a reference to the stored pointer, not a copy, because SetGlApi assigns through it.
GlApi*& Active() { return Framework::ProcessState::Get<ActiveApi>().api; }

} // namespace

GlApi& GL() {
    GlApi* active = Active();
    return active ? *active : Real();
}

GlApi* SetGlApi(GlApi* api) {
    GlApi*& active = Active();
    // Read before the assignment below, since active refers to the stored pointer itself. Null is
    // translated to the real object, so callers never get nullptr back.
    GlApi* previous = active ? active : &Real();
    // The real object is stored as null, which keeps one representation for it. From the initial
    // state, installing a fake returns &Real(); passing that back stores null again and returns
    // the fake.
    active = (api == &Real()) ? nullptr : api;
    return previous;
}

} // namespace RBGL
