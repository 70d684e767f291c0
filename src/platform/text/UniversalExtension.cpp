/*
 * Turns numbers, truth values and byte texts into the forms the program shows or stores, and helps
 * with labels, window scale, gradients and class names. The functions keep no state, so they can
 * be called in any order. Text from a URL passes from percent decoding to the guess of its
 * encoding and comes out as UTF-8 without NUL characters.
 */
#include "UniversalExtension.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/NumberFormat.h"
#include "platform/text/TextConversion.h"

namespace UniversalExtension {
namespace {

// The hue, saturation and value of a colour, each 0 to 1; a grey has hue 0.
void Hsv(const QColor& c, double& h, double& s, double& v) {
    const QColor hsv = c.toHsv();
    // Qt reports a hue of -1 for a colour without one. Left so, a gradient from grey to hue 0.6
    // would be at -0.2 halfway instead of 0.3.
    h = std::max(0.0, double(hsv.hsvHueF()));
    s = hsv.hsvSaturationF();
    v = hsv.valueF();
}

} // namespace

QString JoinIntegerArrayVDL(const QList<std::int32_t>& values, const QString& separator) {
    QStringList pieces;
    pieces.reserve(values.size());
    for (const std::int32_t v : values) pieces.append(QString::number(v));
    return pieces.join(separator);
}

QList<std::int32_t> SplitIntegerArrayVDL(const QString& text, const QString& separator) {
    QList<std::int32_t> values;
    if (text.isEmpty()) return values;
    // An empty separator makes the whole text one piece, where Qt's split would cut between
    // characters. With "," the text "3,,x" gives 3, 0 and 0.
    const QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator, Qt::KeepEmptyParts);
    for (const QString& piece : pieces) values.append(Framework::ToInt32(Framework::Val(piece)));
    return values;
}

QString DecodingFromURLVDL(const QString& text) {
    // Percent decoding tells nothing of the encoding, so the bytes go on untagged: "%E9" is
    // neither UTF-8 nor an even number of bytes, and ends up read as Latin-1.
    return QString::fromUtf8(EnsureUTF8EncodingVDL({Framework::DecodingFromURL(text), std::nullopt}).bytes);
}

Framework::TaggedText EnsureUTF8EncodingVDL(const Framework::TaggedText& text) {
    using Framework::TextEncoding;
    if (text.encoding == TextEncoding::UTF8) return text;
    TextEncoding encoding = Framework::SystemDefaultEncoding;
    if (text.encoding) {
        encoding = *text.encoding;
    } else {
        // The first encoding that accepts the bytes wins, so the order matters: plain ASCII of
        // even length would often pass as UTF-16 too, and Latin-1 must come last because it
        // refuses nothing.
        for (const TextEncoding candidate : {TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE,
                                             TextEncoding::UTF16, Framework::SystemDefaultEncoding}) {
            if (Framework::IsValidIn(text.bytes, candidate)) {
                encoding = candidate;
                break;
            }
        }
    }
    QString converted = Framework::Decode(text.bytes, encoding);
    // NULs are removed after decoding, not from the bytes, because in UTF-16 a zero byte is often
    // half of an ordinary character.
    converted.remove(QChar(u'\0'));
    return Framework::TaggedText::FromString(converted);
}

QString ToStringVDL(std::int32_t value, bool separators) {
    return Framework::FormatNumber(value, separators ? u"-###,###,###,###,###,###,##0" : u"-0");
}

QString ToEnglishVDL(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

QString HexPadVDL(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("00");
    if (text.size() == 1) return u'0' + text;
    return text;
}

QString ToStringVDL(double value, bool separators) {
    // A whole value takes this format whatever the separators flag says, so 12000.0 is not
    // grouped.
    if (value == std::floor(value)) return Framework::FormatNumber(value, u"-#");
    QString text = Framework::FormatNumber(value, separators ? u"-###,###,###,###,###,###,##0.####" : u"-0.####");
    // Rounding to four places can leave no decimal behind the point.
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

QString EnsureUTF8EncodingVDL(const QString& text) {
    QString clean = text;
    clean.remove(QChar(u'\0'));
    return clean;
}

std::int32_t GetBestHeightVDL(const QLabel* label) {
    if (!label || label->text().isEmpty()) return 0;
    // The margin lies on both sides of the text, hence twice; a label narrower than its margins
    // counts as width 0.
    const int width = std::max(0, label->contentsRect().width() - 2 * label->margin());
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
                                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
    return needed.height();
}

float BackingScaleFactorVDL(const QWidget* window) {
    if (!window) return 1.0f;
    return float(window->window()->devicePixelRatioF());
}

void PaintGradientVDL(QPainter* g, std::int32_t firstRow, std::int32_t lastRow, std::int32_t top,
                      const QColor& firstColor, const QColor& secondColor, std::int32_t left, std::int32_t right) {
    if (!g) return;
    if (right == -1) right = g->device() ? g->device()->width() : 0;
    double h1, s1, v1, h2, s2, v2;
    Hsv(firstColor, h1, s1, v1);
    Hsv(secondColor, h2, s2, v2);
    g->save();
    // The counter is wider than the row numbers, so the step past a lastRow at the 32-bit limit
    // cannot overflow and the loop ends.
    for (std::int64_t i = firstRow; i <= lastRow; ++i) {
        // Weighed against the last row alone, so the last row is the second
        // colour exactly.
        const double t = lastRow == 0 ? 1.0 : double(i) / lastRow;
        // The two weights add up to 1: with lastRow 4, row 1 takes 0.25 of the second colour and
        // 0.75 of the first. A firstRow of 2 therefore starts halfway through the blend.
        const double u = lastRow == 0 ? 0.0 : double(lastRow - i) / lastRow;
        // Rows outside 0 to lastRow would give weights beyond 0 to 1; the clamp keeps the parts in
        // the range QColor accepts.
        const auto mix = [&](double a, double b) { return std::clamp(t * b + u * a, 0.0, 1.0); };
        // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the painter's scale.
        g->setPen(QPen(QColor::fromHsvF(float(mix(h1, h2)), float(mix(s1, s2)), float(mix(v1, v2))), 0));
        g->drawLine(QLineF(left, double(top) + double(i), right, double(top) + double(i)));
    }
    g->restore();
}

bool ControlClassMatchesVDL(const QObject* control, const QString& className) {
    if (!control) return false;
    for (const QMetaObject* meta = control->metaObject(); meta; meta = meta->superClass()) {
        if (QString::compare(QLatin1String(meta->className()), className, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace UniversalExtension
