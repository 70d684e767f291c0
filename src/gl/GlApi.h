/*
 * Declares an abstract set of GL and GLU calls under the libraries' own names, with the means to
 * change what answers them. A caller writes GL().glFlush(), and virtual dispatch takes the call to
 * the object in force at that moment. SetGlApi exchanges that object, and ScopedGlApi pairs an
 * exchange with its reversal. Neither takes ownership, so an installed object has to live until it
 * is replaced.
 */
#pragma once
// Every GL and GLU call of the layer goes through this one interface, so the
// layer's call order can be checked without a display. The real one calls
// libGL and libGLU directly.
#include <GL/gl.h>

namespace RBGL {

// All calls but the destructor are pure virtual, so adding one here means adding it to each
// implementation, the forwarding one included.
class GlApi {
public:
    virtual ~GlApi() = default;

    virtual void glEnable(GLenum cap) = 0;
    virtual void glDisable(GLenum cap) = 0;
    virtual void glBlendFunc(GLenum src, GLenum dst) = 0;
    virtual void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
    virtual void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void glFlush() = 0;
    virtual void glClear(GLbitfield mask) = 0;
    virtual void glMatrixMode(GLenum mode) = 0;
    virtual void glLoadIdentity() = 0;
    virtual void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) = 0;
    virtual void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) = 0;
    virtual const GLubyte* glGetString(GLenum name) = 0;
    // Reading the error also clears it in GL, so a value needed twice must be kept by the caller.
    virtual GLenum glGetError() = 0;
    virtual void glGetIntegerv(GLenum name, GLint* out) = 0;

    virtual void glGenTextures(GLsizei n, GLuint* names) = 0;
    virtual void glDeleteTextures(GLsizei n, const GLuint* names) = 0;
    virtual void glBindTexture(GLenum target, GLuint name) = 0;
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                              GLint border, GLenum format, GLenum type, const void* data) = 0;
    virtual GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei w, GLsizei h, GLenum format,
                                    GLenum type, const void* data) = 0;
    virtual void glTexParameteri(GLenum target, GLenum name, GLint value) = 0;
    virtual void glPixelStorei(GLenum name, GLint value) = 0;

    virtual void glPushMatrix() = 0;
    virtual void glPopMatrix() = 0;
    virtual void glTranslatef(GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) = 0;
    virtual void glScalef(GLfloat x, GLfloat y, GLfloat z) = 0;

    virtual void glBegin(GLenum mode) = 0;
    virtual void glEnd() = 0;
    virtual void glTexCoord2d(GLdouble s, GLdouble t) = 0;
    virtual void glTexCoord2f(GLfloat s, GLfloat t) = 0;
    virtual void glVertex2d(GLdouble x, GLdouble y) = 0;
    virtual void glVertex2f(GLfloat x, GLfloat y) = 0;
    virtual void glVertex2i(GLint x, GLint y) = 0;
    virtual void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) = 0;
    virtual void glLineWidth(GLfloat w) = 0;
    virtual void glPointSize(GLfloat s) = 0;
    virtual void glColor4ubv(const GLubyte* c) = 0;
    virtual void glColor3ubv(const GLubyte* c) = 0;

    virtual void glRasterPos2i(GLint x, GLint y) = 0;
    virtual void glPixelZoom(GLfloat x, GLfloat y) = 0;
    virtual void glDrawPixels(GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data) = 0;
    // The caller's buffer must hold the rows as the pack settings lay them out: with an alignment
    // of 4, a row of three RGB byte pixels takes 12 bytes, not 9.
    virtual void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                              void* data) = 0;
};

// The interface in force: libGL unless a test installed another.
GlApi& GL();
// Installs an interface (nullptr restores libGL); answers the previous one.
GlApi* SetGlApi(GlApi* api);

// Installs an interface for one scope.
class ScopedGlApi {
public:
    // Takes a reference, so a scope cannot be opened with nullptr; the object must outlive the
    // scope.
    explicit ScopedGlApi(GlApi& api) : mPrevious(SetGlApi(&api)) {}
    // Scopes must end in reverse order of their start. With B opened inside A, B's end puts A back
    // and A's end puts back what was there before.
    ~ScopedGlApi() { SetGlApi(mPrevious); }
    // A copy would restore the previous interface a second time, possibly over one installed
    // since.
    ScopedGlApi(const ScopedGlApi&) = delete;
    ScopedGlApi& operator=(const ScopedGlApi&) = delete;

private:
    // Not owned, and never null, because SetGlApi answers with the real object when nothing was
    // installed.
    GlApi* mPrevious;
};

} // namespace RBGL
