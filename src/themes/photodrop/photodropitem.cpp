/*
 * Draws one photo record as a graphics item: an optional coloured frame, the image inside it, and
 * a blue band when selected. Its geometry comes from the source's pixel size and the shared frame
 * fraction, and is recomputed when the frame settings or the source size change. Mouse drags write
 * straight into the record's transform, which the item follows through a linked transformation. It
 * holds the record weakly, deletes itself after the record is destroyed, and moves its scene
 * connections and handlers along with scene changes.
 */
#include "photodropitem.h"

#include "photodropitemproperties.h"
#include "photodropsceneitem.h"
#include "photodroptheme.h"

#include "document/frameproperties.h"
#include "document/imagesource.h"
#include "document/itemtransform.h"
#include "document/linkedtransform.h"
#include "document/scene/scene.h"

#include <QCursor>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

PhotoDropItem::PhotoDropItem(const QSharedPointer<PhotoDropItemProperties>& record,
                             PhotoDropTheme* theme, QGraphicsItem* parent)
    : EditableGraphicsObject(parent), m_record(record), m_frames(theme->frames()), m_theme(theme)
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    // The item's transformation follows the record's transform, so edits to the record move the
    // item.
    setTransformations({new LinkedTransform(record->transform(), this)});
    setFrameSize(currentFrameSize());

    connect(m_frames, &FrameProperties::colorChanged, this, &PhotoDropItem::frameColorChanged);
    connect(m_frames, &FrameProperties::sizeChanged, this, &PhotoDropItem::frameSizeChanged);
    connect(m_frames, &FrameProperties::enabledChange, this, &PhotoDropItem::frameEnabledChange);
    connect(record.data(), &PhotoDropItemProperties::sourceChanged, this,
            &PhotoDropItem::_sourceChanged);
    // When the record is destroyed, this item is removed later rather than inside the signal.
    connect(record.data(), &QObject::destroyed, this, &QObject::deleteLater);
    // sourceChanged reports only later changes, so the current source is hooked here.
    _sourceChanged(record->source().data());
    // An item not yet in a Scene connects when ItemSceneHasChanged arrives.
    if (Scene* s = scene()) {
        connect(s, &QGraphicsScene::selectionChanged, this, &PhotoDropItem::sceneSelectionChanged);
        connect(s, &Scene::fastDrawChanged, this, &PhotoDropItem::_fastDrawChanged);
    }
    setCursor(Qt::SizeAllCursor);
}

PhotoDropItem::~PhotoDropItem()
{
    // ~QGraphicsItem takes this out of the scene without itemChange, when it
    // is no longer a PhotoDropItem, and the scene signals selectionChanged
    // then if it was selected: leave the scene's signals here instead.
    if (QGraphicsScene* s = QGraphicsItem::scene())
        disconnect(s, nullptr, this, nullptr);
    // Drops the scene's handlers if they still point at this item.
    releaseHandlers();
}

Scene* PhotoDropItem::scene() const
{
    return qobject_cast<Scene*>(QGraphicsItem::scene());
}

QRectF PhotoDropItem::boundingRect() const
{
    return m_boundingRect;
}

QPainterPath PhotoDropItem::opaqueArea() const
{
    QPainterPath path;
    path.addRect(m_boundingRect);
    return path;
}

double PhotoDropItem::currentFrameSize() const
{
    return m_frames->enabled() ? m_frames->size() : 0;
}

void PhotoDropItem::setFrameSize(const double& frameSize)
{
    // Must come before m_boundingRect changes so the scene drops the old extent.
    prepareGeometryChange();
    const QSharedPointer<PhotoDropItemProperties> record = m_record.toStrongRef();
    const QSize pixels = record && record->source() ? record->source()->size() : QSize();
    const QSizeF size = PhotoDropItemProperties::normalizedSize(QSizeF(pixels));
    // For a normalized size of 1.5 × 1 and a frame of 0.1, the photo is 1.35 × 0.9, the frame
    // width is min(0.15, 0.1) / 2 = 0.05, and the bounding rectangle is 1.45 × 1.0.
    const double w = (1 - frameSize) * size.width();
    const double h = (1 - frameSize) * size.height();
    m_photoRect = QRectF(-w / 2, -h / 2, w, h);
    m_frameWidth = std::min(frameSize * size.width(), frameSize * size.height()) / 2;
    m_boundingRect =
        m_photoRect.adjusted(-m_frameWidth, -m_frameWidth, m_frameWidth, m_frameWidth);
    update();
}

EditableGraphicsObject::MouseAction PhotoDropItem::actionAt(const QPointF& point) const
{
    if (!m_boundingRect.contains(point))
        return NoAction;
    // The central 70 % moves; the ring around it turns and zooms.
    QRectF inner(0, 0, m_boundingRect.width() * 0.7, m_boundingRect.height() * 0.7);
    // For a 1.45 × 1.0 rectangle, the inner part is 1.015 × 0.7 about the same centre.
    inner.moveCenter(m_boundingRect.center());
    return inner.contains(point) ? Move : RotateScale;
}

void PhotoDropItem::actionProgress(const MouseAction& action)
{
    const QSharedPointer<PhotoDropItemProperties> record = m_record.toStrongRef();
    if (!record)
        return;
    ItemTransform* t = record->transform();
    if (action == Move) {
        t->setPosition(t->position() + mapToParent(currentPos) - mapToParent(lastPos));
    } else if (action == RotateScale) {
        const QPointF c = centerPoint();
        const QLineF now(c, currentPos);
        const QLineF before(c, lastPos);
        // The angle turned about the centre since the last point is added to the rotation.
        t->setRotation(t->rotation() + now.angleTo(before));
        // The zoom scales by the ratio of distances from the centre: a distance of 60 after 50
        // multiplies it by 1.2.
        double zoom = t->zoom() * now.length() / before.length();
        // Into the centre: never below the smallest zoom. Out of it there
        // is no ratio, and the zoom stays.
        if (std::isinf(zoom))
            return;
        // With both points at the centre the zoom is NaN, which also ends at the minimum; the
        // rotation above is already applied in every case.
        if (!(zoom > 1e-5))
            zoom = 1e-5;
        t->setZoom(zoom);
    }
}

void PhotoDropItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QSharedPointer<PhotoDropItemProperties> record = m_record.toStrongRef();
    // The record is gone: this item goes too, later.
    if (!record)
        return;
    // The frame fills the whole bounding rectangle, and the photo is painted over its middle.
    if (m_frames->enabled()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_frames->color());
        painter->drawRect(m_boundingRect);
    }
    if (record->source()) {
        const Scene* s = scene();
        const int flags = s ? int(s->renderFlags()) : 0;
        // Saved and restored so that the source's painter changes end here.
        painter->save();
        record->source()->paint(painter, flags, m_photoRect, Qt::KeepAspectRatio);
        painter->restore();
    }
    if (isSelected()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 255, 255));
        // 2 * sqrt(2) device pixels, in item units, at any zoom.
        const double d =
            painter->transform().inverted().map(QLineF(0, 0, 2, 2)).length();
        QPainterPath band;
        band.addRect(m_boundingRect);
        // The inner rectangle cuts a hole under the path's default odd-even fill, leaving a ring d
        // wide.
        band.addRect(m_boundingRect.adjusted(d, d, -d, -d));
        painter->drawPath(band);
    }
}

void PhotoDropItem::sceneSelectionChanged()
{
}

void PhotoDropItem::frameSizeChanged(qreal size)
{
    // Size changes are ignored while frames are off; turning them on reads the size at that
    // moment.
    if (m_frames->enabled())
        setFrameSize(size);
}

void PhotoDropItem::frameColorChanged()
{
    update();
}

void PhotoDropItem::frameEnabledChange(bool enabled)
{
    // Off means a frame fraction of 0, so the photo fills the whole normalized size.
    setFrameSize(enabled ? m_frames->size() : 0);
}

void PhotoDropItem::_sourceSizeChanged()
{
    setFrameSize(currentFrameSize());
}

void PhotoDropItem::_sourceChanged(ImageSource* source)
{
    if (!source)
        return;
    // UniqueConnection keeps a source announced twice from being connected twice.
    connect(source, &ImageSource::sizeChanged, this, &PhotoDropItem::_sourceSizeChanged,
            Qt::UniqueConnection);
    connect(source, &ImageSource::stateChanged, this, &PhotoDropItem::_queueUpdate,
            Qt::UniqueConnection);
}

void PhotoDropItem::_queueUpdate()
{
    update();
}

void PhotoDropItem::_fastDrawChanged(bool on)
{
    // The photo again at full quality once the fast drawing of a drag ends.
    if (!on)
        update(m_photoRect);
}

void PhotoDropItem::releaseHandlers()
{
    Scene* s = scene();
    // Handlers are cleared only when the scene currently controls this item.
    if (s && s->controledObject() == this)
        s->setHandlers(nullptr, nullptr);
}

QVariant PhotoDropItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemSceneChange:
        if (Scene* s = scene()) {
            disconnect(s, nullptr, this, nullptr);
            releaseHandlers();
        }
        break;
    case ItemSelectedChange:
        // The owning scene item is two levels up and learns of the selection before it changes.
        if (auto* layer = parentItem() ? parentItem()->parentItem() : nullptr) {
            if (auto* owner = dynamic_cast<PhotoDropSceneItem*>(layer))
                owner->subItemSelected(this, value.toBool());
        }
        break;
    case ItemSceneHasChanged:
        if (Scene* s = scene()) {
            connect(s, &QGraphicsScene::selectionChanged, this,
                    &PhotoDropItem::sceneSelectionChanged);
            connect(s, &Scene::fastDrawChanged, this, &PhotoDropItem::_fastDrawChanged);
        }
        break;
    default:
        break;
    }
    return EditableGraphicsObject::itemChange(change, value);
}
