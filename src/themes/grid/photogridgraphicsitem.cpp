/*
 * Draws one grid cell: a frame colour fill, the photo cropped to fill the cell, and a blue band
 * when the cell is selected. The item sits at the cell's centre with its rectangle around the
 * origin and turns by the cell's angle. It follows the cell's rectangle, angle and source, and the
 * theme's border and frame settings. The photo goes through the user's crop, then a fit that
 * covers the image rectangle, and a correction that keeps the shown part inside the photo.
 * Clicking a selected cell switches inside mode, which puts an InnerImageHandler overlay in the
 * scene; the overlay's events come back through sceneEventFilter. Pointer drags then move, turn or
 * scale the crop, or turn the cell, or carry it off as a drag.
 */
#include "photogridgraphicsitem.h"
#include "innerimagehandler.h"
#include "photogriditemproperties.h"
#include "photogridtheme.h"

#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/rotationrestriction.h"
#include "document/scene/scene.h"
#include "document/transformedimagesource.h"

#include <QDrag>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Same test as QRectF's ==, kept explicit because it decides whether the
// geometry changed.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y())
        && qFuzzyCompare(a.width(), b.width()) && qFuzzyCompare(a.height(), b.height());
}

// A scale that brings a w x h pixmap under the pixel bound.
double boundedScale(double w, double h)
{
    // Scaling both sides by sqrt(bound / pixels) brings the area down to the bound; four times the
    // bound gives a scale of 0.5. A NaN product fails the test and keeps a scale of 1.
    const double pixels = w * h;
    if (!(pixels > PhotoGridGraphicsItem::MaxPixmapPixels))
        return 1.0;
    return std::sqrt(double(PhotoGridGraphicsItem::MaxPixmapPixels) / pixels);
}

// Whether t maps rectangles onto rectangles: no turn but by quarter turns,
// no shear, no perspective, and invertible.
bool keepsRectangles(const QTransform& t)
{
    if (!t.isAffine() || !t.isInvertible())
        return false;
    // The first case has no turn terms. The second is a quarter turn, where m11 and m22 are zero,
    // as in a 90 degree rotation.
    return (qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()))
        || (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22()));
}

} // namespace

PhotoGridGraphicsItem::PhotoGridGraphicsItem(PhotoGridItemProperties* cell,
                                             PhotoGridTheme* theme, QGraphicsItem* parent)
    : EditableGraphicsObject(parent), m_cell(cell), m_theme(theme)
{
    connect(cell, &PhotoGridItemProperties::rectChanged, this,
            &PhotoGridGraphicsItem::_rectChanged);
    connect(cell, &PhotoGridItemProperties::angleChanged, this,
            &PhotoGridGraphicsItem::_angleChanged);
    connect(cell, &PhotoGridItemProperties::sourceChanged, this,
            &PhotoGridGraphicsItem::_sourceChanged);
    connect(theme, &PhotoGridTheme::borderChanged, this, &PhotoGridGraphicsItem::_rectChanged);
    FrameProperties* frames = theme->frames();
    connect(frames, &FrameProperties::colorChanged, this,
            &PhotoGridGraphicsItem::_frameColorChanged);
    connect(frames, &FrameProperties::enabledChange, this,
            &PhotoGridGraphicsItem::_frameSizeChanged);
    connect(frames, &FrameProperties::sizeChanged, this,
            &PhotoGridGraphicsItem::_frameSizeChanged);

    // Takes the cell's current state once. The source comes first, so the fit computed in
    // _rectChanged already sees the photo.
    _sourceChanged();
    _rectChanged();
    _angleChanged();

    // ItemSendsScenePositionChanges and ItemSendsGeometryChanges are what make itemChange receive
    // the position and transform notifications that are forwarded as scenePositionChanged.
    setFlags(ItemIsSelectable | ItemSendsScenePositionChanges | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

PhotoGridGraphicsItem::~PhotoGridGraphicsItem()
{
    // An overlay left behind would point at a dead item.
    if (Scene* s = scene()) {
        if (s->controledObject() == this)
            s->setHandlers(nullptr, nullptr);
    }
}

Scene* PhotoGridGraphicsItem::scene() const
{
    return qobject_cast<Scene*>(QGraphicsObject::scene());
}

QSharedPointer<ImageSource> PhotoGridGraphicsItem::photo() const
{
    return m_cell->source() ? m_cell->source()->image() : QSharedPointer<ImageSource>();
}

int PhotoGridGraphicsItem::renderFlags() const
{
    const Scene* s = scene();
    return s ? int(s->renderFlags()) : 0;
}

QPainterPath PhotoGridGraphicsItem::photoShape() const
{
    QPainterPath path;
    path.addRect(m_imageRect);
    return path;
}

// With QTransform's row-vector order, the crop acts first in photo pixel coordinates, and the fit
// then maps the result into item coordinates.
QTransform PhotoGridGraphicsItem::imageTransformNonCorrected() const
{
    const QTransform crop = m_cell->source() ? m_cell->source()->transform() : QTransform();
    return crop * m_fitTransform;
}

QTransform PhotoGridGraphicsItem::imageTransform() const
{
    return correctionCropTransform() * imageTransformNonCorrected();
}

// Computes a transform, applied in photo coordinates ahead of the rest, that moves and if needed
// enlarges the photo so the shown part r stays within the photo's rectangle p. It is the identity
// when r already fits.
QTransform PhotoGridGraphicsItem::correctionCropTransform() const
{
    QTransform k;
    const QSharedPointer<ImageSource> image = photo();
    if (!image || m_imageRect.isEmpty())
        return k;
    const QSizeF size = image->size();
    if (size.isEmpty())
        return k;
    const QTransform m = imageTransformNonCorrected();
    bool invertible = false;
    QRectF r = m.inverted(&invertible).mapRect(m_imageRect);
    if (!invertible)
        return k;
    const QRectF p(QPointF(0, 0), size);
    if (p.contains(r))
        return k;

    double dx1 = p.left() - r.left(), dx2 = p.right() - r.right();
    double dy1 = p.top() - r.top(), dy2 = p.bottom() - r.bottom();
    // A width or height difference of zero or less means r is at least as wide or high as the
    // photo. For example, an r of 1200 x 600 over a 1000 x 800 photo gives s = 1.2, and r becomes
    // 1000 x 500 around the same centre.
    if (!(dx2 - dx1 > 0) || !(dy2 - dy1 > 0)) {
        // Wider or higher than the photo: enlarge about the shown centre.
        const QPointF c = r.center();
        const double s = qMax(1.0, qMax(r.width() / size.width(), r.height() / size.height()));
        k = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(s, s)
            * QTransform::fromTranslate(c.x(), c.y());
        r = (k * m).inverted().mapRect(m_imageRect);
        dx1 = p.left() - r.left();
        dx2 = p.right() - r.right();
        dy1 = p.top() - r.top();
        dy2 = p.bottom() - r.bottom();
    }
    // A shown part that sticks out by 30 on the left gives dx1 = 30 and tx = -30; translate then
    // prepends the shift, and the shown part moves right by 30 so it starts at the photo's left
    // edge.
    const double tx = dx1 > 0 ? -dx1 : (dx2 < 0 ? -dx2 : 0.0);
    const double ty = dy1 > 0 ? -dy1 : (dy2 < 0 ? -dy2 : 0.0);
    k.translate(tx, ty);
    return k;
}

void PhotoGridGraphicsItem::setInsideSelected(bool inside)
{
    // Setting the current mode again does nothing. Otherwise both the overlay and the band, which
    // depends on the mode, are updated.
    if (inside == m_insideSelected)
        return;
    m_insideSelected = inside;
    updateHandlers();
    update();
}

void PhotoGridGraphicsItem::updateHandlers()
{
    // The overlay is shown only while the cell is selected and in inside mode.
    setShowCropShade(m_insideSelected && isSelected());
}

void PhotoGridGraphicsItem::setShowCropShade(bool show)
{
    Scene* s = scene();
    if (!s)
        return;
    // controledObject tells whether the scene's current overlay belongs to this item, so an
    // overlay is neither added twice nor taken away from another cell.
    if (show && s->controledObject() != this)
        s->setHandlers(new InnerImageHandler(this), this);
    else if (!show && s->controledObject() == this)
        s->setHandlers(nullptr, nullptr);
}

void PhotoGridGraphicsItem::connectScene(Scene* s)
{
    if (s)
        connect(s, &Scene::fastDrawChanged, this, &PhotoGridGraphicsItem::_fastDrawChanged);
}

void PhotoGridGraphicsItem::disconnectScene(Scene* s)
{
    if (s)
        disconnect(s, nullptr, this, nullptr);
}

QVariant PhotoGridGraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemSelectedChange:
        // A cell that becomes selected starts outside inside mode.
        if (value.toBool())
            setInsideSelected(false);
        break;
    case ItemSelectedHasChanged:
        updateHandlers();
        break;
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemScenePositionHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
        // Any move or turn of the item is passed on, so the overlay recomputes the photo's
        // rectangle.
        emit scenePositionChanged();
        break;
    case ItemSceneChange:
        // The old scene's overlay belongs to this item, so it goes before the item moves, and the
        // item stops listening to that scene.
        if (Scene* old = scene()) {
            if (old->controledObject() == this)
                old->setHandlers(nullptr, nullptr);
            disconnectScene(old);
        }
        connectScene(qobject_cast<Scene*>(value.value<QGraphicsScene*>()));
        break;
    case ItemCursorChange:
        // Passed on so the overlay shows the same cursor as the cell.
        emit cursorChanged(value.value<QCursor>());
        break;
    default:
        break;
    }
    return EditableGraphicsObject::itemChange(change, value);
}

// Runs for events sent to the overlay. Positions are mapped from scene into item coordinates, and
// the event is handled as this item's own; a true result keeps the overlay from seeing it.
bool PhotoGridGraphicsItem::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick: {
        // The overlay's coordinates are not this item's.
        auto* mouse = static_cast<QGraphicsSceneMouseEvent*>(event);
        mouse->setPos(mapFromScene(mouse->scenePos()));
        mouse->setLastPos(mapFromScene(mouse->lastScenePos()));
        // Press positions for all three buttons are remapped as well, so drag distances are
        // measured in item coordinates.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            mouse->setButtonDownPos(button, mapFromScene(mouse->buttonDownScenePos(button)));
        return sceneEvent(event);
    }
    case QEvent::GraphicsSceneHoverEnter:
    case QEvent::GraphicsSceneHoverMove:
    case QEvent::GraphicsSceneHoverLeave: {
        auto* hover = static_cast<QGraphicsSceneHoverEvent*>(event);
        hover->setPos(mapFromScene(hover->scenePos()));
        hover->setLastPos(mapFromScene(hover->lastScenePos()));
        return sceneEvent(event);
    }
    case QEvent::GraphicsSceneContextMenu:
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDragLeave:
    case QEvent::GraphicsSceneDrop:
        return sceneEvent(event);
    default:
        return EditableGraphicsObject::sceneEventFilter(watched, event);
    }
}

EditableGraphicsObject::MouseAction PhotoGridGraphicsItem::actionAt(const QPointF& p) const
{
    // The middle half of the cell is the centre area. A 200 x 100 rectangle from (-100, -50) has
    // its centre from (-50, -25) to (50, 25); the rest is a ring.
    if (!isSelected() || !m_rect.contains(p))
        return NoAction;
    const QRectF centre(m_rect.left() + m_rect.width() / 4, m_rect.top() + m_rect.height() / 4,
                        m_rect.width() / 2, m_rect.height() / 2);
    if (centre.contains(p))
        return m_insideSelected ? InnerMove : NoAction;
    if (m_insideSelected)
        return InnerRotateScale;
    return m_theme->rotationRestrictions()->rotationEnabled() ? Rotate : NoAction;
}

void PhotoGridGraphicsItem::actionStart(const MouseAction& action)
{
    // Kept so doDrag can tell whether this press started a cell action.
    m_pressAction = action;
    EditableGraphicsObject::actionStart(action);
}

void PhotoGridGraphicsItem::actionProgress(const MouseAction& action)
{
    const QSharedPointer<TransformedImageSource> source = m_cell->source();
    const QSharedPointer<ImageSource> image = photo();
    const QPointF o = centerPoint();

    // Adds the angle swept by the pointer around the cell centre, from the last position to the
    // current one.
    if (action == Rotate) {
        const double a0 = m_cell->angle();
        const QLineF lineA(o, lastPos), lineB(o, currentPos);
        m_cell->setAngle(a0 + lineB.angleTo(lineA));
        return;
    }
    if (!source || !image)
        return;
    const QSizeF size = image->size();
    if (size.isEmpty())
        return;

    if (action == InnerMove) {
        const QTransform t = imageTransform();
        bool invertible = false;
        const QTransform inverse = t.inverted(&invertible);
        if (!invertible)
            return;
        const QPointF l = inverse.map(lastPos);
        const QPointF c = inverse.map(currentPos);
        const QRectF shown = inverse.mapRect(m_imageRect);
        // The move is limited so the shown part stays within the photo. For a shown part from 100
        // to 400 in a photo 1000 wide, a delta of +200 is cut to 100, which puts the shown part's
        // left edge at 0, while -150 is kept as it is.
        const double tx = qMin(shown.left(), qMax(shown.right() - size.width(), c.x() - l.x()));
        const double ty = qMin(shown.top(), qMax(shown.bottom() - size.height(), c.y() - l.y()));
        // The pointer, not the held photo point, is the next start: an
        // overshoot past the edge is dropped, so moving back moves at once.
        setLastPos(currentPos);
        source->setTransform(QTransform::fromTranslate(tx, ty) * source->transform());
        return;
    }

    // Turns the crop about the cell centre in photo coordinates and scales it by the ratio of the
    // pointer's distances from the centre. The scale is raised as far as needed to keep the turned
    // shown part rr inside the photo.
    if (action == InnerRotateScale) {
        const QLineF line1(o, lastPos), line2(o, currentPos);
        bool invertible = false;
        const QPointF cImg = imageTransformNonCorrected().inverted(&invertible).map(m_rect.center());
        if (!invertible)
            return;
        const QTransform tc = QTransform::fromTranslate(-cImg.x(), -cImg.y());
        const QTransform tcInverse = QTransform::fromTranslate(cImg.x(), cImg.y());
        QTransform rot;
        rot.rotate(line2.angleTo(line1));
        const QTransform ci = (tc * rot * tcInverse * imageTransform()).inverted(&invertible);
        if (!invertible)
            return;
        const QRectF rr = ci.mapRect(m_imageRect);
        const double cx = rr.center().x(), cy = rr.center().y();
        const double w = size.width(), h = size.height();

        double s = line1.length() > 0 ? line2.length() / line1.length() : 1.0;
        // Each bound keeps one edge of the shown part inside the photo; a
        // centre on an edge gives no bound.
        if (cx > 0)
            s = qMax(s, (cx - rr.left()) / cx);
        if (cy > 0)
            s = qMax(s, (cy - rr.top()) / cy);
        if (h - cy > 0)
            s = qMax(s, (rr.bottom() - cy) / (h - cy));
        if (w - cx > 0)
            s = qMax(s, (rr.right() - cx) / (w - cx));
        if (!std::isfinite(s) || s <= 0)
            return;

        source->setTransform(tc * rot * QTransform::fromScale(s, s) * tcInverse
                             * source->transform());
        // The last position is set at the scaled distance along the current direction, so the next
        // step's ratio is measured against the scale actually applied. A pointer resting on the
        // centre keeps its own position.
        if (line2.length() == 0) {
            setLastPos(currentPos);
        } else {
            const QLineF unit = line2.unitVector();
            setLastPos(o + (unit.p2() - unit.p1()) * (line1.length() * s));
        }
    }
}

void PhotoGridGraphicsItem::mouseClick()
{
    setInsideSelected(!m_insideSelected);
}

bool PhotoGridGraphicsItem::doDrag(QWidget* widget)
{
    // Only a press away from the action areas carries the cell off; on a
    // ring or in inside mode the move goes on as the action.
    if (!widget || (m_pressAction != NoAction && m_pressAction != PressSelect))
        return false;
    QPoint hotSpot;
    const QPixmap pixmap = dragPixmap(hotSpot);
    auto* drag = new QDrag(widget);
    drag->setMimeData(m_cell->mimeData());
    drag->setPixmap(pixmap);
    drag->setHotSpot(hotSpot);
    // Copy and move, plus whatever the image list supports; exec is told to prefer copy.
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    if (Document* document = m_theme->document())
        actions |= document->imageList()->supportedDragActions();
    drag->exec(actions, Qt::CopyAction);
    return true;
}

QPixmap PhotoGridGraphicsItem::dragPixmap(QPoint& hotSpot) const
{
    // Page units: the cell layer's coordinates, whatever the view's zoom.
    const QTransform toPage = parentItem() ? itemTransform(parentItem()) : sceneTransform();
    const QRectF box = toPage.mapRect(m_rect);
    // The box is rounded outward with about a pixel of margin; x 10.3 with width 50.4 gives x 10
    // and width 51.
    const QRect s(qRound(box.x() - 0.5), qRound(box.y() - 0.5), qRound(box.width() + 1),
                  qRound(box.height() + 1));
    if (s.isEmpty()) {
        hotSpot = QPoint();
        return QPixmap();
    }
    // One pixel per page unit, unless that would be a huge pixmap.
    const double f = boundedScale(s.width(), s.height());
    // The pixmap is at least 1 x 1 whatever the scale.
    const QSize size(qMax(1, int(s.width() * f)), qMax(1, int(s.height() * f)));

    QPixmap first(size);
    first.fill(Qt::transparent);
    {
        QPainter painter(&first);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(f, f);
        painter.translate(-s.x(), -s.y());
        painter.setTransform(toPage, true);
        // The painter now maps item coordinates to pixmap pixels, so mapping pressPos through it
        // gives the hot spot under the pointer.
        hotSpot = painter.transform().map(pressPos).toPoint();
        QStyleOptionGraphicsItem option;
        // paint is not const, hence the cast. A null widget is passed, and a selected cell that is
        // not in inside mode is drawn with its band.
        const_cast<PhotoGridGraphicsItem*>(this)->paint(&painter, &option, nullptr);
    }
    // The finished cell is copied once more at 0.7 opacity into a fresh transparent pixmap.
    QPixmap faded(size);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.7);
    painter.drawPixmap(0, 0, first);
    return faded;
}

QRectF PhotoGridGraphicsItem::boundingRect() const
{
    return m_rect;
}

QPainterPath PhotoGridGraphicsItem::opaqueArea() const
{
    QPainterPath path;
    // The whole cell rectangle is reported as opaque.
    path.addRect(m_rect);
    return path;
}

void PhotoGridGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    FrameProperties* frames = m_theme->frames();
    // The frame is the filled cell rectangle, and the photo is drawn over its inner part.
    if (frames->enabled()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(frames->color());
        painter->drawRect(m_rect);
    }
    paintImage(painter, true);

    if (isSelected() && !m_insideSelected) {
        // A band of the same device width at every zoom.
        const QLineF unit = painter->transform().inverted().map(QLineF(0, 0, 2, 2));
        const double l = unit.length();
        QPainterPath band;
        // Odd-even filling of the two nested rectangles leaves only the band between them.
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(m_rect);
        band.addRect(m_rect.adjusted(l, l, -l, -l));
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 255, 255));
        painter->drawPath(band);
    }
}

void PhotoGridGraphicsItem::paintImage(QPainter* painter, bool)
{
    const QSharedPointer<ImageSource> image = photo();
    if (!image || m_imageRect.isEmpty())
        return;
    painter->save();
    const int flags = renderFlags();
    // Fast or on-screen drawing takes the preview path; only a final render that is not fast
    // paints through paintInside.
    if ((flags & Scene::FastRender) || !(flags & Scene::FinalRender)) {
        const QTransform t = imageTransform();
        // A photo not turned in its cell shows a rectangle of itself, drawn
        // as one rectangle: clipping to a tilted cell costs more than the photo.
        if (keepsRectangles(t)) {
            painter->setTransform(t, true);
            // paintPart receives the shown part of the photo in photo coordinates, which is the
            // cell's image rectangle mapped back through t.
            image->paintPart(painter, flags, t.inverted().mapRect(m_imageRect));
        } else {
            appendClip(painter, m_imageRect);
            painter->setTransform(t, true);
            image->paint(painter, flags);
        }
        painter->restore();
        return;
    }
    // The photo fills the cell, its edges antialiased by the fill itself;
    // an export takes only the cell's pixels from the prepared photos.
    const QTransform t = imageTransform();
    bool invertible = false;
    const QTransform toPhoto = t.inverted(&invertible);
    if (invertible) {
        QPainterPath cell;
        cell.addRect(m_imageRect);
        painter->setTransform(t, true);
        image->paintInside(painter, flags, toPhoto.map(cell));
    }
    painter->restore();
}

void PhotoGridGraphicsItem::_rectChanged()
{
    // The border insets each side and the size is clamped at 0. For example, a 300 x 200 cell at
    // the origin with border 10 gives an m_rect of (-140, -90, 280, 180) and a position of (150,
    // 100).
    const double e = m_theme->border();
    const QRectF cellRect = m_cell->rect();
    const double w = qMax(0.0, cellRect.width() - 2 * e);
    const double h = qMax(0.0, cellRect.height() - 2 * e);
    const QRectF rect(-0.5 * w, -0.5 * h, w, h);
    if (!sameRect(rect, m_rect)) {
        prepareGeometryChange();
        m_rect = rect;
        update();
        emit photoShapeChanged();
    }
    setPos(cellRect.center());
    updateImageRect();
}

void PhotoGridGraphicsItem::updateImageRect()
{
    FrameProperties* frames = m_theme->frames();
    // The frame width is half the shorter side times the frame size. A 280 x 180 rectangle with
    // size 0.1 gives d = 9, and the bound caps d at 90.
    double d = frames->enabled() ? 0.5 * qMin(m_rect.width(), m_rect.height()) * frames->size()
                                 : 0.0;
    // A frame never covers more than the cell.
    d = qBound(0.0, d, 0.5 * qMin(m_rect.width(), m_rect.height()));
    m_imageRect = m_rect.adjusted(d, d, -d, -d);
    const QSharedPointer<ImageSource> image = photo();
    // KeepAspectRatioByExpanding is passed, so the fitted photo covers the whole image rectangle.
    m_fitTransform = image ? image->imageTransform(m_imageRect, Qt::KeepAspectRatioByExpanding)
                           : QTransform();
    update();
    emit photoShapeChanged();
}

void PhotoGridGraphicsItem::_angleChanged()
{
    // The rectangle is centred on the origin, so the default transform origin turns the cell about
    // its centre.
    setRotation(m_cell->angle());
}

void PhotoGridGraphicsItem::_sourceChanged()
{
    // Both old connections are dropped before the new source's are made, so a former source no
    // longer reaches this item.
    for (QMetaObject::Connection& connection : m_sourceConnections)
        disconnect(connection);
    if (TransformedImageSource* source = m_cell->source().data()) {
        m_sourceConnections[0] = connect(source, &TransformedImageSource::transformChanged, this,
                                         &PhotoGridGraphicsItem::_sourceTransformChaged);
        m_sourceConnections[1] = connect(source, &TransformedImageSource::imageChanged, this,
                                         &PhotoGridGraphicsItem::_sourceImageChanged);
    }
    // The photo is taken before the transform is applied, since the image rectangle and the fit
    // depend on the photo.
    _sourceImageChanged();
    _sourceTransformChaged();
}

void PhotoGridGraphicsItem::_sourceImageChanged()
{
    // Same pattern for the photo inside the source: the old photo's size and state signals are
    // dropped first.
    for (QMetaObject::Connection& connection : m_photoConnections)
        disconnect(connection);
    if (ImageSource* image = photo().data()) {
        m_photoConnections[0] = connect(image, &ImageSource::sizeChanged, this,
                                        &PhotoGridGraphicsItem::_sourceSizeChanged);
        m_photoConnections[1] = connect(image, &ImageSource::stateChanged, this,
                                        &PhotoGridGraphicsItem::_queueUpdate);
    }
    _sourceSizeChanged();
}

void PhotoGridGraphicsItem::_sourceTransformChaged()
{
    updateImageRect();
    update();
}

void PhotoGridGraphicsItem::_frameColorChanged()
{
    update();
}

void PhotoGridGraphicsItem::_frameSizeChanged()
{
    updateImageRect();
    update();
}

void PhotoGridGraphicsItem::_sourceSizeChanged()
{
    updateImageRect();
    update();
}

void PhotoGridGraphicsItem::_queueUpdate()
{
    update();
}

void PhotoGridGraphicsItem::_fastDrawChanged(bool fast)
{
    // Once fast drawing ends, the cell is painted again without the fast flag.
    if (!fast)
        update();
}
