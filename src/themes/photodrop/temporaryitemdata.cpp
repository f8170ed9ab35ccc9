#include "temporaryitemdata.h"

#include "document/rotationrestriction.h"

#include <QLineF>

double TemporaryItemData::rotation() const
{
    return restriction ? restriction->toAbsolute(rotationRelative)
                       : RotationRestriction::toAbsolute(rotationRelative, 0, 180);
}

void TemporaryItemData::calcTransformed()
{
    // The same order as ItemTransform::transform: move, scale, turn.
    matrix = QTransform();
    matrix.translate(position.x(), position.y());
    matrix.scale(zoom, zoom);
    matrix.rotate(rotation());
    // Point by point into the polygon already held: the same numbers as
    // mapping QPolygonF(rect), without two allocations per photo and pass.
    const QPointF corners[5] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                rect.bottomLeft(), rect.topLeft()};
    polygon.resize(5);
    QPointF* points = polygon.data();
    for (int k = 0; k < 5; ++k)
        points[k] = matrix.map(corners[k]);
    center = matrix.map(rect.center());
    if (rect.width() > rect.height())
        minSide = QLineF(matrix.map(rect.topLeft()), matrix.map(rect.bottomLeft())).length();
    else
        minSide = QLineF(matrix.map(rect.topLeft()), matrix.map(rect.topRight())).length();
    area = rect.width() * rect.height() * zoom * zoom;
    radius = QVector2D(matrix.map(rect.topLeft()) - center).length();
}
