/*
 * Passes each GL and GLU call to a wrapped RBGL::GlApi, with the same arguments in the same order,
 * and returns what the wrapped object returns. A subclass overrides the calls it wants to see,
 * does its own bookkeeping, then calls the ForwardingGl version so that the call still reaches the
 * target. PassGl, for example, notes the scissor box in glScissor before forwarding it. Nothing is
 * recorded or checked here, so GL state stays with the target and a subclass keeps its own copy of
 * what it needs.
 */
#pragma once
// A GL that hands every call on to another one: a measuring GL overrides
// the calls it watches and leaves the rest to this.
#include "gl/GlApi.h"

// An override that does not call its ForwardingGl counterpart swallows the call, and the target
// never sees it. Wrappers can be stacked, since the target may itself be a forwarding object.
class ForwardingGl : public RBGL::GlApi {
public:
    // Stores a reference without taking ownership, so next must outlive this object.
    explicit ForwardingGl(RBGL::GlApi& next) : mNext(next) {}

    void glEnable(GLenum c) override { mNext.glEnable(c); }
    void glDisable(GLenum c) override { mNext.glDisable(c); }
    void glBlendFunc(GLenum s, GLenum d) override { mNext.glBlendFunc(s, d); }
    void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { mNext.glClearColor(r, g, b, a); }
    void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) override { mNext.glViewport(x, y, w, h); }
    void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) override { mNext.glScissor(x, y, w, h); }
    void glFlush() override { mNext.glFlush(); }
    void glClear(GLbitfield m) override { mNext.glClear(m); }
    void glMatrixMode(GLenum m) override { mNext.glMatrixMode(m); }
    void glLoadIdentity() override { mNext.glLoadIdentity(); }
    void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
        mNext.glOrtho(l, r, b, t, n, f);
    }
    void gluPerspective(GLdouble fovy, GLdouble a, GLdouble n, GLdouble f) override {
        mNext.gluPerspective(fovy, a, n, f);
    }
    const GLubyte* glGetString(GLenum n) override { return mNext.glGetString(n); }
    // Reading an error in GL also clears it, so a subclass that polls this for itself takes the
    // error away from the caller.
    GLenum glGetError() override { return mNext.glGetError(); }
    void glGetIntegerv(GLenum n, GLint* out) override { mNext.glGetIntegerv(n, out); }
    void glGenTextures(GLsizei n, GLuint* names) override { mNext.glGenTextures(n, names); }
    void glDeleteTextures(GLsizei n, const GLuint* names) override { mNext.glDeleteTextures(n, names); }
    void glBindTexture(GLenum t, GLuint n) override { mNext.glBindTexture(t, n); }
    void glTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                      const void* d) override {
        mNext.glTexImage2D(t, l, i, w, h, b, f, ty, d);
    }
    // Goes straight to the target as one call. Texture levels built inside it do not come back
    // through this object's glTexImage2D, so a subclass counting uploads has to override both.
    GLint gluBuild2DMipmaps(GLenum t, GLint i, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* d) override {
        return mNext.gluBuild2DMipmaps(t, i, w, h, f, ty, d);
    }
    void glTexParameteri(GLenum t, GLenum n, GLint v) override { mNext.glTexParameteri(t, n, v); }
    void glPixelStorei(GLenum n, GLint v) override { mNext.glPixelStorei(n, v); }
    void glPushMatrix() override { mNext.glPushMatrix(); }
    void glPopMatrix() override { mNext.glPopMatrix(); }
    void glTranslatef(GLfloat x, GLfloat y, GLfloat z) override { mNext.glTranslatef(x, y, z); }
    void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) override { mNext.glRotatef(a, x, y, z); }
    void glScalef(GLfloat x, GLfloat y, GLfloat z) override { mNext.glScalef(x, y, z); }
    void glBegin(GLenum m) override { mNext.glBegin(m); }
    void glEnd() override { mNext.glEnd(); }
    void glTexCoord2d(GLdouble s, GLdouble t) override { mNext.glTexCoord2d(s, t); }
    void glTexCoord2f(GLfloat s, GLfloat t) override { mNext.glTexCoord2f(s, t); }
    void glVertex2d(GLdouble x, GLdouble y) override { mNext.glVertex2d(x, y); }
    void glVertex2f(GLfloat x, GLfloat y) override { mNext.glVertex2f(x, y); }
    void glVertex2i(GLint x, GLint y) override { mNext.glVertex2i(x, y); }
    void glRecti(GLint a, GLint b, GLint c, GLint d) override { mNext.glRecti(a, b, c, d); }
    void glLineWidth(GLfloat w) override { mNext.glLineWidth(w); }
    void glPointSize(GLfloat s) override { mNext.glPointSize(s); }
    void glColor4ubv(const GLubyte* c) override { mNext.glColor4ubv(c); }
    void glColor3ubv(const GLubyte* c) override { mNext.glColor3ubv(c); }
    void glRasterPos2i(GLint x, GLint y) override { mNext.glRasterPos2i(x, y); }
    void glPixelZoom(GLfloat x, GLfloat y) override { mNext.glPixelZoom(x, y); }
    void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum t, const void* d) override {
        mNext.glDrawPixels(w, h, f, t, d);
    }
    void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* d) override {
        mNext.glReadPixels(x, y, w, h, f, t, d);
    }

private:
    // Private, so subclasses reach the target through the ForwardingGl methods. Being a reference,
    // it cannot be pointed at another GL after construction.
    RBGL::GlApi& mNext;
};
