/*
 * Gives every layer page-sized bounds that follow the document's page size; the base layer itself
 * paints nothing and offers no edit commands.
 */
#include "scenelayer.h"

#include "document/document.h"

SceneLayer::SceneLayer(Document* document, QGraphicsItem* parent) : QGraphicsObject(parent)
{
    // Without a document the size stays empty, and so does the bounding rectangle.
    if (!document)
        return;
    m_size = document->pageSize().size();
    connect(document, &Document::sizeChanged, this, &SceneLayer::sizeChanged);
}

QRectF SceneLayer::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void SceneLayer::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

QList<QAction*> SceneLayer::actionListEdit() const
{
    return QList<QAction*>();
}

void SceneLayer::sizeChanged(const QSizeF& size)
{
    // Rounding noise from unit conversions must not relayout the page.
    if (qFuzzyCompare(size.width(), m_size.width())
        && qFuzzyCompare(size.height(), m_size.height()))
        return;
    // Must come before the size changes, so the scene can update its index of item bounds.
    prepareGeometryChange();
    m_size = size;
}
