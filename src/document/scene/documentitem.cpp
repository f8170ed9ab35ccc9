/*
 * Draws the on-screen page shadow and owns the page item that holds the theme's scene layer. A
 * theme change deletes the inner item and its layer and builds them again. Changes to the scene
 * rect, the document size and the inner item's geometry all go through resizeDocumentToScreen,
 * which scales and centres the inner item and caches its mapped bounds in m_pageRect. boundingRect
 * and paint both read m_pageRect, grown by the shadow width.
 */
#include "documentitem.h"

#include "document/document.h"
#include "document/theme.h"
#include "documentinneritem.h"
#include "scene.h"
#include "scenelayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Every band fades from black at the page edge to transparent at its outer side.
void tuneShadowGradientColor(QGradient& gradient)
{
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
}

void fillBand(QPainter* painter, const QRectF& band, QGradient gradient)
{
    tuneShadowGradientColor(gradient);
    painter->setBrush(QBrush(gradient));
    painter->drawRects(&band, 1);
}

} // namespace

DocumentItem::DocumentItem(Document* document, Scene* scene)
    : m_document(document), m_scene(scene)
{
    connect(document, &Document::themeChanged, this, &DocumentItem::themeChanged);
    connect(document, &Document::sizeChanged, this, &DocumentItem::documentSizeChanged);
    themeChanged(document->theme());
}

QRectF DocumentItem::boundingRect() const
{
    return m_pageRect.adjusted(-m_shadowSize, -m_shadowSize, m_shadowSize, m_shadowSize);
}

void DocumentItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget)
{
    // The shadow belongs to the screen only: exports, prints and previews
    // render without a widget.
    if (!widget || (m_scene && m_scene->renderFlags().testFlag(Scene::FinalRender)))
        return;

    const qreal x = m_pageRect.x();
    const qreal y = m_pageRect.y();
    const qreal w = m_pageRect.width();
    const qreal h = m_pageRect.height();
    const qreal s = m_shadowSize;

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setOpacity(0.6);
    // Each edge band's linear gradient runs outwards from the page edge. Each corner square uses a
    // radial gradient centred on the page corner with radius s, so the corners blend into the
    // adjoining bands.
    fillBand(painter, QRectF(x, y - s, w, s), QLinearGradient(x, y, x, y - s));
    fillBand(painter, QRectF(x, y + h, w, s), QLinearGradient(x, y + h, x, y + h + s));
    fillBand(painter, QRectF(x - s, y, s, h), QLinearGradient(x, y, x - s, y));
    fillBand(painter, QRectF(x + w, y, s, h), QLinearGradient(x + w, y + h, x + w + s, y + h));
    fillBand(painter, QRectF(x - s, y - s, s, s), QRadialGradient(QPointF(x, y), s));
    fillBand(painter, QRectF(x + w, y + h, s, s), QRadialGradient(QPointF(x + w, y + h), s));
    fillBand(painter, QRectF(x + w, y - s, s, s), QRadialGradient(QPointF(x + w, y), s));
    fillBand(painter, QRectF(x - s, y + h, s, s), QRadialGradient(QPointF(x, y + h), s));
    painter->restore();
}

void DocumentItem::sceneRectChanged(const QRectF& rect)
{
    resizeDocumentToScreen(m_document->pageSize().size(), rect);
}

void DocumentItem::documentSizeChanged(const QSizeF& size)
{
    resizeDocumentToScreen(size, currentSceneRect());
}

void DocumentItem::innerItemGeometryChanged()
{
    resizeDocumentToScreen(m_document->pageSize().size(), currentSceneRect());
}

void DocumentItem::themeChanged(Theme* theme)
{
    // Both pointers are cleared first, so resizeDocumentToScreen returns early if it runs before a
    // new inner item exists.
    if (m_innerItem) {
        DocumentInnerItem* old = m_innerItem;
        m_innerItem = nullptr;
        m_sceneLayer = nullptr;
        if (old->scene())
            old->scene()->removeItem(old);
        delete old;
    }
    if (!theme)
        return;

    m_innerItem = new DocumentInnerItem(m_document, this);
    resizeDocumentToScreen(m_document->pageSize().size(), m_scene->sceneRect());
    m_sceneLayer = theme->createSceneObject(m_innerItem, m_scene);
    emit sceneLayerChanged();
    connect(m_innerItem, &DocumentInnerItem::geometryChanged, this,
            &DocumentItem::innerItemGeometryChanged);
}

QVariant DocumentItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneChange) {
        // On a scene switch, every connection from the old scene to this item is dropped, so only
        // the current scene's rect drives the fit.
        if (QGraphicsScene* old = scene())
            disconnect(old, nullptr, this, nullptr);
        if (auto next = value.value<QGraphicsScene*>())
            connect(next, &QGraphicsScene::sceneRectChanged, this, &DocumentItem::sceneRectChanged);
    } else if (change == ItemSceneHasChanged) {
        if (QGraphicsScene* now = scene())
            resizeDocumentToScreen(m_document->pageSize().size(), now->sceneRect());
    }
    return QGraphicsObject::itemChange(change, value);
}

QRectF DocumentItem::currentSceneRect() const
{
    if (QGraphicsScene* now = scene())
        return now->sceneRect();
    return m_scene->sceneRect();
}

void DocumentItem::resizeDocumentToScreen(const QSizeF& pageSize, const QRectF& sceneRect)
{
    if (!m_innerItem)
        return;
    // The margin leaves room for the shadow on both sides plus 4. For example, with shadow 10, a
    // scene of 1000 x 800 at the origin and a page of 210 x 297, the available area is 976 x 776.
    // The fitted size is about 548.7 x 776, giving a scale of about 2.613 and a position of about
    // (225.7, 12).
    const qreal margin = 2 * m_shadowSize + 4;
    const QSizeF available(sceneRect.width() - margin, sceneRect.height() - margin);
    const QSizeF fitted = pageSize.scaled(available, Qt::KeepAspectRatio);
    const QPointF position(sceneRect.x() + sceneRect.width() / 2 - fitted.width() / 2,
                           sceneRect.y() + sceneRect.height() / 2 - fitted.height() / 2);

    prepareGeometryChange();
    update();
    m_innerItem->setScale(fitted.width() / pageSize.width());
    m_innerItem->setPos(position);
    m_pageRect = m_innerItem->mapToParent(m_innerItem->shape()).boundingRect();
}
