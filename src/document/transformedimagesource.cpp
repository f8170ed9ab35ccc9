/*
 * Pairs a shared photo with a transform and paints the photo through that transform. The setters
 * go through pushOrSet with the undo stack, and the private _set methods apply the value and emit
 * only on a real change. In the stream record the photo is kept as its row in the document's image
 * list. Reading therefore resolves that row against the list as it stands at that moment.
 */
#include "transformedimagesource.h"
#include "document.h"
#include "imagelist.h"
#include "imagesource.h"
#include "propertyundocommand.h"

#include <QDataStream>
#include <QPainter>

#include <cmath>

TransformedImageSource::TransformedImageSource(const QSharedPointer<ImageSource>& image,
                                               Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document), m_image(image)
{
}

TransformedImageSource::~TransformedImageSource() = default;

void TransformedImageSource::setImage(const QSharedPointer<ImageSource>& image)
{
    // The same photo again records no step.
    if (image == m_image)
        return;
    pushOrSet(undoStack(), QStringLiteral("Changing image"), this, image,
              &TransformedImageSource::_setImage, &TransformedImageSource::image, 20);
}

void TransformedImageSource::setTransform(const QTransform& transform)
{
    pushOrSet(undoStack(), QStringLiteral("Changing crop"), this, transform,
              &TransformedImageSource::_setTransform, &TransformedImageSource::transform, 21);
}

void TransformedImageSource::_setImage(const QSharedPointer<ImageSource>& image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
}

void TransformedImageSource::_setTransform(const QTransform& transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    emit transformChanged(transform);
}

void TransformedImageSource::paint(QPainter* painter, int renderFlags) const
{
    // An identity correction leaves only the stored transform.
    paintWithCorrection(painter, renderFlags, QTransform());
}

void TransformedImageSource::paintWithCorrection(QPainter* painter, int renderFlags,
                                                 const QTransform& correction) const
{
    if (!m_image)
        return;
    // The painter is saved and restored so the caller's painter state is unchanged afterwards.
    painter->save();
    // Combined onto the painter's transform: a point is mapped by the correction first, then by
    // the stored transform, then by whatever the painter already had.
    painter->setTransform(correction * m_transform, true);
    m_image->paint(painter, renderFlags);
    painter->restore();
}

ImageList* TransformedImageSource::imageList() const
{
    return document() ? document()->imageList() : nullptr;
}

QDataStream& operator<<(QDataStream& stream, const TransformedImageSource& source)
{
    const ImageList* list = source.imageList();
    // Without an image list the row is written as -1.
    const qint32 row = list ? list->find(source.m_image).row() : -1;
    stream << qint16(TransformedImageSource::RecordTag)
           << quint16(TransformedImageSource::RecordVersion) << source.m_transform << row;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, TransformedImageSource& source)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    if (quint16(tag) != TransformedImageSource::RecordTag
        || version > TransformedImageSource::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    QTransform transform;
    qint32 row = -1;
    stream >> transform >> row;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Any NaN or infinite entry rejects the record before the source changes.
    const qreal values[] = {transform.m11(), transform.m12(), transform.m13(),
                            transform.m21(), transform.m22(), transform.m23(),
                            transform.m31(), transform.m32(), transform.m33()};
    for (qreal value : values) {
        if (!std::isfinite(value)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return stream;
        }
    }
    // The transform is set directly, so no transformChanged signal and no undo step follow.
    source.m_transform = transform;
    // A row outside the list keeps the current photo.
    const ImageList* list = source.imageList();
    // The photo is looked up in the list at read time, so the list must already hold its rows; no
    // imageChanged signal is emitted.
    if (list && row >= 0 && row < list->rowCount())
        source.m_image = list->at(row);
    return stream;
}
