#pragma once

#include <QCursor>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>

// Cursors of the mouse-edited items, drawn at run time from vector shapes so
// that the rotate cursors can follow the pointer around the pivot.

// End point of a line of `length` leaving the origin at `angle` degrees
// (counter-clockwise, as QLineF counts).
QPointF fromPolar(qreal length, qreal angle);

// Horizontal double-headed arrow, 27 long, centred on the origin.
QPainterPath twoWayArrowShape();

// Curved double arrow about line.p1(), placed so that the point of its arc in
// the line's direction lies on the origin.
QPainterPath radiusArrowShape(QLineF line);

// White shape with a one-pixel black outline; hot spot at the centre.
QCursor fromShape(const QPainterPath& shape);

QCursor panCursor();
QCursor rotateCursor(const QLineF& line);
QCursor rotateScaleCursor(const QLineF& line);
