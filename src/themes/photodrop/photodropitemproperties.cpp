/*
 * Works out the geometry of one photo. The image size is scaled so that its longer side is 1 and
 * centred on the origin. The record's ItemTransform then maps it to its outline on the page. A
 * page shape is tested by mapping it back into the photo's own space. Replacing the source emits a
 * signal only when the source object actually changes.
 */
#include "photodropitemproperties.h"

#include "document/imagesource.h"
#include "document/itemtransform.h"

PhotoDropItemProperties::PhotoDropItemProperties(Document* document,
                                                 RotationRestriction* restriction,
                                                 QObject* parent)
    : QObject(parent), DocumentPart(document),
      m_transform(new ItemTransform(document, restriction, this))
{
}

QSizeF PhotoDropItemProperties::normalizedSize(const QSizeF& size)
{
    // Written with negation so that a NaN side also falls through to the unit square.
    if (!(size.width() > 0) || !(size.height() > 0))
        return QSizeF(1, 1);
    // Example: a 400×300 image has side 400 and gives (1, 0.75).
    const double side = size.height() > size.width() ? size.height() : size.width();
    return QSizeF(size.width() / side, size.height() / side);
}

QSizeF PhotoDropItemProperties::untransformedSize() const
{
    return normalizedSize(m_source ? QSizeF(m_source->size()) : QSizeF());
}

QRectF PhotoDropItemProperties::untransformedRect() const
{
    const QSizeF size = untransformedSize();
    // For (1, 0.75) this gives the rectangle (-0.5, -0.375, 1, 0.75), centred so that rotation and
    // scale turn about the photo's middle.
    return QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
}

QPolygonF PhotoDropItemProperties::transformedPlygon() const
{
    // QPolygonF built from a QRectF repeats the first corner, which is where the five points come
    // from.
    return m_transform->transform().map(QPolygonF(untransformedRect()));
}

QPainterPath PhotoDropItemProperties::transforedShape() const
{
    QPainterPath path;
    path.addPolygon(transformedPlygon());
    return path;
}

bool PhotoDropItemProperties::intersectsTransformedShape(const QPainterPath& pageShape) const
{
    bool invertible = false;
    const QTransform inverse = m_transform->transform().inverted(&invertible);
    // A singular transform, such as a zero scale, has no inverse, so the photo is treated as
    // meeting nothing.
    if (!invertible)
        return false;
    // Mapping the page shape into photo space turns the test into one against a plain axis-aligned
    // rectangle.
    return inverse.map(pageShape).intersects(untransformedRect());
}

void PhotoDropItemProperties::setDocument(Document* document)
{
    DocumentPart::setDocument(document);
    // Keeps the owned transform in the same document as its record.
    m_transform->setDocument(document);
}

void PhotoDropItemProperties::setSource(QSharedPointer<ImageSource> source)
{
    // Compares pointers, so setting the same source again emits nothing.
    if (source.data() == m_source.data())
        return;
    m_source = source;
    emit sourceChanged(source.data());
}
