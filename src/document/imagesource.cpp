#include "imagesource.h"
#include "imagecache.h"
#include "imagesourcesourcechanged.h"
#include "propertyundocommand.h"

#include <QDataStream>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace {

// Quarter turns reduced to 0..3, never negative, for any int.
int quarterTurns(int n)
{
    return ((n % 4) + 4) % 4;
}

// The device pixels a final rendering has to cover: the device's, within
// the painter's clip and, when given, within bounds (painter coordinates).
// Null unless rendering for export; empty but not null when nothing shows.
QRectF finalVisibleRect(const QPainter* painter, int renderFlags, const QRectF& bounds = QRectF())
{
    if (!(renderFlags & ImageCache::FinalRender) || !painter->device())
        return QRectF();
    const QTransform toDevice = painter->combinedTransform();
    QRectF visible(0, 0, painter->device()->width(), painter->device()->height());
    if (painter->hasClipping())
        visible &= toDevice.mapRect(painter->clipBoundingRect());
    if (!bounds.isNull())
        visible &= toDevice.mapRect(bounds);
    if (visible.isEmpty())
        visible = QRectF(0, 0, 0, 1);
    return visible;
}

} // namespace

ImageSource::ImageSource(Document* document, QObject* parent)
    : QObject(parent), DocumentPart(document)
{
    connect(cache(), &ImageCache::photoReplaced, this, &ImageSource::_cachedPhotoReplaced);
}

ImageSource::~ImageSource() = default;

ImageCache* ImageSource::cache()
{
    static ImageCache instance;
    return &instance;
}

QSize ImageSource::size() const
{
    const QSize s = cache()->originalSize(m_source);
    return (m_rotation % 2) ? s.transposed() : s;
}

QSize ImageSource::sizeWithoutDecoding() const
{
    const QSize s = cache()->sizeWithoutDecoding(m_source);
    return (m_rotation % 2) ? s.transposed() : s;
}

void ImageSource::_setSource(const QUrl& url)
{
    if (url == m_source)
        return;
    setObjectName(QFileInfo(url.toLocalFile()).fileName());
    m_source = url;
    m_state = Ready;
    emit sourceChanged(url);
    emit stateChanged(m_state);
}

void ImageSource::_setRotation(int rotation)
{
    // Reduced first, so no subtraction can overflow.
    _rotate90(quarterTurns(rotation) - m_rotation);
}

void ImageSource::_rotate90(int quarterTurnsToAdd)
{
    const int k = quarterTurns(quarterTurnsToAdd);
    if (k == 0)
        return;
    m_rotation = (m_rotation + k) % 4;
    // A file being read turns its photos before any of them is loaded: the
    // size comes from the image header, so reading decodes nothing.
    emit sizeChanged(sizeWithoutDecoding());
    emit rotationChanged(m_rotation);
}

void ImageSource::rotate90(int quarterTurnsToAdd)
{
    setRotation(m_rotation + quarterTurns(quarterTurnsToAdd));
}

void ImageSource::setRotation(int rotation)
{
    pushOrSet(undoStack(), tr("Rotating image"), this, rotation, &ImageSource::_setRotation,
              &ImageSource::rotation, RotationMergeId);
}

void ImageSource::setSource(const QUrl& url)
{
    if (url == m_source)
        return;
    if (UndoStack* stack = undoStack())
        stack->push(new ImageSourceSourceChanged(this, m_source, url));
    else
        _setSource(url);
}

void ImageSource::_cachedPhotoReplaced(const QUrl& url)
{
    // Size and pixels may both be new: whatever shows the photo lays it
    // out and paints it again.
    if (url == m_source)
        emit sizeChanged(size());
}

QTransform ImageSource::imageTransform(const QRectF& r, Qt::AspectRatioMode mode) const
{
    const QSizeF s = size();
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    // A photo without pixels has no scale to fit; it draws nothing anyway.
    if (s.isEmpty())
        return t;
    const QSizeF fitted = s.scaled(r.size(), mode);
    const double factor = qMax(fitted.width(), fitted.height()) / qMax(s.width(), s.height());
    t.scale(factor, factor);
    t.translate(-s.width() / 2, -s.height() / 2);
    return t;
}

QTransform ImageSource::displayedFromCentred() const
{
    const QSizeF s = size();
    QTransform t;
    t.translate(s.width() / 2, s.height() / 2);
    t.rotate(90.0 * m_rotation);
    return t;
}

void ImageSource::paint(QPainter* painter, int renderFlags) const
{
    if (m_state != Ready)
        return;
    painter->save();
    painter->setTransform(displayedFromCentred(), true);

    QImage image;
    QTransform imageTransform;
    // A final rendering covers only the device pixels the clip lets through.
    const QTransform toDevice = painter->combinedTransform();
    const QRectF visible = finalVisibleRect(painter, renderFlags);
    cache()->imageForTransform(m_source, toDevice, renderFlags, &image, &imageTransform, visible);
    painter->setTransform(imageTransform.inverted(), true);
    if (renderFlags & ImageCache::FastRender)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!image.isNull())
        painter->drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    painter->restore();
}

void ImageSource::paintPart(QPainter* painter, int renderFlags, const QRectF& part) const
{
    if (m_state != Ready)
        return;
    painter->save();
    if (renderFlags & ImageCache::FinalRender) {
        appendClip(painter, part);
        paint(painter, renderFlags);
        painter->restore();
        return;
    }
    const QTransform turned = displayedFromCentred();
    painter->setTransform(turned, true);

    QImage image;
    QTransform imageTransform;
    cache()->imageForTransform(m_source, painter->combinedTransform(), renderFlags, &image,
                               &imageTransform);
    painter->setTransform(imageTransform.inverted(), true);
    if (renderFlags & ImageCache::FastRender)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A screen copy is a pure scale and the turn is by quarters, so the part
    // stays a rectangle on the copy; drawn from a source rectangle, nothing
    // beyond it is touched.
    const QTransform photoToCopy = turned.inverted() * imageTransform;
    const QRectF whole(-image.width() / 2.0, -image.height() / 2.0, image.width(),
                       image.height());
    const QRectF shown = photoToCopy.mapRect(part) & whole;
    if (!image.isNull() && !shown.isEmpty())
        painter->drawImage(shown, image, shown.translated(-whole.topLeft()));
    painter->restore();
}

void ImageSource::paint(QPainter* painter, int renderFlags, const QRectF& r,
                        Qt::AspectRatioMode mode) const
{
    if (m_state != Ready)
        return;
    painter->save();
    appendClip(painter, r);
    painter->setTransform(imageTransform(r, mode), true);
    paint(painter, renderFlags);
    painter->restore();
}

void ImageSource::paintInside(QPainter* painter, int renderFlags, const QPainterPath& shape) const
{
    if (m_state != Ready || shape.isEmpty())
        return;
    const QTransform toPhoto = displayedFromCentred();
    // Only the pixels of the shape are rendered, however much larger the
    // photo is on the device, and only the part of the photo they show is
    // decoded: the shape's box on the photo, with two device pixels to spare
    // for the pixels its antialiased edges touch.
    const QRectF visible = finalVisibleRect(painter, renderFlags, shape.boundingRect());
    const QTransform photoToDevice = toPhoto * painter->combinedTransform();
    QRectF part;
    bool invertible = false;
    const QTransform fromDevice = photoToDevice.inverted(&invertible);
    if (invertible && (renderFlags & ImageCache::FinalRender)) {
        const QSizeF pixel = fromDevice.mapRect(QRectF(0, 0, 1, 1)).size();
        const double spare = 2 * std::max(pixel.width(), pixel.height());
        part = toPhoto.inverted().mapRect(shape.boundingRect())
                   .adjusted(-spare, -spare, spare, spare);
    }
    QImage image;
    QTransform imageTransform;
    cache()->imageForTransform(m_source, photoToDevice, renderFlags, &image, &imageTransform,
                               visible, part);
    if (image.isNull())
        return;
    const QTransform fromImage =
        QTransform::fromTranslate(-image.width() / 2.0, -image.height() / 2.0)
        * imageTransform.inverted(&invertible) * toPhoto;
    if (!invertible)
        return;
    // The photo fills the shape as a brush: the antialiased edges come
    // from the fill, without a clip or an offscreen copy. The brush
    // repeats, so the fill stays on the image.
    QPainterPath covered;
    covered.addPolygon(fromImage.map(QPolygonF(QRectF(image.rect()))));
    covered.closeSubpath();
    QBrush brush(image);
    brush.setTransform(fromImage);
    painter->save();
    if (renderFlags & ImageCache::FastRender)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(shape.intersected(covered));
    painter->restore();
}

QDataStream& operator<<(QDataStream& stream, const ImageSource& source)
{
    stream << qint16(ImageSource::RecordTag) << ImageSource::RecordVersion
           << qint32(source.rotation()) << source.source();
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ImageSource& source)
{
    qint16 tag = 0;
    quint16 version = 0;
    stream >> tag >> version;
    if (quint16(tag) != ImageSource::RecordTag || version > ImageSource::RecordVersion) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    qint32 rotation = 0;
    QUrl url;
    stream >> rotation >> url;
    // A truncated record changes nothing.
    if (stream.status() != QDataStream::Ok)
        return stream;
    source._setSource(url);
    source._setRotation(rotation);
    return stream;
}
