#pragma once
// A shown window holding a GL canvas, for tests that read real pixels back.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "harness/EventWaits.h"
#include "gl/RBGLCanvas.h"
#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "platform/graphics/Picture.h"

#include <QWindow>


// A shown window with one canvas of the given kind filling it.
template <class Canvas> class GlWindowTestOf : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> window;
    Canvas* canvas = nullptr;

    void Open(int w = 640, int h = 480, QRgb background = 0x000000) {
        window = std::make_unique<QWidget>();
        QPalette p = window->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(background));
        window->setPalette(p);
        window->resize(w, h);
        canvas = new Canvas(window.get());
        canvas->setGeometry(0, 0, w, h);
        window->show();
        ASSERT_TRUE(WaitExposed(window.get()));
        ASSERT_TRUE(WaitFor([&] { return canvas->IsOpen(); })) << "the canvas did not open";
    }
    void TearDown() override {
        RBGL::RBGLGraphics::ClearCache();
        window.reset();
    }
    // The frame as a picture, top row first.
    Framework::PicturePtr Frame() { return canvas->GetPicture(); }
    static QRgb Rgb(const Framework::PicturePtr& p, int x, int y) { return p->Pixel(x, y); }
};

using GlWindowTest = GlWindowTestOf<RBGL::RBGLCanvas>;

// Whether two colours are within a tolerance per channel.
inline bool Near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

#define EXPECT_RGB_NEAR(actual, expected)                                                                   \
    EXPECT_PRED2([](QRgb a, QRgb b) { return Near(a, b); }, (actual), (expected))
