#include "UniversalExtension.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace UniversalExtension {

QString ToEnglishVDL(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

QString HexPadVDL(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("00");
    if (text.size() == 1) return u'0' + text;
    return text;
}

QString ToStringVDL(double value, bool separators) {
    if (std::isfinite(value) && value == std::trunc(value)) {
        QString whole = QString::number(value, 'f', 0);
        return whole == QLatin1String("-0") ? QStringLiteral("0") : whole;
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(separators ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'f', 4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    // A tiny negative value rounds to nothing; it reads as zero, not "-0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString EnsureUTF8EncodingVDL(const QString& text) {
    QString clean = text;
    clean.remove(QChar(u'\0'));
    return clean;
}

std::int32_t GetBestHeightVDL(const QLabel* label) {
    if (!label || label->text().isEmpty()) return 0;
    const int width = std::max(0, label->contentsRect().width() - 2 * label->margin());
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
                                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
    return needed.height();
}

bool ControlClassMatchesVDL(const QObject* control, const QString& className) {
    if (!control) return false;
    for (const QMetaObject* meta = control->metaObject(); meta; meta = meta->superClass()) {
        if (QString::compare(QLatin1String(meta->className()), className, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace UniversalExtension
