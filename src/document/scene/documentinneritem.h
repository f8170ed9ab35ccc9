#pragma once

#include <QGraphicsObject>
#include <QSizeF>

class Document;

// The page in page units; clips everything of the theme to the page.
class DocumentInnerItem : public QGraphicsObject
{
    Q_OBJECT
public:
    DocumentInnerItem(Document* document, QGraphicsItem* parent);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

signals:
    void geometryChanged();

public slots:
    void docSizeChanged(const QSizeF& size);

private:
    Document* m_document;
    QSizeF m_size;
};
