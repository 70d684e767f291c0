#pragma once
// The drawing operations of the framework's Graphics, as an interface:
// code written against it draws on any drawing object that implements it,
// the GL drawing object among them. Where the GL drawing object's own
// operation of the same name answers in its own terms (a clipped GL drawing
// object, a colour with alpha, pens in fractions of a pixel), the interface
// answers in the framework's (a drawing object, a colour, whole pixels)
// through a forwarder, and the class's own stays what its users see.
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Picture.h"

namespace RBGL {

class AbstractGraphics {
public:
    virtual ~AbstractGraphics() = default;

    virtual void ClearRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    // A drawing object over a rectangle of this one (offsets from its origin).
    std::shared_ptr<AbstractGraphics> Clip(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        return AbstractClip(x, y, width, height);
    }
    virtual void DrawCautionIcon(std::int32_t x, std::int32_t y) = 0;
    virtual void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    virtual void DrawNoteIcon(std::int32_t x, std::int32_t y) = 0;
    virtual void DrawOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void DrawPicture(const Framework::PicturePtr& pic, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                             std::int32_t sourceWidth, std::int32_t sourceHeight) = 0;
    virtual void DrawPolygon(const std::vector<std::int32_t>& points, bool zeroBased) = 0;
    virtual void DrawRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void DrawRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t arcWidth, std::int32_t arcHeight) = 0;
    virtual void DrawStopIcon(std::int32_t x, std::int32_t y) = 0;
    virtual void DrawString(const QString& text, float x, float y, std::int32_t wrapWidth, bool condense) = 0;
    virtual void FillOval(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void FillPolygon(const std::vector<std::int32_t>& points, bool zeroBased) = 0;
    virtual void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void FillRoundRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t arcWidth, std::int32_t arcHeight) = 0;
    // The drawing colour, without alpha.
    QRgb ForeColor() const { return AbstractForeColor(); }
    virtual void SetForeColor(QRgb rgb) = 0;
    virtual QRgb Pixel(std::int32_t x, std::int32_t y) = 0;
    virtual void SetPixel(std::int32_t x, std::int32_t y, QRgb rgb) = 0;
    virtual std::int32_t StringDirection(const QString& text) = 0;
    virtual std::int32_t StringHeight(const QString& text, std::int32_t wrapWidth) = 0;
    virtual double StringWidth(const QString& text) = 0;
    virtual std::int32_t TextAscent() const = 0;
    virtual std::int32_t TextHeight() const = 0;
    virtual std::int32_t TextSize() const = 0;
    virtual bool Bold() const = 0;
    virtual void SetBold(bool on) = 0;
    virtual std::int32_t Height() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual bool Italic() const = 0;
    virtual void SetItalic(bool on) = 0;
    virtual void SetUnderline(bool on) = 0;
    virtual bool Underline() const = 0;
    // The pen in whole pixels.
    std::int32_t PenHeight() const { return AbstractPenHeight(); }
    std::int32_t PenWidth() const { return AbstractPenWidth(); }
    void SetPenHeight(std::int32_t height) { AbstractSetPenHeight(height); }
    void SetPenWidth(std::int32_t width) { AbstractSetPenWidth(width); }
    virtual QString TextFont() const = 0;
    virtual void SetTextFont(const QString& name) = 0;
    virtual bool UseOldRenderer() const = 0;
    virtual void SetUseOldRenderer(bool on) = 0;
    virtual void FillPolygon(const std::vector<float>& points, bool zeroBased) = 0;
    virtual void FillPolygon(const std::vector<double>& points, bool zeroBased) = 0;
    virtual void DrawPolygon(const std::vector<float>& points, bool zeroBased) = 0;
    virtual void DrawPolygon(const std::vector<double>& points, bool zeroBased) = 0;

protected:
    // What the forwarders above reach.
    virtual std::shared_ptr<AbstractGraphics> AbstractClip(std::int32_t x, std::int32_t y, std::int32_t width,
                                                           std::int32_t height) = 0;
    virtual QRgb AbstractForeColor() const = 0;
    virtual std::int32_t AbstractPenHeight() const = 0;
    virtual std::int32_t AbstractPenWidth() const = 0;
    virtual void AbstractSetPenHeight(std::int32_t height) = 0;
    virtual void AbstractSetPenWidth(std::int32_t width) = 0;
};

} // namespace RBGL
