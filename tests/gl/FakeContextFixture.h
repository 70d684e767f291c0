#pragma once
// A context over a 640 x 480 canvas filling its window, on the recording GL:
// what a drawing or texture test needs without a display.
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "gl/RBGLContext.h"
#include "harness/RecordingGl.h"

class FakeContextTest : public ::testing::Test {
protected:
    FakeGlScope fake;
    QWidget window;
    std::shared_ptr<RBGL::RBGLContext> ctx;

    FakeContextTest() {
        window.resize(640, 480);
        auto* canvas = new QWidget(&window);
        canvas->resize(640, 480);
        ctx = RBGL::RBGLContext::NewForCanvas(canvas);
    }
    // A second, smaller context in the same window; it becomes current.
    std::shared_ptr<RBGL::RBGLContext> Second() {
        auto* canvas = new QWidget(&window);
        canvas->resize(64, 64);
        return RBGL::RBGLContext::NewForCanvas(canvas);
    }
};
