/*
 * Derives the framework's fonts from the application's default font, changing only pixel size and
 * weight.
 */
#include "WindowFonts.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

namespace WindowFonts {
namespace {

constexpr int kSystemSize = 13;
constexpr int kSmallSystemSize = 11;

} // namespace

QFont Font(const QString& name, double size, bool bold) {
    QFont font = QGuiApplication::font();
    // Any name other than "SmallSystem", in whatever case, gets the System size.
    const bool small = name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    const int standard = small ? kSmallSystemSize : kSystemSize;
    // 12.5 becomes 13; 0.3 would round to 0, which Qt rejects as a pixel size, so it becomes 1.
    font.setPixelSize(size > 0 ? std::max(1, static_cast<int>(std::lround(size))) : standard);
    font.setBold(bold);
    return font;
}

void Apply(QWidget* control, const QString& name, double size, bool bold) {
    control->setFont(Font(name, size, bold));
    control->setProperty("TextFont", name);
    // Keeps the size as requested: 0 stays 0 here, not 13 or 11.
    control->setProperty("TextSize", size);
}

} // namespace WindowFonts
