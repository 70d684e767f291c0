/*
 * Paints one of three icons into an image with QPainter, from fixed coordinates in a 32 by 32
 * square. Each case draws an outlined, filled shape first and then its mark on top.
 */
#include "AlertIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace Framework {

void DrawAlertIcon(QImage& target, AlertIcon kind, int x, int y) {
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moves the origin, so the coordinates below count from the icon's own corner.
    p.translate(x, y);
    const QColor outline(40, 40, 40);
    switch (kind) {
    case AlertIcon::Caution: {
        const QPolygonF triangle({QPointF(16, 2), QPointF(30.5, 29), QPointF(1.5, 29)});
        p.setPen(QPen(outline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 200, 40));
        p.drawPolygon(triangle);
        // Without a pen the mark keeps its exact size; the outline's pen would widen it.
        p.setPen(Qt::NoPen);
        p.setBrush(outline);
        p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.2, 1.2);
        p.drawEllipse(QRectF(14.4, 23, 3.2, 3.2));
        break;
    }
    case AlertIcon::Note: {
        p.setPen(QPen(outline, 1.5));
        p.setBrush(QColor(60, 130, 220));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(14.2, 6.5, 3.6, 3.6));
        p.drawRoundedRect(QRectF(14.3, 12.5, 3.4, 13), 1.2, 1.2);
        break;
    }
    case AlertIcon::Stop: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees gives the octagon flat sides at top and bottom. The first
            // corner is about (29.4, 21.5). The radius of 14.5 plus half the pen, 0.75, stays
            // within the 16 units from centre to edge.
            const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
            octagon << QPointF(16 + 14.5 * std::cos(a), 16 + 14.5 * std::sin(a));
        }
        p.setPen(QPen(outline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(210, 45, 45));
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    }
}

} // namespace Framework
