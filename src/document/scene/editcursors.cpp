/*
 * Builds the edit cursors by painting vector paths into pixmaps. The pan cursor is a two-way arrow
 * crossed with itself. The rotate cursor is a curved arrow on a circle around the pivot, turned
 * toward the pointer. The rotate-scale cursor adds a straight arrow along the radius.
 */
#include "editcursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

#include <QtMath>

QPointF fromPolar(qreal length, qreal angle)
{
    return QLineF::fromPolar(length, angle).p2();
}

QPainterPath twoWayArrowShape()
{
    const QPolygonF arrow({QPointF(7.5, -1.5), QPointF(7.5, -5.5), QPointF(13.5, 0),
                           QPointF(7.5, 5.5), QPointF(7.5, 1.5), QPointF(-7.5, 1.5),
                           QPointF(-7.5, 5.5), QPointF(-13.5, 0), QPointF(-7.5, -5.5),
                           QPointF(-7.5, -1.5)});
    QPainterPath path;
    path.addPolygon(arrow);
    return path;
}

QPainterPath radiusArrowShape(QLineF line)
{
    // The radius is clamped so the cursor keeps its size however far the
    // pointer is. On the pivot itself the direction is undefined: the arrow
    // then takes the smallest radius, pointing right.
    qreal radius = 16;
    qreal angle = 0;
    if (!line.isNull()) {
        // A pointer 50 from the pivot gives a radius of 32, and one 10 away gives 16.
        line.setLength(qBound<qreal>(16, line.length(), 32));
        radius = line.length();
        angle = line.angle();
    }

    const qreal toDegrees = 180 / M_PI;
    // These are half-angles in degrees for fixed arc lengths. At radius 16 the body spans 4.6 / 16
    // × 57.3 ≈ 16.5° each side, so the arrow keeps about the same length at every radius.
    const qreal body = 4.6 / radius * toDegrees;
    const qreal headBase = (4.6 * 2 / 3) / radius * toDegrees;
    const qreal headTip = (4.6 * 3) / radius * toDegrees;

    // The body is a band 4 wide, centred on the radius.
    const qreal inner = radius - 2;
    const qreal outer = radius + 2;

    QPainterPath path;
    // The path runs along the inner arc and round one head, back along the outer arc and round the
    // other head.
    path.moveTo(fromPolar(inner, angle + body));
    path.arcTo(QRectF(-inner, -inner, 2 * inner, 2 * inner), angle + body, -2 * body);
    path.lineTo(fromPolar(radius - 6, angle - headBase));
    path.lineTo(fromPolar(radius, angle - headTip));
    path.lineTo(fromPolar(radius + 6, angle - headBase));
    path.arcTo(QRectF(-outer, -outer, 2 * outer, 2 * outer), angle - body, 2 * body);
    path.lineTo(fromPolar(radius + 6, angle + headBase));
    path.lineTo(fromPolar(radius, angle + headTip));
    path.lineTo(fromPolar(radius - 6, angle + headBase));
    path.closeSubpath();
    return path.translated(-fromPolar(radius, angle));
}

QCursor fromShape(const QPainterPath& shape)
{
    const QRectF bounds = shape.boundingRect();
    // Two extra pixels leave room for the outline, which reaches half a pixel beyond the shape,
    // and for antialiasing.
    QPixmap pixmap(qRound(bounds.width() + 2), qRound(bounds.height() + 2));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        // Moves the shape's top-left corner to pixel (1, 1) of the pixmap.
        painter.translate(-qRound(bounds.x() - 1), -qRound(bounds.y() - 1));
        painter.drawPath(shape);
    }
    return QCursor(pixmap, -1, -1);
}

QCursor panCursor()
{
    const QPainterPath arrow = twoWayArrowShape();
    // Uniting with the turned copy gives a four-way arrow.
    return fromShape(arrow.united(QTransform().rotate(90).map(arrow)));
}

QCursor rotateCursor(const QLineF& line)
{
    return fromShape(radiusArrowShape(line));
}

QCursor rotateScaleCursor(const QLineF& line)
{
    // QTransform turns clockwise on screen while QLineF counts angles counter-clockwise, so
    // turning by minus the angle lays the arrow along the radius.
    const QPainterPath alongRadius = QTransform().rotate(-line.angle()).map(twoWayArrowShape());
    return fromShape(radiusArrowShape(line).united(alongRadius));
}
