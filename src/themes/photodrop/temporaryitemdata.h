#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QVector2D>
#include <QVector>

class RotationRestriction;

// The working copy of one photo during Arrange: its placement and the
// geometry derived from it for the current pass.
struct TemporaryItemData
{
    // Placement, as an ItemTransform holds it (a QObject cannot be copied
    // into a vector).
    QPointF position;
    double zoom = 1;
    double rotationRelative = 0;
    const RotationRestriction* restriction = nullptr;

    QRectF rect;
    QPolygonF polygon;
    QTransform matrix;
    QPointF center;
    double area = 0;
    double minSide = 0;
    double radius = 0;
    QVector2D force;
    double pressure = 0;

    // The absolute angle of rotationRelative.
    double rotation() const;
    // Recomputes matrix, polygon, center, minSide, area and radius.
    void calcTransformed();
};

using TemporaryItemDataVector = QVector<TemporaryItemData>;
