/*
 * Measures and draws text through Qt from the public settings. The width, height and ascent
 * methods share the font and metrics that Current() keeps and renews once a setting differs from
 * those they were made from, so a caller may change a field at any moment and the next measurement
 * follows it. DrawString builds its font anew and leaves that cache alone.
 */
#include "TextGraphics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>

namespace Framework {

struct TextGraphics::Resolved {
    QString textFont;
    float textSize;
    bool bold, italic, underline;
    QFont font;
    QFontMetrics metrics;
};

const TextGraphics::Resolved& TextGraphics::Current() const {
    const Resolved* r = mResolved.get();
    if (!r || r->textFont != TextFont || r->textSize != TextSize || r->bold != Bold || r->italic != Italic ||
        r->underline != Underline) {
        const QFont font = Font();
        // A new object takes the old one's place instead of being altered, so a copy of this
        // TextGraphics that still shares the old one keeps metrics matching its own settings.
        mResolved = std::make_shared<Resolved>(Resolved{TextFont, TextSize, Bold, Italic, Underline, font, QFontMetrics(font)});
    }
    return *mResolved;
}

QFont TextGraphics::Font() const {
    QFont font;
    if (TextFont.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || TextFont.isEmpty())
        font = QGuiApplication::font();
    else
        font.setFamily(TextFont);
    // The size is cut to whole pixels: 12.9 gives 12, and 0.5 gives 0, which the next line raises
    // to 1 because Qt refuses a pixel size below 1.
    const int px = TextSize > 0 ? static_cast<int>(TextSize) : kDefaultPixelSize;
    font.setPixelSize(std::max(1, px));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

double TextGraphics::StringWidth(const QString& text) const {
    return QFontMetricsF(Current().font).horizontalAdvance(text);
}

int TextGraphics::StringHeight(const QString& text, int wrapWidth) const {
    const QFontMetrics& fm = Current().metrics;
    if (text.isEmpty()) return fm.height();
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, wrapWidth), 1 << 20), Qt::TextWordWrap, text);
    return std::max(fm.height(), r.height());
}

int TextGraphics::TextAscent() const { return Current().metrics.ascent(); }

int TextGraphics::TextHeight() const { return Current().metrics.height(); }

int TextGraphics::StringDirection(const QString& text) const { return text.isRightToLeft() ? 1 : 0; }

void TextGraphics::DrawString(QImage& target, const QString& text, int x, int y, int wrapWidth, bool condense,
                              QRgb colour) const {
    QPainter painter(&target);
    const QFont font = Font();
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (wrapWidth <= 0) {
        painter.drawText(QPoint(x, y), text);
        return;
    }
    const QFontMetrics fm(font);
    if (condense) {
        painter.drawText(QPoint(x, y), fm.elidedText(text, Qt::ElideRight, wrapWidth));
        return;
    }
    // Text in a rectangle hangs from its top edge, so the top is raised by the ascent to put the
    // first baseline at y: y 20 and ascent 11 give top 9.
    painter.drawText(QRect(x, y - fm.ascent(), wrapWidth, target.height()), Qt::TextWordWrap | Qt::AlignLeft,
                     text);
}

} // namespace Framework
