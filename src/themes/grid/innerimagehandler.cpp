/*
 * Draws the inside-mode overlay of one grid cell and keeps it current. The item's shape, position
 * and cursor signals, and the cell's source, photo and transform signals, all end in a recomputed
 * whole-photo rectangle or a repaint. Once in a scene, the overlay spans the scene rectangle
 * mapped into its own coordinates. It also installs the cell item as its scene event filter, so
 * the item sees the overlay's mouse and drag events first.
 */
#include "innerimagehandler.h"
#include "photogridgraphicsitem.h"
#include "photogriditemproperties.h"

#include "document/imagecache.h"
#include "document/imagesource.h"
#include "document/scene/scene.h"
#include "document/transformedimagesource.h"

#include <QPainter>

InnerImageHandler::InnerImageHandler(PhotoGridGraphicsItem* item) : m_item(item)
{
    connect(item, &PhotoGridGraphicsItem::photoShapeChanged, this,
            &InnerImageHandler::imageAreaChanged);
    connect(item, &PhotoGridGraphicsItem::scenePositionChanged, this,
            &InnerImageHandler::imageAreaChanged);
    connect(item, &PhotoGridGraphicsItem::cursorChanged, this,
            &InnerImageHandler::itemCursorChanged);
    // A new source or photo in the cell is followed from here on, through _sourceChanged.
    connect(item->cell(), &PhotoGridItemProperties::sourceChanged, this,
            &InnerImageHandler::_sourceChanged);
    setAcceptHoverEvents(true);
    // Above the page and everything on it.
    setZValue(1e6);
    setCursor(item->cursor());
    m_wholeImageRect = calcWholeImageRect();
    // Follows the source and photo the cell already holds, since no sourceChanged signal will
    // report them.
    _sourceChanged();
}

QRectF InnerImageHandler::boundingRect() const
{
    return m_rect;
}

// An empty path claims no opaque part, so nothing under the overlay counts as covered by it.
QPainterPath InnerImageHandler::opaqueArea() const
{
    return QPainterPath();
}

// Maps the photo's pixel rectangle through the photo-to-item transform and then item-to-overlay. A
// cell without a source or a photo gives an empty rectangle.
QRectF InnerImageHandler::calcWholeImageRect() const
{
    const QSharedPointer<TransformedImageSource> source = m_item->cell()->source();
    const QSharedPointer<ImageSource> image = source ? source->image() : nullptr;
    if (!image)
        return QRectF();
    const QRectF photo(QPointF(0, 0), QSizeF(image->size()));
    return (m_item->imageTransform() * m_item->itemTransform(this)).mapRect(photo);
}

void InnerImageHandler::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                              QWidget* widget)
{
    // Editing aid only: never part of an export or a print.
    if (!widget)
        return;
    const QSharedPointer<TransformedImageSource> source = m_item->cell()->source();
    const QSharedPointer<ImageSource> image = source ? source->image() : nullptr;
    // Outside a Scene the photo is painted with no render flags.
    const Scene* s = qobject_cast<Scene*>(scene());
    const int flags = s ? int(s->renderFlags()) : 0;
    const QTransform toOverlay = m_item->itemTransform(this);

    // Two passes: first the whole photo at half opacity, then the same photo at full opacity
    // clipped to the cell, so only the part beyond the cell looks faded.
    if (image) {
        painter->save();
        painter->setTransform(m_item->imageTransform() * toOverlay, true);
        painter->setOpacity(0.5);
        image->paint(painter, flags);
        painter->restore();

        painter->save();
        painter->setTransform(toOverlay, true);
        // The clip is added while the painter is in item coordinates, because photoShape is in
        // item coordinates; the photo transform is applied only after it.
        appendClip(painter, m_item->photoShape());
        painter->setTransform(m_item->imageTransform(), true);
        image->paint(painter, flags);
        painter->restore();
    }

    // The shade is the overlay's whole rectangle minus the cell shape in overlay coordinates; an
    // alpha of 128 darkens it by half.
    QPainterPath shade;
    shade.addRect(m_rect);
    shade = shade.subtracted(toOverlay.map(m_item->photoShape()));
    painter->fillPath(shade, QColor(0, 0, 0, 128));
}

QVariant InnerImageHandler::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Before leaving a scene, every connection from the old scene to the overlay is dropped, so an
    // old scene's rectangle changes no longer resize it.
    if (change == ItemSceneChange) {
        if (QGraphicsScene* old = scene())
            disconnect(old, nullptr, this, nullptr);
    } else if (change == ItemSceneHasChanged) {
        if (QGraphicsScene* now = scene()) {
            connect(now, &QGraphicsScene::sceneRectChanged, this,
                    &InnerImageHandler::sceneRectChanged);
            // Sizes the overlay to the new scene at once, without waiting for a change signal.
            sceneRectChanged(now->sceneRect());
            // installSceneEventFilter needs the overlay and the item in the same scene, so it is
            // skipped otherwise.
            if (m_item->scene() == now)
                installSceneEventFilter(m_item);
        }
    }
    return QGraphicsObject::itemChange(change, value);
}

void InnerImageHandler::sceneRectChanged(const QRectF& rect)
{
    // prepareGeometryChange must come before m_rect changes, because boundingRect returns m_rect.
    prepareGeometryChange();
    m_rect = mapRectFromScene(rect);
    update();
}

void InnerImageHandler::imageAreaChanged()
{
    m_wholeImageRect = calcWholeImageRect();
    // The shade around the cell moves with it, so the whole overlay repaints.
    update();
}

void InnerImageHandler::itemCursorChanged(const QCursor& cursor)
{
    setCursor(cursor);
}

// Each distinct source and photo is connected once, tracked by the followed pointers. imageChanged
// leads back here, so a photo swapped inside the same source is followed as well.
void InnerImageHandler::_sourceChanged()
{
    TransformedImageSource* source = m_item->cell()->source().data();
    if (source && source != m_followedSource) {
        m_followedSource = source;
        connect(source, &TransformedImageSource::imageChanged, this,
                &InnerImageHandler::_sourceChanged);
        connect(source, &TransformedImageSource::transformChanged, this,
                &InnerImageHandler::imageAreaChanged);
    }
    ImageSource* image = source ? source->image().data() : nullptr;
    if (image && image != m_followedPhoto) {
        m_followedPhoto = image;
        // A photo state change needs only a repaint; the photo's rectangle stays as it was.
        connect(image, &ImageSource::stateChanged, this, &InnerImageHandler::_queueUdpate);
    }
    imageAreaChanged();
}

void InnerImageHandler::_queueUdpate()
{
    update();
}
