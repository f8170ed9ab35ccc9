/*
 * A page-sized item that clips its children to its bounds. On the document's sizeChanged it calls
 * prepareGeometryChange before storing the new size, then emits geometryChanged so its owner can
 * refit it.
 */
#include "documentinneritem.h"

#include "document/document.h"

DocumentInnerItem::DocumentInnerItem(Document* document, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_document(document), m_size(document->pageSize().size())
{
    connect(document, &Document::sizeChanged, this, &DocumentInnerItem::docSizeChanged);
    setFlag(ItemClipsChildrenToShape);
}

QRectF DocumentInnerItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void DocumentInnerItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void DocumentInnerItem::docSizeChanged(const QSizeF& size)
{
    prepareGeometryChange();
    m_size = size;
    emit geometryChanged();
}
