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
    polygon = matrix.map(QPolygonF(rect));
    center = matrix.map(rect.center());
    if (rect.width() > rect.height())
        minSide = QLineF(matrix.map(rect.topLeft()), matrix.map(rect.bottomLeft())).length();
    else
        minSide = QLineF(matrix.map(rect.topLeft()), matrix.map(rect.topRight())).length();
    area = rect.width() * rect.height() * zoom * zoom;
    radius = QVector2D(matrix.map(rect.topLeft()) - center).length();
}
